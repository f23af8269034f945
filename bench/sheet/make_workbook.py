#!/usr/bin/env python3
"""Writes a benchmark workbook: ROWS rows of ten columns in mixed formats.

    python3 bench/sheet/make_workbook.py ROWS OUT.xlsx [SHEETS]

SHEETS (default 1) splits the rows among that many sheets, Data1, Data2,
... (an .xls sheet holds at most 65,536 rows).

Columns: an id (General), a shared-string name, an amount (#,##0.00 with a
red negative section), a percentage (0.0%), a date (d mmm yyyy), a date and
time (yyyy-mm-dd hh:mm), a duration ([h]:mm:ss), a fraction (# ?/?), a
scientific value (0.00E+00) and a boolean. The sheet XML is written as an
office suite writes it (one <c> per cell with r, s and t attributes),
streamed into the ZIP, so a million rows take seconds rather than the
minutes a general-purpose writer needs.
"""

import random
import sys
import zipfile

NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
NAMES = ["Ada", "Grace", "Alan", "Edsger", "Barbara", "Donald", "Frances", "Ken",
         "Dennis", "Margaret", "Tony", "John", "Niklaus", "Radia", "Leslie", "Shafi"]
COLUMNS = "ABCDEFGHIJ"

CONTENT_TYPES = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>"""
PACKAGE_RELS = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>"""


def workbook(sheets):
    if sheets == 1:
        entries = '<sheet name="Data" sheetId="1" r:id="rId1"/>'
    else:
        entries = "".join(f'<sheet name="Data{i}" sheetId="{i}" r:id="rId{i + 10}"/>'
                          for i in range(1, sheets + 1))
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<workbook xmlns="{NS}" xmlns:r="{REL}"><sheets>{entries}</sheets></workbook>')


def workbook_rels(sheets):
    links = (f'<Relationship Id="rId{i + 10 if sheets > 1 else 1}" Type="{REL}/worksheet" '
             f'Target="worksheets/sheet{i}.xml"/>' for i in range(1, sheets + 1))
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<Relationships xmlns="{PKG}">{"".join(links)}'
            f'<Relationship Id="rId2" Type="{REL}/styles" Target="styles.xml"/>'
            f'<Relationship Id="rId3" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
            f'</Relationships>')
# Style index per column (cellXfs order below).
STYLES = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="{NS}"><numFmts count="5"><numFmt numFmtId="164" formatCode="#,##0.00;[Red]\\-#,##0.00"/><numFmt numFmtId="165" formatCode="d mmm yyyy"/><numFmt numFmtId="166" formatCode="yyyy\\-mm\\-dd hh:mm"/><numFmt numFmtId="167" formatCode="[h]:mm:ss"/><numFmt numFmtId="168" formatCode="0.0%"/></numFmts><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts><fills count="1"><fill><patternFill patternType="none"/></fill></fills><borders count="1"><border/></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="8"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="168" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="166" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="167" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="12" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="11" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs></styleSheet>"""


def shared_strings():
    items = "".join(f"<si><t>{name}</t></si>" for name in NAMES)
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<sst xmlns="{NS}" count="{len(NAMES)}" uniqueCount="{len(NAMES)}">{items}</sst>')


def row_xml(r, rnd):
    amount = round(rnd.uniform(-50000, 150000), 2)
    share = round(rnd.random(), 4)
    day = rnd.randint(36526, 47482)
    moment = day + rnd.randint(0, 1439) / 1440
    duration = rnd.randint(0, 400000) / 86400
    fraction = round(rnd.uniform(0, 100), 3)
    science = rnd.uniform(1, 10) * 10 ** rnd.randint(-8, 12)
    flag = rnd.randint(0, 1)
    cells = [
        f'<c r="A{r}"><v>{r - 1}</v></c>',
        f'<c r="B{r}" t="s"><v>{rnd.randrange(len(NAMES))}</v></c>',
        f'<c r="C{r}" s="1"><v>{amount!r}</v></c>',
        f'<c r="D{r}" s="2"><v>{share!r}</v></c>',
        f'<c r="E{r}" s="3"><v>{day}</v></c>',
        f'<c r="F{r}" s="4"><v>{moment!r}</v></c>',
        f'<c r="G{r}" s="5"><v>{duration!r}</v></c>',
        f'<c r="H{r}" s="6"><v>{fraction!r}</v></c>',
        f'<c r="I{r}" s="7"><v>{science!r}</v></c>',
        f'<c r="J{r}" t="b"><v>{flag}</v></c>',
    ]
    return f'<row r="{r}" spans="1:10">' + "".join(cells) + "</row>"


def write_sheet(book, index, rows, rnd):
    with book.open(f"xl/worksheets/sheet{index}.xml", "w") as sheet:
        head = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                f'<worksheet xmlns="{NS}" xmlns:r="{REL}"><dimension ref="A1:J{rows}"/>'
                f"<sheetData>")
        sheet.write(head.encode())
        chunk = []
        for r in range(1, rows + 1):
            chunk.append(row_xml(r, rnd))
            if len(chunk) == 2000:
                sheet.write("".join(chunk).encode())
                chunk = []
        sheet.write(("".join(chunk) + "</sheetData></worksheet>").encode())


def main():
    rows, path = int(sys.argv[1]), sys.argv[2]
    sheets = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    rnd = random.Random(13)
    types = CONTENT_TYPES.replace(
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>',
        "".join(f'<Override PartName="/xl/worksheets/sheet{i}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                for i in range(1, sheets + 1)))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as book:
        book.writestr("[Content_Types].xml", types)
        book.writestr("_rels/.rels", PACKAGE_RELS)
        book.writestr("xl/workbook.xml", workbook(sheets))
        book.writestr("xl/_rels/workbook.xml.rels", workbook_rels(sheets))
        book.writestr("xl/styles.xml", STYLES)
        book.writestr("xl/sharedStrings.xml", shared_strings())
        for index in range(1, sheets + 1):
            share = rows // sheets + (1 if index <= rows % sheets else 0)
            write_sheet(book, index, share, rnd)


if __name__ == "__main__":
    main()
