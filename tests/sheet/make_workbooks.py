#!/usr/bin/python3
"""Makes the workbooks the sheet tests read, and LibreOffice's "as shown" CSV
export of each as the reference.

Run with Debian's python3 (python3-openpyxl) and LibreOffice
(libreoffice-calc-nogui) installed:

    /usr/bin/python3 tests/sheet/make_workbooks.py

Writes tests/sheet/workbooks/*.xlsx (openpyxl's own files, the same re-saved
by LibreOffice as resaved-*.xlsx, and hand-built damaged or hostile ones) and
tests/sheet/workbooks/references/BOOK-SHEET.csv. The outputs are committed, so
the tests need neither openpyxl nor LibreOffice.
"""

import datetime
import glob
import os
import shutil
import sys
import tempfile
import zipfile

import openpyxl
from openpyxl.styles import numbers

from soffice import CSV_FILTER, run_soffice

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "workbooks")
REFERENCES = os.path.join(OUT, "references")

# Format codes as spreadsheets write them, each applied to the same values.
CODES = [
    "General", "0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%", "0.00E+00", "##0.0E+0",
    "# ?/?", "# ??/??", "# ?/4", "?/?", "#,##0,", "#,##0.0,,", "0.00\\ \"kg\"", "0\\c",
    "#,##0_);(#,##0)", "#,##0.00_);[Red](#,##0.00)",
    '_("$"* #,##0.00_);_("$"* \\(#,##0.00\\);_("$"* "-"??_);_(@_)',
    '_(* #,##0_);_(* \\(#,##0\\);_(* "-"_);_(@_)',
    "[$-409]m/d/yyyy", "#,##0.00 [$€-407]", "[$€-407] #,##0.00", "[$$-409]#,##0.00",
    "[Red]0.00", "0.00;[Red]-0.00", "[Blue]#,##0;[Red]-#,##0;[Green]0",
    '"Total: "General', 'General" units"', ';;;"Ref: "@', "@", '0;-0;"zero";"text: "@',
    "*-0", "**#,##0", '[<100]"small";[>=1000]"big";0', "00000", "000-00-0000",
    "m/d/yyyy", "d-mmm-yy", "mmmm d, yyyy", "dddd", "ddd d mmm", "h:mm AM/PM", "h:mm:ss",
    "[h]:mm:ss", "[mm]:ss", "mm:ss", "yyyy-mm-dd hh:mm:ss", "m/d/yy h:mm",
    "mm:ss.0", "[ss]",
]
VALUES = [1234.5678, -1234.5678, 0, 0.5, 45352.5625, 1e-7, "abc"]


