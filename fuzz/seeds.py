#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/TARGET/.

Each seed is a call from the test tables (formats, values, flags), encoded the
way the targets decode their input (fuzz/support/host.cpp, input.cpp and the
fuzz_*.cpp files): keep this file in step with those decoders. Run it again
after changing a decoder; regression inputs found by fuzzing live beside the
seeds under names that do not start with "seed-" and are kept.
"""
import hashlib
import os
import re
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")

def u8(v): return bytes([v & 0xFF])
def u16(v): return struct.pack("<H", v & 0xFFFF)
def u32(v): return struct.pack("<I", v & 0xFFFFFFFF)
def value(v): return b"\x80" + struct.pack("<d", v)   # a raw double

# ---- the store decoder (FuzzStore) --------------------------------------
TEXT, CODE, USERVALUE, ATTRIBUTE, SECTION, END, CONDITION, VALUE = range(8)
CODE_KIND = 9          # kinds 9 to 15 decode as code items
NO_ITEM_LINK = 6 << 5  # the chain ends after this item

class Store:
    def __init__(self):
        self.chars, self.data, self.tags, self.items = [], [], [], []

    def text(self, s):
        at = len(self.chars)
        self.chars += [ord(c) for c in s]
        self.items.append(u8(TEXT) + u8(at) + u8(len(s)))
        return self

    def code(self, c):
        self.items.append(u8(CODE_KIND) + u8(c - 0x100))
        return self

    def codes(self, *cs):
        for c in cs: self.code(c)
        return self

    def end(self):
        self.items.append(u8(END))
        return self

    def user_value(self, v):
        self.items.append(u8(USERVALUE) + u32(v))
        return self

    def attribute(self, a, b):
        self.items.append(u8(ATTRIBUTE) + u8(a) + u32(b))
        return self

    def section(self, key):
        self.items.append(u8(SECTION) + u8(key))
        return self

    def condition(self, op, key, instream=False, keep_sign=False):
        self.items.append(u8(CONDITION) + u8(op | (0x10 if instream else 0)) +
                          u8(1 if keep_sign else 0) + u8(key))
        return self

    def operand(self, number):
        self.data.append(struct.pack("<d", number))
        self.items.append(u8(VALUE) + u8(len(self.data) - 1) + u8(0x140 - 0x13F - 1) + u8(4))
        return self

    def text_value(self, s):
        return self.text(s)

    def tag(self, item_id, tag):
        self.tags.append(u8(item_id) + u8(0) + u8(tag))
        return self

    def encode(self):
        out = u8(len(self.chars)) + b"".join(u16(c) for c in self.chars)
        out += u8(len(self.data)) + b"".join(u8(len(d)) + d for d in self.data)
        out += u8(len(self.tags)) + b"".join(self.tags) + u8(0xFF)
        out += u8(len(self.items)) + b"".join(self.items)
        return out

def surroundings(context=False, options=True, cache=False, locale=0, iso=False, zone=0):
    mode = (1 if context else 0) | (2 if options else 0) | (4 if cache else 0)
    return u8(mode) + u8(locale) + u8(1 if iso else 0) + u8(zone + 48)

# ---- number formats of the test tables ------------------------------------
Z, O, S, P = 0x100, 0x101, 0x102, 0x103
FORMATS = {
    "digit": [("c", Z)],
    "two-decimals": [("c", Z), ("c", P), ("c", Z), ("c", Z)],
    "grouped": [("c", O), ("c", 0x10A), ("c", O), ("c", O), ("c", Z), ("c", P), ("c", Z), ("c", Z)],
    "scientific": [("c", Z), ("c", P), ("c", Z), ("c", Z), ("c", 0x10B), ("c", Z), ("c", Z)],
    "engineering": [("c", O), ("c", O), ("c", Z), ("c", P), ("c", Z), ("c", 0x10B), ("c", Z)],
    "percent": [("c", Z), ("c", 0x104)],
    "currency": [("c", 0x109), ("c", O), ("c", 0x10A), ("c", Z), ("c", P), ("c", Z), ("c", Z)],
    "general-literals": [("t", "about "), ("c", 0x10D), ("t", " kg")],
    "value-text": [("t", "<"), ("c", 0x105), ("t", ">")],
    "mask": [("c", 0x106), ("c", Z), ("c", Z)],
    "literal-char": [("c", Z), ("c", 0x107), ("t", "x")],
    "repeat-char": [("c", 0x108), ("t", "*"), ("c", Z)],
    "boolean": [("c", 0x10C)],
    "space-digits": [("c", S), ("c", S), ("c", P), ("c", S)],
    "slash": [("t", "/"), ("c", Z)],
    "fraction-1": [("c", O), ("t", " "), ("c", 0x111)],
    "fraction-2": [("c", O), ("t", " "), ("c", 0x112)],
    "fraction-3": [("c", O), ("t", " "), ("c", 0x113)],
    "halves": [("c", O), ("t", " "), ("c", 0x114)],
    "sixteenths": [("c", O), ("t", " "), ("c", 0x117)],
    "hundredths": [("c", O), ("t", " "), ("c", 0x119)],
    "date": [("c", 0x122), ("c", 0x130), ("c", 0x124), ("c", 0x130), ("c", 0x127)],
    "date-names": [("c", 0x133), ("t", ", "), ("c", 0x125), ("t", " "), ("c", 0x121),
                   ("t", " "), ("c", 0x128), ("c", 0x120), ("c", 0x126), ("c", 0x13A)],
    "time-ampm": [("c", 0x12A), ("c", 0x131), ("c", 0x12B), ("c", 0x131), ("c", 0x12D),
                  ("t", " "), ("c", 0x12F)],
    "time-24": [("c", 0x129), ("c", 0x131), ("c", 0x12C), ("c", 0x132)],
    "elapsed": [("c", 0x13C), ("c", 0x12A), ("c", 0x131), ("c", 0x12B)],
    "elapsed-minutes": [("c", 0x13D), ("c", 0x131), ("c", 0x12D)],
    "long-date": [("c", 0x134)],
    "short-date": [("c", 0x135), ("t", " "), ("c", 0x129), ("c", 0x131), ("c", 0x12B)],
    "unknown-codes": [("c", 0x10E), ("c", 0x12E), ("c", 0x13B), ("c", 0x13F), ("c", Z)],
}
VALUES = [0.0, 5.0, -5.0, 0.5, -0.3, -0.7, 1234.5678, 3.14159265, 0.25, 1e20, 1e-21,
          123456789012345678.0, 0.30000000000000004, 9.999996, 36526.5, 29445.75,
          -2.3, 0.875, 45000.0 / 86400.0, 1.5]

def format_store(items):
    s = Store()
    for kind, arg in items:
        s.text(arg) if kind == "t" else s.code(arg)
    return s.end()

def number_call(store, env, value_bytes, format_index=0, text_size=None, date_base_sel=0,
                date_flags=1, number_flags=0):
    out = env + store.encode() + u8(format_index) + value_bytes
    out += u8(0) if text_size is None else u8(0xC0) + u16(text_size)
    out += u8(date_base_sel) + u8(date_flags) + u8(0) + u8(number_flags) + u8(1)
    return out

def number_seeds():
    seeds = []
    for i, (name, items) in enumerate(sorted(FORMATS.items())):
        for j, v in enumerate(VALUES[i % 5::4]):
            env = surroundings(context=(i + j) % 3 == 0, options=(i + j) % 3 != 1,
                               cache=j % 2 == 1, locale=(i + j) % 5, iso=(name.startswith("date") and j == 1),
                               zone=[0, 4, -8, 22][j % 4])
            seeds.append(number_call(format_store(items), env, value(v), number_flags=2 * (j % 2)))
    # General (no format), special values, small text sizes.
    for sel in range(0, 40, 3):
        seeds.append(number_call(Store().end(), surroundings(), u8(sel), format_index=0xFF))
    for size in (0, 1, 2, 5, 255):
        seeds.append(number_call(format_store(FORMATS["grouped"]), surroundings(),
                                 value(-1234567.891), text_size=size))
    # Conditions: below zero through the tag table, in-stream sections, always.
    s = Store().condition(1, 7).operand(0.0).code(Z).end()
    target = len(s.items)
    s.text("neg ").code(Z).end().tag(target, 7)
    for v in (-5.0, 5.0):
        seeds.append(number_call(s, surroundings(cache=True), value(v)))
    s = Store().condition(8, 3, instream=True).code(Z).end().section(3).text("alt ").codes(Z, P, Z).end()
    seeds.append(number_call(s, surroundings(), value(2.5)))
    s = Store().attribute(1, 5).user_value(0x1234).codes(Z, P, Z).end()
    seeds.append(number_call(s, surroundings(), value(2.5)))
    return seeds

def datetime_seeds():
    seeds = []
    flags = [0x200000 | 0x2000 | 0x8000 | 0x200, 0x4000 | 0x200000 | 0x10000,
             0x20000 | 0x80000, 0x40000 | 0x100000, 0x400000 | 0x1000 | 0x200000 | 0x8000 | 0x40000]
    layouts = [1 << 6 | 2 << 3 | 3 << 9, 1 << 3 | 2 << 6 | 3 << 9 | 4 << 12,
               1 << 12, 1 << 12, 1 | 2 << 3 | 3 << 6 | 4 << 9 | 5 << 12]
    for dtype in (5, 6, 7, 9, 12):
        for k, (f, l) in enumerate(zip(flags, layouts)):
            env = surroundings(context=k % 2 == 0, options=k % 3 != 0, locale=k, iso=(k == 4), zone=[0, -8, 4, 22, -4][k])
            v = [30109.37855, 60.0, 61.0, 3600.0, 0.5][k]
            seeds.append(env + value(v) + u8(dtype) + u32(f) + u8(0) + u16(l) +
                         u8(0) + u8(1) + u8(k % 2))
    return seeds

def number35_seeds():
    seeds = []
    # (display type, places, flags, value): the rows of the formatter's tests.
    rows = [(0, 0, 0, 1234.5), (0, 0, 0, 1234567890.0), (0, 0, 0, 0.0000012345), (0, 0, 0, 1.23456789),
            (4, 2, 0, 0.006), (4, 2, 0, 99.995), (4, 0, 0, 0.5), (1, 2, 0x9, -1234.5),
            (2, 1, 0, 0.256), (3, 2, 0, 12345.0), (3, 2, 0, 0.00012345), (4, 2, 0x10, 12345.0),
            (4, 0, 0x2, -5.0), (8, 0, 0, 0.9), (8, 0, 0, -1.0), (12, 0, 0, 1.0),
            (5, (1 << 6) | (2 << 3) | (3 << 9) | (4 << 12), 0x200000 | 0x2000 | 0x8000 | 0x20000, 30109.5),
            (6, (1 << 6) | (2 << 3) | (3 << 9), 0x4000 | 0x200000, 29445.0),
            (7, 1 << 12, 0x20000 | 0x80000, 0.75), (9, 1 << 12, 0x40000, 81788928.0),
            (3, 300, 0, 1e300), (4, 200, 0x8, -1e-200), (0, 0, 0x8, float("inf"))]
    for k, (dtype, places, flags, v) in enumerate(rows):
        s = Store()
        s.items.append(u8(8) + u32(0) + u32((dtype << 16) | places) + u32(flags) + u32(0))
        s.operand(v)
        env = surroundings(context=k % 3 == 0, options=k % 3 != 2, locale=k % 5, iso=k == 17,
                           zone=[0, 4, -8][k % 3])
        seeds.append(env + s.encode() + u8(0) + value(v) + u8(1) + u8(0) + u8(1) + u8(0))
    return seeds

def text_seeds():
    seeds = []
    for flags in (0, 2):
        s = Store().text_value("abc")
        fmt = len(s.items)
        s.text("<").code(0x105).text(">").end().tag(fmt, 9)
        seeds.append(surroundings(context=flags == 2) + s.encode() + u8(9) + u8(0) + u8(0) + u8(flags))
        s = Store().text_value("hello")
        fmt = len(s.items)
        s.code(0x100).code(0x10C).end().tag(fmt, 4)
        seeds.append(surroundings() + s.encode() + u8(4) + u8(0) + u8(0) + u8(flags))
    return seeds

def tags_seeds():
    seeds = []
    s = Store().code(Z).end().tag(0, 5).tag(1, 6).tag(0xFF, 7)
    for tag in (5, 6, 7, 8, 0xFF):
        seeds.append(surroundings(context=tag % 2 == 1) + s.encode() + u8(tag) + u8(0))
    return seeds

def values_seeds():
    seeds = []
    unions = [(4, b"\x00" * 6 + b"\xff\xff"), (5, b"\xff\xff" + b"\x00" * 6), (1, b"\xff" * 4),
              (16, b"\x00\x00\x00\x00\x01\x00\x00\x00"), (13, b"\x00\x00\x01\x00"),
              (18, struct.pack("<HH", (1 << 11) | (12 << 6) | 30, (100 << 4) | 1)),
              (8, bytes([0xC6, 0x10, 0, 0, 0, 0, 0, 0])), (6, bytes([0] * 7 + [0x80, 0xFF, 0x3F])),
              (15, struct.pack("<I", (191 << 6) | 0x10 | 2)), (9, b""), (12, b""), (19, b"")]
    for kind, b in unions:
        seeds.append(u8(0) + (b + b"\x00" * 16)[:16] + u8(0x149 - 0x13E) + u8(kind))
    s = Store().operand(42.5)
    seeds.append(u8(1) + s.encode() + u8(0))
    seeds.append(u8(2) + bytes([0x45, 0x15, 0, 0, 0, 0, 0, 0]) +
                 bytes([0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40]) + u32(0x2A0))
    for size, count, v in ((256, 15, 3.14159), (16, 20, 0.05), (1, 15, 2.0), (0, 5, 1.0), (8, -3, 1e300)):
        seeds.append(u8(3) + u8(0) + u16(size + 2) + u8(0x80) + u32(count) + value(v))
    return seeds

def counters_seeds():
    seeds = []
    for fn in range(7):
        for value_sel, kind, flags in ((0x80, 1, 4), (0x81, 3, 1), (0x82, 10, 6), (0x83, 19, 2),
                                       (0x84, 22, 3), (0x85, 2, 1), (0x86, 8, 0), (0x87, 30, 0)):
            v = [7, 888, 21, 15, 27, 703, 1, 0][value_sel - 0x80]
            seeds.append(u8(fn) + u8(0xFF) + u32(v) + u8(kind) + u8(flags) + u16(0x2D) +
                         u8(fn % 2) + u8(0) + u8(value_sel - 0x80) + b"IVX")
    return seeds

def calendar_seeds():
    seeds = []
    for anchor in range(10):
        seeds.append(u8(anchor) + u32(1000) + u8(1) + value(0.5 + anchor / 10) + u32(90000) +
                     u8(0) + u32((2 << 25) | (6 << 21) | (7 << 16) | (9 << 11) | (5 << 5) | 3) +
                     u8(0x40) + u16(0x100 + 7) + u8(0) + u8(3) + u8(0) + u16(110))
    return seeds

def iso_seeds():
    seeds = []
    for zone in (96, 100, 88, 118, 153):
        fields = b"".join(u8(0x40) + u16(x + 0x100) for x in (1982, 6, 7, 9, 5, 0))
        seeds.append(u8(zone) + fields + u8(0) + u8(2) + u8(1) + u8(0) + u16(1982) + u16(5) +
                     u16(6) + u16(0) + u16(23) + u16(30))
    return seeds

def strings_seeds():
    seeds = [u8(0) + u8(4) + b"\x01\x02\x03\x04\x05" + u8(3) + u8(0),
             u8(0) + u8(4) + b"\x09\x09\x09\x05\x01" + u8(2) + u8(1),
             u8(1) + u8(3) + b"\xA0\xA0\x05\x01" + u8(1) + u8(0),
             u8(2) + u8(3) + b"\x01\x02\x03" + u8(1) + b".",
             u8(3) + u8(3) + u8(5) + u16(0x2E) + b"\x01\x02\x03",
             u8(4) + u8(2) + u8(1) + b"\x0A\x0B" + b"\xE0\xE9",
             u8(5) + u8(0x3E) + u16(80), u8(5) + u8(0x3E) + u16(0), u8(5) + u8(0x3F) + u16(3)]
    return seeds

NOTATIONS = ["0", "0.00", "#,##0.00", "#,##0.00;(#,##0.00)", "0.00E+00", "##0.0E+0", "0%",
             "$#,##0.00", "General", "# ?/?", "# ??/??", "# ?/16", "0 ??/50", "?/7",
             "# ?????/99999", "d mmm yyyy", "dddd, mmmm d, yyyy",
             "h:mm:ss AM/PM", "[h]:mm", "[mm]:ss", "hh:mm", "yy-m-d", "\"kg\" 0", "0 \"kg\"", "@",
             "0;-0;\"zero\";@", "[<0]\"neg \"0;0", "[Red]0.00", "*-0", "_(0_)", "\\$0", "0.0??",
             "[>=100]0;0.0", "mmmmm", "[$-409]d/m/yy", "\"unclosed", "0.00.00", "[h", "ss.00",
             "[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", "#,##0,;(#,##0,)", "0,x", "0 ,,", "0.0,0",
             "[<-4]\\A0", "[<>-5]\\A0;\\B0", "[>=100]\"A\"0;[<=-100]\"B\"0", "\"n/a\"", "x.0",
             "yyy aaa sss hhh", "s:m", "@@", "0;0;0;General", "[color 3]0", "#\\:#=/=0", "0.0E+0"]

# ---- the command's parsing (fuzz_cli.cpp): parser, setting, text ------------
CLI_NUMBER, CLI_INTEGER, CLI_CIVIL, CLI_ZONE, CLI_HEX, CLI_QUOTED, CLI_LINES, CLI_OPTIONS, CLI_VALUE = range(9)

def cli(parser, setting, text):
    return u8(parser) + u8(setting) + (text if isinstance(text, bytes) else text.encode())

def cli_seeds():
    seeds = []
    for text in ["1234.5", "-1.5e3", "+2", "inf", "-nan", " 0.1 ", "1e400", "4.9e-324", "0x10", "1.5.2", ""]:
        seeds.append(cli(CLI_NUMBER, 0, text))
    for setting, text in [(0, "-2147483648"), (1, "0xFFFFFFFF"), (2, "31"), (3, "-2415020"),
                          (0, "4611686018427387905"), (1, "+-5")]:
        seeds.append(cli(CLI_INTEGER, setting, text))
    for setting, text in [(0, "2024-03-01"), (0, "2024-02-30"), (1, "1900-02-29"), (0, "1900-02-29"),
                          (0, "2024-03-01T13:30"), (1, "2024-03-01 13:30:15.25"), (0, "13:30:15.5e3"),
                          (0, "24:00:00"), (0, " 2024-03-01"), (0, "0000-01-01"), (1, "9999-12-31T23:59:59.999")]:
        seeds.append(cli(CLI_CIVIL, setting, text))
    for text in ["+01:00", "-05:30", "Z", "+23:45", "+01:10", "+24:00"]:
        seeds.append(cli(CLI_ZONE, 0, text))
    for text in ["45 15 00 00", "0x4515", "45:15_00", "4", "zz"]:
        seeds.append(cli(CLI_HEX, 0, text))
    for text in [b"abc", b"a\nb\r\tc", b"it's \\", b"\x1b[2J\xff\xfe", b"\xe2\x80\xae" + b"x" * 70,
                 b"\xc2\x85\xed\xa0\x80\xf0\x9f\x98\x80"]:
        seeds.append(cli(CLI_QUOTED, 0, text))
    for setting, text in [(0x00, "1\n2.5\r\n\nx"), (0x35, "a\nbb\r\n\nccc"), (0x8F, "12345678\n123456789\n1"),
                          (0x81, "x" * 40 + "\r\r\n"), (0x77, "\n\n\n")]:
        seeds.append(cli(CLI_LINES, setting, text))
    for words in [["--date-system", "1904", "--tz", "+01:00", "2024-03-01"], ["--locale=de-DE", "--iso", "13:30"],
                  ["--weekday", "long", "--day", "--order", "year,month,day,time", "--", "-1"],
                  ["--month", "bogus"], ["--tz"], ["-x"], ["--iso=1"]]:
        seeds.append(cli(CLI_OPTIONS, 0, "\0".join(words)))
    for setting, text in [(0, "45352"), (0, "1900-02-29"), (1, "1900-02-29"), (2, "2024-03-01T12:00"),
                          (0, "2023-02-29"), (1, "abc")]:
        seeds.append(cli(CLI_VALUE, setting, text))
    return seeds

LOCALE_TAGS = ["en-US", "de-CH", "fr-FR", "ar-EG-u-nu-latn", "zh-Hant-TW", "ko-KR", "ta-IN", "sr-Latn-RS",
               "es-419", "de_DE", "de", "xx-YY", "en-ZZ", "und", "de--DE", "en-US-u-ca-buddhist-nu-thai",
               "en-US-x-" + "a" * 120, "\u00e9t\u00e9", "ja-JP-u-"]

def write(target, seeds):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    # Only the seeds this script wrote (seed- and 16 hex digits) are replaced;
    # seeds placed by hand under names of their own stay.
    for name in os.listdir(folder):
        if re.fullmatch(r"seed-[0-9a-f]{16}", name):
            os.remove(os.path.join(folder, name))
    for seed in seeds:
        digest = hashlib.sha1(seed).hexdigest()[:16]
        with open(os.path.join(folder, "seed-" + digest), "wb") as f:
            f.write(seed)

def main():
    write("number", number_seeds())
    write("datetime", datetime_seeds())
    write("number35", number35_seeds())
    write("text", text_seeds())
    write("tags", tags_seeds())
    write("values", values_seeds())
    write("counters", counters_seeds())
    write("calendar", calendar_seeds())
    write("iso", iso_seeds())
    write("strings", strings_seeds())
    write("notation", [n.encode() for n in NOTATIONS])
    write("cli", cli_seeds())
    write("locales", [t.encode() for t in LOCALE_TAGS])
    return 0

if __name__ == "__main__":
    sys.exit(main())
