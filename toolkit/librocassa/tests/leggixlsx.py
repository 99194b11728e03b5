#!/usr/bin/env python3
# Reads an xlsx workbook with openpyxl, a reader independent of the writer, and prints what the tests
# check as JSON: the sheets, the first sheet's cells (value, type, number format, bold), its conditional
# formats and its column widths.
import json
import sys

import openpyxl


def colore(c):
    return c.rgb if c is not None and isinstance(c.rgb, str) else None


wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
celle = {}
for riga in ws.iter_rows():
    for c in riga:
        if c.value is None:
            continue
        v = c.value
        celle[c.coordinate] = {
            "v": v.isoformat() if hasattr(v, "isoformat") else v,
            "t": c.data_type,
            "f": c.number_format,
            "b": bool(c.font and c.font.b),
        }
condizioni = []
for intervallo in ws.conditional_formatting:
    for regola in intervallo.rules:
        riempimento = regola.dxf.fill if regola.dxf is not None else None
        condizioni.append({
            "range": str(intervallo.sqref),
            "type": regola.type,
            "operator": regola.operator,
            "formula": list(regola.formula or []),
            "fill": [colore(riempimento.fgColor), colore(riempimento.bgColor)] if riempimento else [],
        })
larghezze = {k: d.width for k, d in ws.column_dimensions.items()}
print(json.dumps({"sheets": len(wb.worksheets), "max_row": ws.max_row, "cells": celle,
                  "conditional": condizioni, "widths": larghezze}))