def formats_book(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Formats"
    sheet.append(["code"] + ["value %d" % (i + 1) for i in range(len(VALUES))])
    for code in CODES:
        row = [code] + VALUES
        sheet.append(row)
        for cell in sheet[sheet.max_row][1:]:
            cell.number_format = code
    builtins = book.create_sheet("Builtins")
    builtins.append(["id", "code", 45352.5625, -1234.5678, 0.375])
    for format_id in range(50):
        code = numbers.BUILTIN_FORMATS.get(format_id)
        if code is None:
            continue
        builtins.append([format_id, code, 45352.5625, -1234.5678, 0.375])
        for cell in builtins[builtins.max_row][2:]:
            cell.number_format = code
    book.save(path)


def types_book(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Types"
    sheet.append(["text", "plain", "with, comma", 'with "quotes"', "two\nlines", "Grüße €", "日本語"])
    sheet.append(["numbers", 1, -2.5, 1e20, 123456789012, 0.1 + 0.2, 1 / 3])
    sheet.append(["booleans", True, False])
    sheet.append(["errors", "#DIV/0!", "#N/A", "#VALUE!"])
    for cell in sheet[4][1:]:
        cell.data_type = "e"
    sheet["A6"] = "after a gap"
    sheet["D6"] = "skips B and C"
    sheet["A9"] = "last"
    sheet["B9"] = 42
    book.create_sheet("Empty")
    ledger = book.create_sheet("Ledger")
    ledger.append(["Date", "Item", "Amount"])
    for i, (item, amount) in enumerate([("Rent", -950), ("Salary", 3200.5), ("Books", -42.25)]):
        ledger.append([datetime.date(2024, 3, 1 + i), item, amount])
        ledger.cell(ledger.max_row, 1).number_format = "d mmm yyyy"
        ledger.cell(ledger.max_row, 3).number_format = "#,##0.00;(#,##0.00)"
    book.save(path)


def formulas_book(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Formulas"
    sheet.append([2, 3, "=A1*B1", "=A1/0", '="x"&A1', "=A1>B1", "=SUM(A1:B1)/7"])
    sheet["G1"].number_format = "0.000"
    book.save(path)


def dates1904_book(path):
    book = openpyxl.Workbook()
    book.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
    sheet = book.active
    sheet.title = "Dates"
    for day in [datetime.datetime(1904, 1, 2), datetime.datetime(2024, 3, 1, 13, 30)]:
        sheet.append([day])
        sheet.cell(sheet.max_row, 1).number_format = "yyyy-mm-dd hh:mm"
    book.save(path)


def iso_dates_book(path):
    book = openpyxl.Workbook(iso_dates=True)
    sheet = book.active
    sheet.title = "Iso"
    sheet.append([datetime.datetime(2024, 3, 1, 13, 30), datetime.date(1900, 3, 1)])
    sheet["A1"].number_format = "yyyy-mm-dd hh:mm"
    sheet["B1"].number_format = "d mmm yyyy"
    book.save(path)


def readme_book(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Ledger"
    sheet.append(["Date", "Item", "Amount", "Share"])
    rows = [(datetime.date(2024, 3, 1), "Rent", -950, 0.2968),
            (datetime.date(2024, 3, 4), "Salary, March", 3200.5, 1),
            (datetime.date(2024, 3, 9), 'Books "used"', -42.25, 0.0132)]
    for date, item, amount, share in rows:
        sheet.append([date, item, amount, share])
        sheet.cell(sheet.max_row, 1).number_format = "d mmm yyyy"
        sheet.cell(sheet.max_row, 3).number_format = "#,##0.00;(#,##0.00)"
        sheet.cell(sheet.max_row, 4).number_format = "0.0%"
    book.save(path)


# ---- Hand-built packages: damaged and hostile workbooks --------------------

CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8"?>'
                 '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
PACKAGE_RELS = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
WORKBOOK = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    '<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')
WORKBOOK_RELS = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/worksheet" Target="worksheets/sheet1.xml"/>'
    '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
SHARED = ('<?xml version="1.0" encoding="UTF-8"?>'
          '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
          '<si><t>one</t></si><si><r><t>tw</t></r><r><t>o</t></r><rPh><t>x</t></rPh></si></sst>')


def sheet_xml(rows):
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            '<sheetData>' + rows + '</sheetData></worksheet>')


GOOD_ROWS = '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>1.5</v></c></row>'


def package(path, sheet=None, parts=None, drop=(), compress=zipfile.ZIP_DEFLATED):
    members = {
        "[Content_Types].xml": CONTENT_TYPES,
        "_rels/.rels": PACKAGE_RELS,
        "xl/workbook.xml": WORKBOOK,
        "xl/_rels/workbook.xml.rels": WORKBOOK_RELS,
        "xl/sharedStrings.xml": SHARED,
        "xl/worksheets/sheet1.xml": sheet if sheet is not None else sheet_xml(GOOD_ROWS),
    }
    members.update(parts or {})
    with zipfile.ZipFile(path, "w", compress) as archive:
        for name, text in members.items():
            if name not in drop:
                archive.writestr(name, text)


def hostile_books():
    package(os.path.join(OUT, "minimal.xlsx"))
    with open(os.path.join(OUT, "notzip.xlsx"), "w") as handle:
        handle.write("Name,Amount\nAda,1\n")
    package(os.path.join(OUT, "doctype.xlsx"), sheet=(
        '<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">'
        '<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>'
        '<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&b;</t></is></c></row>'
        '</sheetData></worksheet>'))
    package(os.path.join(OUT, "external-entity.xlsx"), parts={"xl/sharedStrings.xml": (
        '<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY x SYSTEM "file:///etc/passwd">]>'
        '<sst><si><t>&x;</t></si></sst>')})
    # 64 MiB of spaces inside the sheet: some 64 KiB compressed.
    package(os.path.join(OUT, "bomb.xlsx"),
            sheet=sheet_xml(GOOD_ROWS + " " * (64 << 20)))
    package(os.path.join(OUT, "bad-reference.xlsx"), sheet=sheet_xml(
        GOOD_ROWS + '<row r="2"><c r="A2"><v>2</v></c><c r="XFE2"><v>3</v></c></row>'))
    package(os.path.join(OUT, "shared-string-range.xlsx"), sheet=sheet_xml(
        GOOD_ROWS + '<row r="2"><c r="A2" t="s"><v>7</v></c></row>'))
    package(os.path.join(OUT, "wide.xlsx"), sheet=sheet_xml(
        GOOD_ROWS + '<row r="2">' + "<c><v>1</v></c>" * 20000 + "</row>"))
    package(os.path.join(OUT, "truncated-xml.xlsx"), sheet=sheet_xml(
        GOOD_ROWS + '<row r="2"><c r="A2"><v>2</v></c></row>')[:-40])
    package(os.path.join(OUT, "missing-sheet.xlsx"), drop=("xl/worksheets/sheet1.xml",))
    package(os.path.join(OUT, "no-relationships.xlsx"), drop=("_rels/.rels",))
    package(os.path.join(OUT, "rows-out-of-order.xlsx"), sheet=sheet_xml(
        '<row r="5"><c r="A5"><v>5</v></c></row><row r="3"><c r="A3"><v>3</v></c></row>'))
    package(os.path.join(OUT, "bad-number.xlsx"), sheet=sheet_xml(
        GOOD_ROWS + '<row r="2"><c r="A2"><v>12abc</v></c></row>'))
    # Sheet names that are no file names, all three on the same sheet part.
    package(os.path.join(OUT, "sheet-names.xlsx"), parts={
        "xl/workbook.xml": WORKBOOK.replace(
            '<sheet name="Sheet1" sheetId="1" r:id="rId1"/>',
            '<sheet name="../up" sheetId="1" r:id="rId1"/><sheet name=".." sheetId="2" r:id="rId1"/>'
            '<sheet name="a\\b" sheetId="3" r:id="rId1"/>')})
    # Hidden sheets, left out as a spreadsheet's tabs leave them out.
    package(os.path.join(OUT, "hidden-sheets.xlsx"), parts={
        "xl/workbook.xml": WORKBOOK.replace(
            '<sheet name="Sheet1" sheetId="1" r:id="rId1"/>',
            '<sheet name="Hidden" sheetId="1" state="hidden" r:id="rId1"/>'
            '<sheet name="Shown" sheetId="2" r:id="rId1"/>'
            '<sheet name="Very" sheetId="3" state="veryHidden" r:id="rId1"/>')})
    # A refused code used by two cells, and the text format applied to text.
    package(os.path.join(OUT, "refused-code.xlsx"), sheet=sheet_xml(
        '<row r="1"><c r="A1" s="1"><v>0.5</v></c><c r="B1" s="1"><v>0.25</v></c>'
        '<c r="C1" s="2" t="s"><v>0</v></c><c r="D1" s="2"><v>7</v></c></row>'), parts={
        "xl/styles.xml": (
            '<?xml version="1.0" encoding="UTF-8"?>'
            '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            '<numFmts count="2"><numFmt numFmtId="164" formatCode="[DBNum1]0"/>'
            '<numFmt numFmtId="165" formatCode="0.0;-0.0;0;&quot;Ref: &quot;@"/></numFmts>'
            '<cellStyleXfs count="1"><xf numFmtId="165"/></cellStyleXfs>'
            '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs>'
            '</styleSheet>'),
        "xl/_rels/workbook.xml.rels": WORKBOOK_RELS.replace(
            "</Relationships>",
            '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/styles" Target="/xl/styles.xml"/></Relationships>')})
    # What cutting a sheet into chunks of rows must not be fooled by: a
    # comment and CDATA among the rows, a row start tag in a comment.
    def numbered(rows):
        return "".join('<row r="%d"><c r="A%d"><v>%d</v></c><c r="B%d" t="inlineStr"><is><t>r%d'
                       '</t></is></c></row>' % (r, r, r, r, r) for r in rows)
    package(os.path.join(OUT, "comments.xlsx"), sheet=sheet_xml(
        numbered(range(1, 41)) + '<!-- <row r="99"><c r="A99"><v>99</v></c></row> -->'
        '<row r="41"><c r="A41" t="str"><v><![CDATA[</row><row r="50">]]></v></c></row>'
        + numbered(range(42, 81))))
    # A fault after more rows than the reader hands out in one batch, some of
    # them long enough that the batch ends on their text.
    package(os.path.join(OUT, "late-fault.xlsx"), sheet=sheet_xml(
        "".join('<row r="%d"><c r="A%d"><v>%d</v></c><c r="B%d" t="inlineStr"><is><t>%s</t></is>'
                '</c></row>' % (r, r, r, r, ("long%d " % r) * 8000 if r % 10 == 0 else "r%d" % r)
                for r in range(1, 151))
        + '<row r="151"><c r="A151"><v>151x</v></c></row>'))
    # Strict Open XML: other namespaces and relationship types, the same names.
    strict_rel = "http://purl.oclc.org/ooxml/officeDocument/relationships/"
    def strict(text):
        return (text.replace("http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
                             strict_rel)
                .replace("http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                         "http://purl.oclc.org/ooxml/spreadsheetml/main"))
    package(os.path.join(OUT, "strict.xlsx"), sheet=strict(sheet_xml(GOOD_ROWS)), parts={
        "_rels/.rels": strict(PACKAGE_RELS), "xl/workbook.xml": strict(WORKBOOK),
        "xl/_rels/workbook.xml.rels": strict(WORKBOOK_RELS), "xl/sharedStrings.xml": strict(SHARED)})
    # Rows without numbers (counted on), some cells without references.
    package(os.path.join(OUT, "unnumbered.xlsx"), sheet=sheet_xml(
        "".join("<row><c><v>%d</v></c><c t=\"b\"><v>%d</v></c></row>" % (r, r % 2)
                for r in range(1, 61))))
    # Inline strings, references left out, an escaped carriage return, a
    # strict-namespace prefix, a formula string, a dated cell.
    package(os.path.join(OUT, "hand-written.xlsx"), sheet=(
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<x:dimension ref="A1:E3"/><x:sheetData>'
        '<x:row><x:c t="inlineStr"><x:is><x:t>in</x:t><x:r><x:t>line</x:t></x:r></x:is></x:c>'
        '<x:c><x:v>2</x:v></x:c><x:c r="E1" t="str"><x:f>A1</x:f><x:v>f_x000D_x</x:v></x:c></x:row>'
        '<x:row r="3"><x:c r="B3" t="s"><x:v>1</x:v></x:c><x:c t="d"><x:v>2024-03-01T12:00:00</x:v>'
        '</x:c><x:c t="b"><x:v>1</x:v></x:c></x:row>'
        '</x:sheetData></x:worksheet>'))


# ---- The findings of a hostile-input review, one small workbook each ----------

STYLES_RELS = WORKBOOK_RELS.replace(
    "</Relationships>",
    '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/styles" Target="styles.xml"/></Relationships>')


def styles_xml(num_fmts, xfs):
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            '<numFmts>' + num_fmts + '</numFmts><cellXfs>' + xfs + '</cellXfs></styleSheet>')


def sheets_workbook(names, ids=None):
    sheets = "".join('<sheet name="%s" sheetId="%d" r:id="%s"/>'
                     % (name, k + 1, (ids or ["rId1"] * len(names))[k])
                     for k, name in enumerate(names))
    return WORKBOOK.replace('<sheet name="Sheet1" sheetId="1" r:id="rId1"/>', sheets)


def reviewed_books():
    # A declared extent of A1:XFD1000 over 1000 one-cell rows: rows stay one cell wide.
    package(os.path.join(OUT, "declared-extent.xlsx"), sheet=(
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<dimension ref="A1:XFD1000"/><sheetData>'
        + "".join('<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (r, r, r) for r in range(1, 1001))
        + '</sheetData></worksheet>'))
    # Elements nested 100,000 deep in a sheet's cell, in the styles, in a string.
    deep = "<x>" * 100000 + "</x>" * 100000
    package(os.path.join(OUT, "deep-sheet.xlsx"), sheet=sheet_xml(
        GOOD_ROWS + '<row r="2"><c r="A2" t="inlineStr"><is><t>' + deep + '</t></is></c></row>'))
    package(os.path.join(OUT, "deep-styles.xlsx"), parts={
        "xl/styles.xml": styles_xml("", '<xf numFmtId="0">' + deep + '</xf>'),
        "xl/_rels/workbook.xml.rels": STYLES_RELS})
    package(os.path.join(OUT, "deep-strings.xlsx"), parts={"xl/sharedStrings.xml": (
        '<?xml version="1.0" encoding="UTF-8"?><sst><si><t>one</t></si><si><r><t>' + deep
        + '</t></r></si></sst>')})
    # Numbers that are no finite numbers among good ones.
    package(os.path.join(OUT, "not-finite.xlsx"), sheet=sheet_xml(
        '<row r="1"><c r="A1"><v>1.5</v></c><c r="B1"><v>NaN</v></c><c r="C1"><v>INF</v></c>'
        '<c r="D1"><v>-1e400</v></c><c r="E1"><v>1e-400</v></c></row>'
        '<row r="2"><c r="A2"><v>2</v></c><c r="B2" t="n"><v>1e400</v></c></row>'))
    # Sheet relationships pointing at the workbook part and at a relationships part.
    package(os.path.join(OUT, "not-a-worksheet.xlsx"), parts={
        "xl/workbook.xml": sheets_workbook(["Good", "Book", "Rels"], ["rId1", "rId8", "rId9"]),
        "xl/_rels/workbook.xml.rels": WORKBOOK_RELS.replace(
            "</Relationships>",
            '<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/worksheet" Target="workbook.xml"/>'
            '<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/worksheet" Target="_rels/workbook.xml.rels"/></Relationships>')})
    # A number format id past 32 bits.
    package(os.path.join(OUT, "format-id-range.xlsx"), parts={
        "xl/styles.xml": styles_xml('<numFmt numFmtId="99999999999" formatCode="0.0"/>',
                                    '<xf numFmtId="0"/>'),
        "xl/_rels/workbook.xml.rels": STYLES_RELS})
    # A refused format code of 100,000 characters.
    package(os.path.join(OUT, "long-code.xlsx"), sheet=sheet_xml(
        '<row r="1"><c r="A1" s="1"><v>0.5</v></c></row>'), parts={
        "xl/styles.xml": styles_xml('<numFmt numFmtId="164" formatCode="mm:ss.0' + "0" * 100000
                                    + '"/>', '<xf numFmtId="0"/><xf numFmtId="164"/>'),
        "xl/_rels/workbook.xml.rels": STYLES_RELS})
    # Sheet names whose file names collide once suffixed: a_3, a, a.
    package(os.path.join(OUT, "name-collisions.xlsx"), parts={
        "xl/workbook.xml": sheets_workbook(["a_3", "a", "a"])})
    # A member twice under one name.
    path = os.path.join(OUT, "duplicate-member.xlsx")
    package(path)
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        with zipfile.ZipFile(path, "a") as archive:
            archive.writestr("xl/worksheets/sheet1.xml",
                             sheet_xml('<row r="1"><c r="A1"><v>9</v></c></row>'))


def main():
    if sys.argv[1:] == ["--hand-built"]:
        hostile_books()  # only the hand-built packages, no openpyxl or LibreOffice run
        reviewed_books()
        return
    if sys.argv[1:] == ["--reviewed"]:
        reviewed_books()  # only those of the hostile-input review
        return
    os.makedirs(REFERENCES, exist_ok=True)
    for old in glob.glob(os.path.join(OUT, "*.xlsx")) + glob.glob(os.path.join(REFERENCES, "*.csv")):
        os.remove(old)
    made = {"formats": formats_book, "types": types_book, "formulas": formulas_book,
            "dates1904": dates1904_book, "isodates": iso_dates_book, "readme": readme_book}
    for name, build in made.items():
        build(os.path.join(OUT, name + ".xlsx"))
    hostile_books()
    reviewed_books()
    if not shutil.which("soffice"):
        sys.exit("soffice is missing: install libreoffice-calc-nogui for the references")
    profile = tempfile.mkdtemp(prefix="qtxfmt-soffice-")
    scratch = tempfile.mkdtemp(prefix="qtxfmt-resave-")
    try:
        # The same workbooks as an office suite writes them.
        for name in ["formats", "types", "formulas"]:
            run_soffice(["--convert-to", "xlsx", "--outdir", scratch,
                         os.path.join(OUT, name + ".xlsx")], profile)
            shutil.move(os.path.join(scratch, name + ".xlsx"),
                        os.path.join(OUT, "resaved-" + name + ".xlsx"))
        books = list(made) + ["resaved-formats", "resaved-types", "resaved-formulas"]
        for name in books:
            run_soffice(["--convert-to", CSV_FILTER, "--outdir", REFERENCES,
                         os.path.join(OUT, name + ".xlsx")], profile)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)
    print("\n".join(sorted(os.listdir(REFERENCES))))


if __name__ == "__main__":
    main()
