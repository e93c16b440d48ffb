"""Plain Python peer (standard library only): json.load, then csv.writer.

Usage: python_json.py records|orders INPUT OUTPUT
"""
import csv
import json
import sys


def records(data, writer):
    header = list(data[0].keys())
    writer.writerow(header)
    for rec in data:
        writer.writerow([rec.get(k) for k in header])


ORDER_FIELDS = ["id", "date", "status", "paid", "total", "note"]
CUSTOMER_FIELDS = ["id", "name", "email"]
ADDRESS_FIELDS = ["street", "city", "zip", "country"]
ITEM_FIELDS = ["sku", "title", "qty", "price"]


def orders(data, writer):
    writer.writerow(ORDER_FIELDS + ["customer_" + f for f in CUSTOMER_FIELDS]
                    + ADDRESS_FIELDS + ITEM_FIELDS)
    for order in data:
        customer = order["customer"]
        address = customer["address"]
        head = ([order[f] for f in ORDER_FIELDS] + [customer[f] for f in CUSTOMER_FIELDS]
                + [address[f] for f in ADDRESS_FIELDS])
        for item in order["items"]:
            writer.writerow(head + [item[f] for f in ITEM_FIELDS])


def main():
    shape, source, target = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        data = json.load(f)
    with open(target, "w", encoding="utf-8", newline="") as f:
        {"records": records, "orders": orders}[shape](data, csv.writer(f))


main()
