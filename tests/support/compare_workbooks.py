#!/usr/bin/python3
"""Compares two workbooks of the same table written by different writers:
the same parts, each byte for byte except the sheets' rows (between
<sheetData> and </sheetData>) and the time docProps/core.xml gives; and every
sheet's cells, their types and values as openpyxl reads them.

usage: compare_workbooks.py XLSX REFERENCE
Prints "ok" and exits 0, or prints the first differences and exits 1.
"""
import re
import sys
import zipfile

import openpyxl

TIME = re.compile(rb'\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ')
ROWS = re.compile(rb'<sheetData>.*</sheetData>|<sheetData/>', re.S)


def parts(path):
    with zipfile.ZipFile(path) as z:
        return {name: z.read(name) for name in z.namelist()}


def outside_rows(name, data):
    if name == 'docProps/core.xml':
        return TIME.sub(b'TIME', data)
    if name.startswith('xl/worksheets/'):
        return ROWS.sub(b'<sheetData>ROWS</sheetData>', data)
    return data


def cells(path):
    book = openpyxl.load_workbook(open(path, 'rb'))
    sheets = {}
    for sheet in book.worksheets:
        sheets[sheet.title] = {
            c.coordinate: (c.data_type, float(c.value) if c.data_type == 'n' else c.value, bool(c.font.b))
            for row in sheet.iter_rows() for c in row if c.value is not None}
    return book.sheetnames, sheets


def compare(path, reference):
    problems = []
    ours, theirs = parts(path), parts(reference)
    if sorted(ours) != sorted(theirs):
        return [f'parts {sorted(ours)}, expected {sorted(theirs)}']
    for name in sorted(ours):
        a, b = outside_rows(name, ours[name]), outside_rows(name, theirs[name])
        if a != b:
            at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
            problems.append(f'{name} differs at {at}: {a[max(0, at - 40):at + 80]!r} '
                            f'expected {b[max(0, at - 40):at + 80]!r}')
    names, sheets = cells(path)
    reference_names, reference_sheets = cells(reference)
    if names != reference_names:
        problems.append(f'sheets {names}, expected {reference_names}')
    for title in reference_names:
        got, want = sheets.get(title, {}), reference_sheets[title]
        for ref in sorted(set(got) | set(want)):
            if got.get(ref) != want.get(ref):
                problems.append(f'{title}!{ref}: {got.get(ref)!r:.80}, expected {want.get(ref)!r:.80}')
                if len(problems) > 10:
                    return problems
    return problems


def main():
    problems = compare(sys.argv[1], sys.argv[2])
    print('\n'.join(problems) if problems else 'ok')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
