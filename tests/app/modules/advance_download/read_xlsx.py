#!/usr/bin/env python3
"""Reads a workbook with openpyxl (a reader that is not ours) and prints what the tests check as JSON: the
sheet names, and of the first sheet every cell's text and style, the merged ranges, the column widths and
the row heights.

Usage: read_xlsx.py <file.xlsx>"""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def colour(c):
    return c.rgb if c is not None and isinstance(c.rgb, str) else None


def main(path):
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            fill = cell.fill.fgColor if cell.fill is not None and cell.fill.fill_type == "solid" else None
            border = cell.border
            cells[cell.coordinate] = {
                "text": cell.value,
                "type": cell.data_type,
                "bold": bool(cell.font.b),
                "color": colour(cell.font.color),
                "fill": colour(fill),
                "h": cell.alignment.horizontal,
                "v": cell.alignment.vertical,
                "wrap": bool(cell.alignment.wrap_text),
                "border": all(getattr(border, side).style == "thin" for side in ("left", "right", "top", "bottom")),
            }
    widths = {}
    for dim in sheet.column_dimensions.values():
        if dim.width is None or dim.min is None:
            continue
        for i in range(dim.min, dim.max + 1):
            widths[get_column_letter(i)] = dim.width
    heights = {str(k): d.height for k, d in sheet.row_dimensions.items() if d.height is not None}
    json.dump({"sheets": book.sheetnames, "cells": cells, "merges": [str(r) for r in sheet.merged_cells.ranges],
               "widths": widths, "heights": heights, "maxRow": sheet.max_row}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
