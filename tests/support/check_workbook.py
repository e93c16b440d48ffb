#!/usr/bin/python3
"""Reads a workbook Tabuloxcmd wrote back with openpyxl and compares every
cell's type and value with the CSV of the same input, by the rules the
workbook promises (worked out here on their own, from the CSV text):

- a bare number is a number when Excel keeps it exactly (an integer of at
  most 15 digits, any other number of at most 15 significant digits, 0 or a
  magnitude from 2.2250738585072014e-308 to 9.99999999999999e307), else a
  text holding exactly the CSV's text;
- true and false are booleans, null and missing cells are empty;
- quoted text is text (an empty one an empty cell), cut to 32,767 UTF-16
  units; the workbook's escapes (_xHHHH_) read as Excel reads them;
- the header row starts every sheet, bold, frozen, under an autofilter over
  the sheet; sheets hold ROWS rows each (the header among them) and are
  named NAME, NAME (2), ...

usage: check_workbook.py CSV XLSX NAME [ROWS]
Prints "ok" and exits 0, or prints the first differences and exits 1.
"""
import re
import sys

import openpyxl
from openpyxl.utils import get_column_letter

MAX_TEXT = 32767
NUMBER = re.compile(r'-?(\d+)(?:\.(\d+))?(?:[eE][+-]?\d+)?$')
ESCAPE = re.compile(r'_x([0-9A-Fa-f]{4})_')


def csv_lines(path):
    """The CSV's lines as lists of raw cell texts (quoted ones with quotes)."""
    with open(path, 'rb') as f:
        text = f.read().decode('utf-8')
    text = text.removeprefix('\ufeff')
    lines, cells, at = [], [], 0
    while at < len(text):
        if text[at] == '"':
            end = at + 1
            while True:
                end = text.index('"', end)
                if text.startswith('""', end):
                    end += 2
                    continue
                break
            end += 1
        else:
            end = at
            while text[end] not in ',\n':
                end += 1
        cells.append(text[at:end])
        if text[end] == '\n':
            lines.append(cells)
            cells = []
        at = end + 1
    return lines


def cut(text):
    units, out = 0, []
    for c in text:
        units += 2 if ord(c) > 0xFFFF else 1
        if units > MAX_TEXT:
            break
        out.append(c)
    return ''.join(out)


def expected(cell):
    """(type, value) of the workbook's cell for a CSV cell; None: empty."""
    if cell in ('', 'null'):
        return None
    if cell.startswith('"'):
        text = cut(cell[1:-1].replace('""', '"'))
        return ('s', text) if text else None
    if cell in ('true', 'false'):
        return ('b', cell == 'true')
    match = NUMBER.match(cell)
    if match:
        whole, fraction = match.group(1), match.group(2) or ''
        plain = fraction == '' and 'e' not in cell.lower()
        digits = whole + fraction
        significant = len(digits) if plain else len(digits.strip('0'))
        value = float(cell)
        zero = not digits.strip('0')  # not merely below the range
        if significant <= 15 and (zero or 2.2250738585072014e-308 <= abs(value) <= 9.99999999999999e307):
            return ('n', value)
    return ('s', cell)


def actual(c):
    if c.value is None:
        return None
    if c.data_type == 's':
        return ('s', ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), c.value))
    if c.data_type == 'n':
        return ('n', float(c.value))
    return (c.data_type, c.value)


def check(csv_path, xlsx_path, name, rows_per_sheet):
    lines = csv_lines(csv_path)
    header, data = lines[0], lines[1:]
    width = len(header)
    # A file object: openpyxl judges a name by its extension.
    book = openpyxl.load_workbook(open(xlsx_path, 'rb'))
    problems = []
    per_sheet = rows_per_sheet - 1
    sheets = max(1, -(-len(data) // per_sheet))
    names = [name] + [f'{name} ({n})' for n in range(2, sheets + 1)]
    if book.sheetnames != names:
        return [f'sheets {book.sheetnames}, expected {names}']
    for number, sheet in enumerate(book.worksheets):
        rows = [header] + data[number * per_sheet:(number + 1) * per_sheet]
        last = f'{get_column_letter(width)}{len(rows)}'
        if sheet.freeze_panes != 'A2':
            problems.append(f'{sheet.title}: frozen at {sheet.freeze_panes}')
        if sheet.auto_filter.ref != f'A1:{last}':
            problems.append(f'{sheet.title}: autofilter {sheet.auto_filter.ref}, expected A1:{last}')
        if sheet.max_row != len(rows) and any(v is not None for v in map(expected, rows[-1])):
            problems.append(f'{sheet.title}: {sheet.max_row} rows, expected {len(rows)}')
        for r, line in enumerate(rows, start=1):
            for col, cell in enumerate(line, start=1):
                got = sheet.cell(row=r, column=col)
                want = expected(cell)
                if actual(got) != want:
                    problems.append(f'{sheet.title}!{got.coordinate}: {actual(got)!r:.80} from CSV {cell!r:.80}, '
                                    f'expected {want!r:.80}')
                elif r == 1 and want is not None and not got.font.b:
                    problems.append(f'{sheet.title}!{got.coordinate}: header not bold')
            if len(problems) > 10:
                return problems
    return problems


def main():
    csv_path, xlsx_path, name = sys.argv[1:4]
    rows = int(sys.argv[4]) if len(sys.argv) > 4 else 1048576
    problems = check(csv_path, xlsx_path, name, rows)
    print('\n'.join(problems) if problems else 'ok')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
