"""pandas peer: json.load, pandas.json_normalize, DataFrame.to_csv.

Usage: pandas_normalize.py records|orders INPUT OUTPUT
"""
import json
import sys

import pandas as pd

ORDER_META = ["id", "date", "status", "paid", "total", "note",
              ["customer", "id"], ["customer", "name"], ["customer", "email"],
              ["customer", "address", "street"], ["customer", "address", "city"],
              ["customer", "address", "zip"], ["customer", "address", "country"]]


def main():
    shape, source, target = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        data = json.load(f)
    if shape == "records":
        frame = pd.json_normalize(data)
    else:
        # One row per line item, the order fields repeated.
        frame = pd.json_normalize(data, record_path="items", meta=ORDER_META,
                                  meta_prefix="order.")
    frame.to_csv(target, index=False)


main()
