#!/usr/bin/env python3
"""Writes the seeds of the fuzz_sheet target into fuzz/corpus/sheet/.

A seed is one mode byte and its input (see fuzz_sheet.cpp): mode 0 with the
bytes of a committed test workbook, or an odd mode with XML parts (sheet,
shared strings, styles, workbook) separated by NUL bytes.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus", "sheet")
WORKBOOKS = os.path.join(HERE, "..", "tests", "sheet", "workbooks")

BOOKS = ["minimal", "hand-written", "types", "refused-code", "formats", "dates1904", "isodates",
         "doctype", "external-entity", "truncated-xml", "shared-string-range",
         "rows-out-of-order", "bad-number", "bad-reference", "sheet-names", "notzip", "bomb",
         # the findings of a hostile-input review
         "declared-extent", "deep-sheet", "deep-styles", "deep-strings", "not-finite",
         "not-a-worksheet", "format-id-range", "long-code", "name-collisions", "duplicate-member"]

STYLES = ('<styleSheet><numFmts><numFmt numFmtId="164" formatCode="#,##0.00;[Red](#,##0.00)"/>'
          '<numFmt numFmtId="165" formatCode="mm:ss.0"/>'
          '<numFmt numFmtId="166" formatCode="0;-0;0;&quot;Ref: &quot;@"/></numFmts>'
          '<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="14"/><xf numFmtId="165"/>'
          '<xf numFmtId="166"/><xf numFmtId="44"/></cellXfs></styleSheet>')
SHARED = '<sst><si><t>one</t></si><si><r><t>t</t></r><r><t>wo</t></r><rPh><t>x</t></rPh></si></sst>'

PARTS = {
    "cell-types": [
        '<worksheet><dimension ref="A1:F3"/><sheetData>'
        '<row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1" s="1"><v>-1234.5</v></c>'
        '<c r="C1" s="2"><v>45352.5</v></c><c r="D1" s="3"><v>0.5</v></c>'
        '<c r="E1" s="4" t="s"><v>0</v></c><c r="F1" s="5"><v>0</v></c></row>'
        '<row r="3"><c t="b"><v>1</v></c><c t="e"><v>#DIV/0!</v></c><c t="str"><v>a_x000D_b</v></c>'
        '<c t="inlineStr"><is><t>in</t><r><t>line</t></r></is></c><c t="d"><v>2024-03-01T13:30:00</v></c>'
        '</row></sheetData></worksheet>', SHARED, STYLES],
    "prefixed": [
        '<x:worksheet xmlns:x="s"><x:sheetData><x:row><x:c><x:v>1e308</x:v></x:c>'
        '<x:c r="XFD1"><x:v>-0</x:v></x:c></x:row></x:sheetData></x:worksheet>'],
    "gaps": [
        '<worksheet><sheetData><row r="2"><c r="C2"><v>2</v></c></row><row r="1048576">'
        '<c r="A1048576"><v>3</v></c></row></sheetData></worksheet>'],
    "entities": [
        '<?xml version="1.0"?><!DOCTYPE w [<!ENTITY e "x">]><worksheet><sheetData><row>'
        '<c t="inlineStr"><is><t>&e;&amp;&#x41;</t></is></c></row></sheetData></worksheet>'],
    "date1904": [
        '<worksheet><sheetData><row><c s="2"><v>0</v></c><c s="2"><v>60</v></c></row></sheetData>'
        '</worksheet>', "", STYLES,
        '<workbook xmlns:r="r"><workbookPr date1904="1"/><sheets>'
        '<sheet name="A" sheetId="1" r:id="rId1"/><sheet name="B" sheetId="2" r:id="rId1"/>'
        '</sheets></workbook>'],
}

# One seed per finding of the hostile-input review (what each must not do).
DEEP = "<x>" * 1000 + "</x>" * 1000
REVIEW = {
    # A declared extent of XFD over one-cell rows: the rows stay one cell wide.
    "declared-extent": [
        '<worksheet><dimension ref="A1:XFD65536"/><sheetData>'
        + "".join('<row r="%d"><c><v>%d</v></c></row>' % (r, r) for r in range(1, 501))
        + '</sheetData></worksheet>'],
    # A cell at the last column, then a row far below: the gap is bounded by the file's size.
    "gap": ['<worksheet><sheetData><row r="1"><c r="AMJ1"><v>1</v></c></row>'
            '<row r="65536"><c r="A65536"><v>2</v></c></row></sheetData></worksheet>'],
    # Nesting in a sheet's cell, in the shared strings and in the styles.
    "deep-sheet": ['<worksheet><sheetData><row><c t="inlineStr"><is><t>' + DEEP
                   + '</t></is></c></row></sheetData></worksheet>'],
    "deep-strings": ['<worksheet><sheetData><row><c t="s"><v>0</v></c></row></sheetData></worksheet>',
                     '<sst><si><r><t>' + DEEP + '</t></r></si></sst>'],
    "deep-styles": ['<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>', "",
                    '<styleSheet><cellXfs><xf numFmtId="0">' + DEEP + '</xf></cellXfs></styleSheet>'],
    # Many sheets on one part: what they show together is bounded by the file's size.
    "many-sheets": [
        '<worksheet><sheetData>' + "".join('<row r="%d"><c><v>%d</v></c><c><v>%d.5</v></c></row>'
                                           % (r, r, r) for r in range(1, 201))
        + '</sheetData></worksheet>', "", "",
        '<workbook xmlns:r="r"><sheets>' + "".join('<sheet name="s%d" sheetId="%d" r:id="rId1"/>'
                                                   % (k, k + 1) for k in range(300))
        + '</sheets></workbook>'],
    # One long string shown by many cells.
    "long-string": [
        '<worksheet><sheetData>' + "".join('<row r="%d">%s</row>' % (r, '<c t="s"><v>0</v></c>' * 25)
                                           for r in range(1, 41))
        + '</sheetData></worksheet>', '<sst><si><t>' + "y" * 4000 + '</t></si></sst>'],
    # Elapsed counts past 32 bits of seconds, a subnormal's mantissa, a long refused code.
    "elapsed-and-subnormal": [
        '<worksheet><sheetData><row><c s="1"><v>100000</v></c><c s="2"><v>-1e-320</v></c>'
        '<c s="3"><v>1e9</v></c><c s="4"><v>0.5</v></c></row></sheetData></worksheet>', "",
        '<styleSheet><numFmts><numFmt numFmtId="164" formatCode="[h]:mm:ss"/>'
        '<numFmt numFmtId="165" formatCode="0.00E+00"/><numFmt numFmtId="166" formatCode="[s]"/>'
        '<numFmt numFmtId="167" formatCode="mm:ss.0' + "0" * 3000 + '"/></numFmts>'
        '<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="166"/>'
        '<xf numFmtId="167"/></cellXfs></styleSheet>'],
    # Values of no finite number beside good ones.
    "not-finite": ['<worksheet><sheetData><row><c><v>NaN</v></c><c><v>-INF</v></c><c><v>1e400</v></c>'
                   '<c><v>1e-400</v></c><c><v>2</v></c></row><row><c><v>nan</v></c></row>'
                   '</sheetData></worksheet>'],
    # A sheet part whose root is no worksheet, a number format id past 32 bits.
    "not-a-worksheet": ['<workbook><sheets><sheet name="x" r:id="rId1"/></sheets></workbook>'],
    "format-id-range": ['<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>', "",
                        '<styleSheet><numFmts><numFmt numFmtId="99999999999" formatCode="0"/></numFmts>'
                        '<cellXfs><xf numFmtId="4294967296"/></cellXfs></styleSheet>'],
}


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for name in BOOKS:
        with open(os.path.join(WORKBOOKS, name + ".xlsx"), "rb") as book:
            data = book.read()
        with open(os.path.join(CORPUS, "seed-book-" + name), "wb") as seed:
            seed.write(b"\x00" + data)
    for name, parts in PARTS.items():
        text = "\x00".join(parts).encode("utf-8")
        for mode, suffix in [(1, "stored"), (3, "deflated"), (5, "range")]:
            with open(os.path.join(CORPUS, "seed-parts-%s-%s" % (name, suffix)), "wb") as seed:
                seed.write(bytes([mode]) + text)
    for name, parts in REVIEW.items():
        text = "\x00".join(parts).encode("utf-8")
        with open(os.path.join(CORPUS, "seed-review-%s" % name), "wb") as seed:
            seed.write(b"\x03" + text)  # deflated, as a workbook's parts are


if __name__ == "__main__":
    main()
