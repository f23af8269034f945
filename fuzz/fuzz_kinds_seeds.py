#!/usr/bin/env python3
"""Writes the seeds of the fuzz_xls and fuzz_ods targets into fuzz/corpus/xls/
and fuzz/corpus/ods/.

A seed is one mode byte and its input (see fuzz_xls.cpp and fuzz_ods.cpp):
mode 0 with the bytes of a committed test workbook; for fuzz_xls mode 1 (3:
BIFF5's Book stream) with a BIFF record stream built here, for fuzz_ods mode
1 with number styles and a table's rows separated by a NUL byte.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
KINDS = os.path.join(HERE, "..", "tests", "sheet", "workbooks", "kinds")


def record(kind, payload=b""):
    return struct.pack("<HH", kind, len(payload)) + payload


def unicode_string(text, long_count=True):
    latin = all(ord(c) < 256 for c in text)
    data = text.encode("latin-1") if latin else text.encode("utf-16-le")
    wide = 0 if latin else 1
    count = struct.pack("<H", len(text)) if long_count else struct.pack("<B", len(text))
    return count + bytes([wide]) + data


def biff8_stream(split_sst=False):
    """A workbook of one visible and one hidden sheet: formats, styles, an
    SST (split across a CONTINUE when asked) and one cell of each kind."""
    globals_ = [
        record(0x0809, struct.pack("<HHHH", 0x0600, 0x0005, 0, 0)),
        record(0x0042, struct.pack("<H", 1200)),
        record(0x0022, struct.pack("<H", 0)),
        record(0x041E, struct.pack("<H", 164) + unicode_string("#,##0.00;[Red](#,##0.00)")),
        record(0x041E, struct.pack("<H", 165) + unicode_string("mm:ss.0")),
    ]
    for number_format in (0, 164, 14, 165, 10):
        globals_.append(record(0x00E0, struct.pack("<HHH", 0, number_format, 0) + bytes(14)))
    strings = [unicode_string("one"), unicode_string("Grüße"), unicode_string("\u65e5\u672c")]
    sst = struct.pack("<II", 3, 3) + b"".join(strings)
    if split_sst:
        cut = 8 + len(strings[0]) + 5  # inside the second string's characters
        globals_.append(record(0x00FC, sst[:cut]))
        globals_.append(record(0x003C, b"\x00" + sst[cut:]))
    else:
        globals_.append(record(0x00FC, sst))
    sheet_names = [("Data", 0), ("Hidden", 1)]
    bound = [None] * len(sheet_names)
    globals_.extend([b""] * len(sheet_names))
    first_bound = len(globals_) - len(sheet_names)
    globals_.append(record(0x000A))

    def sheet(rows):
        body = [record(0x0809, struct.pack("<HHHH", 0x0600, 0x0010, 0, 0)),
                record(0x0200, struct.pack("<IIHHH", 0, 3, 0, 6, 0))]
        body.extend(rows)
        body.append(record(0x000A))
        return b"".join(body)

    rk_int = (42 << 2) | 2
    cells = [
        record(0x0203, struct.pack("<HHHd", 0, 0, 1, -1234.5)),
        record(0x027E, struct.pack("<HHHI", 0, 1, 2, (45352 << 2) | 2)),
        record(0x00FD, struct.pack("<HHHI", 0, 2, 0, 1)),
        record(0x0205, struct.pack("<HHHBB", 0, 3, 0, 1, 0)),
        record(0x0205, struct.pack("<HHHBB", 0, 4, 0, 0x07, 1)),
        record(0x00BD, struct.pack("<HH", 1, 0) + struct.pack("<HI", 4, 50 | 1) +
               struct.pack("<HI", 0, rk_int) + struct.pack("<H", 1)),
        record(0x0006, struct.pack("<HHH", 2, 0, 0) + b"\x00\x00\x00\x00\x00\x00\xff\xff" +
               bytes(6) + struct.pack("<H", 0)),
        record(0x0207, unicode_string("from a formula")),
        record(0x0006, struct.pack("<HHHd", 2, 1, 3, 0.5) + bytes(6) + struct.pack("<H", 0)),
        record(0x0204, struct.pack("<HHH", 2, 2, 0) + unicode_string("label")),
        record(0x00BE, struct.pack("<HHHHH", 2, 3, 0, 0, 4)),
    ]
    sheets = [sheet(cells), sheet([record(0x0203, struct.pack("<HHHd", 0, 0, 0, 1))])]
    size = sum(len(r) for r in globals_) + sum(
        10 + len(unicode_string(name, False)) for name, _ in sheet_names)
    offset = size
    for i, (name, state) in enumerate(sheet_names):
        bound[i] = record(0x0085, struct.pack("<IBB", offset, state, 0) +
                          unicode_string(name, False))
        offset += len(sheets[i])
    globals_[first_bound:first_bound + len(sheet_names)] = bound
    return b"".join(globals_) + b"".join(sheets)


def biff5_stream():
    """BIFF5: byte strings in a code page (1251), no SST, LABEL cells."""
    globals_ = [
        record(0x0809, struct.pack("<HHHH", 0x0500, 0x0005, 0, 0)),
        record(0x0042, struct.pack("<H", 1251)),
        record(0x041E, struct.pack("<HB", 164, 4) + b"0.00"),
        record(0x00E0, struct.pack("<HHH", 0, 0, 0) + bytes(10)),
        record(0x00E0, struct.pack("<HHH", 0, 164, 0) + bytes(10)),
    ]
    name = "\u041b\u0438\u0441\u0442".encode("cp1251")
    bound_size = 4 + 4 + 1 + 1 + 1 + len(name)
    offset = sum(len(r) for r in globals_) + bound_size + 4
    globals_.append(record(0x0085, struct.pack("<IBBB", offset, 0, 0, len(name)) + name))
    globals_.append(record(0x000A))
    text = "\u041f\u0440\u0438\u0432\u0435\u0442".encode("cp1251")
    sheet = [record(0x0809, struct.pack("<HHHH", 0x0500, 0x0010, 0, 0)),
             record(0x0200, struct.pack("<HHHHH", 0, 2, 0, 2, 0)),
             record(0x0204, struct.pack("<HHHH", 0, 0, 0, len(text)) + text),
             record(0x0203, struct.pack("<HHHd", 0, 1, 1, 3.14159)),
             record(0x000A)]
    return b"".join(globals_) + b"".join(sheet)


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


STYLES = (
    '<number:number-style style:name="N0"><number:number number:decimal-places="2" '
    'number:min-integer-digits="1" number:grouping="true"/></number:number-style>'
    '<number:number-style style:name="P"><number:text>small</number:text></number:number-style>'
    '<number:number-style style:name="N1"><number:number number:decimal-places="0" '
    'number:min-integer-digits="9"><number:embedded-text number:position="4">-'
    '</number:embedded-text></number:number><style:map style:condition="value()&lt;100" '
    'style:apply-style-name="P"/></number:number-style>'
    '<number:date-style style:name="N2"><number:day-of-week number:style="long"/>'
    '<number:text> </number:text><number:month number:textual="true"/></number:date-style>'
    '<number:time-style style:name="N3" number:truncate-on-overflow="false"><number:hours/>'
    '<number:text>:</number:text><number:seconds number:decimal-places="2"/></number:time-style>')
ROWS = (
    '<table:table-column table:default-cell-style-name="ce0" table:number-columns-repeated="2"/>'
    '<table:table-row><table:table-cell office:value-type="float" office:value="-1234.5"/>'
    '<table:table-cell table:style-name="ce1" office:value-type="float" office:value="7" '
    'table:number-columns-repeated="3"/><table:table-cell table:style-name="ce2" '
    'office:value-type="date" office:date-value="2024-03-01T13:30:00"/>'
    '<table:table-cell table:style-name="ce3" office:value-type="time" '
    'office:time-value="PT36H30M5.25S"/></table:table-row>'
    '<table:table-row table:number-rows-repeated="3"><table:table-cell office:value-type="string">'
    '<text:p>a<text:s text:c="3"/>b</text:p></table:table-cell><table:covered-table-cell/>'
    '<table:table-cell office:value-type="boolean" office:boolean-value="true"/></table:table-row>'
    '<table:table-row table:number-rows-repeated="1048570"><table:table-cell '
    'table:number-columns-repeated="1024"/></table:table-row>')


def main():
    xls = os.path.join(HERE, "corpus", "xls")
    ods = os.path.join(HERE, "corpus", "ods")
    for name in sorted(os.listdir(KINDS)):
        if os.path.isdir(os.path.join(KINDS, name)):
            continue
        with open(os.path.join(KINDS, name), "rb") as book:
            data = book.read()
        if name.endswith(".xls"):
            write(xls, "seed-" + name, b"\x00" + data)
        elif name.endswith(".fods") or name.endswith(".ods"):
            write(ods, "seed-" + name, b"\x00" + data)
    write(xls, "seed-biff8", b"\x01" + biff8_stream())
    write(xls, "seed-biff8-split-sst", b"\x05" + biff8_stream(split_sst=True))
    write(xls, "seed-biff5", b"\x03" + biff5_stream())
    write(ods, "seed-styles", b"\x01" + STYLES.encode() + b"\x00" + ROWS.encode())


if __name__ == "__main__":
    main()
