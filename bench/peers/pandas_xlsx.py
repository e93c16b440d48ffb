"""pandas peer for workbooks: json.load, pandas.json_normalize,
DataFrame.to_excel with the openpyxl engine, as users do it.

Usage: pandas_xlsx.py INPUT OUTPUT
"""
import json
import sys

import pandas as pd


def main():
    source, target = sys.argv[1:3]
    with open(source, encoding="utf-8") as f:
        data = json.load(f)
    pd.json_normalize(data).to_excel(target, index=False, engine="openpyxl")


main()
