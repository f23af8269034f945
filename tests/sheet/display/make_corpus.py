#!/usr/bin/python3
"""Makes the display-rules workbook corpus and its reference texts: what
LibreOffice ("as shown" CSV export) and the SheetJS package (each cell's
formatted text) show for every cell.

Run with Debian's python3 (python3-openpyxl), LibreOffice
(libreoffice-calc-nogui) and node, with SheetJS installed OUTSIDE the
repository (npm install xlsx in a scratch folder):

    SHEETJS=/path/to/scratch/node_modules/xlsx /usr/bin/python3 tests/sheet/display/make_corpus.py

Writes tests/sheet/display/corpus.xlsx and, for each of its sheets (Codes,
General, Builtins), corpus-SHEET-libreoffice.csv and corpus-SHEET-sheetjs.csv; all are
committed, so the test needs none of the
tools. Each row of the sheet is one format code (column A, as text) applied
to the values of the header row.
"""

import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
BOOK = os.path.join(HERE, "corpus.xlsx")
CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"

# The rule areas of the display rules, and codes the stored-format rules show alike.
CODES = [
    # General, digits and padding
    "General", "0", "0.00", "#,##0", "#,##0.00", "0.##", "#.##", "#,###.00", "0.0?", "#.#0",
    "00.##", "?.??", "#,##0.0#", "0%", "0.0%", "#,##0,", "0.0,,\"M\"", "#,###", "#",
    # fractions
    "# ?/?", "# ??/??", "# ???/???", "??/??", "?/?", "# ?/2", "# ?/4", "# ?/8", "# ??/16",
    "# ?/10", "# ??/100",
    # scientific
    "0.00E+00", "0.0E+0", "##0.0E+0", "0.00E-00", "0E+00",
    # literals, spaces, fills, sections
    "0.0_;(0.0)", "#,##0_);(#,##0)", "#,##0.00_);[Red](#,##0.00)",
    '_("$"* #,##0.00_);_("$"* \\(#,##0.00\\);_("$"* "-"??_);_(@_)', "0\\ \"kg\"", "\"n=\"0",
    "[<=-25]General;[>=25]General;General", "[<0]\"neg\";[>0]\"pos\";\"zero\"",
    "[Color 10]0", "[Blue]0;[Red]-0", "0;-0;;@", "@", "\"x\"@",
    # dates
    "yyyy-mm-dd", "m/d/yyyy", "d-mmm-yy", "dddd", "ddd d mmm yyyy", "mmmm d, yyyy", "mmmmm",
    "yy", "d", "dd/mm/yyyy",
    # times
    "h:mm AM/PM", "h:mm:ss A/P", "hh:mm:ss", "h:m:s", "s", "[h]:mm", "[h]:mm:ss", "[mm]:ss",
    "[ss]", "[s]", "mm:ss.0", "hh:mm:ss.00", "[h]:mm:ss.000", "yyyy-mm-dd hh:mm:ss",
    # locales
    "#,##0.00 [$€-407]", "[$€-407] #,##0.00", "[$$-409]#,##0.00", "[$-409]m/d/yyyy",
    "[$Fr.-807] #,##0.00", "[$-407]dddd d. mmmm yyyy", "[$-40C]mmmm", "[$-F800]dddd, mmmm dd, yyyy",
    "[$-F400]h:mm:ss AM/PM",
]
VALUES = [0, 1, -1, 0.5, -0.25, 1234.5678, 1 / 3, 12.3, -1.2, 0.456, 45352.5625, 60, 0.7,
          1e-7, 123456789012, -25, 3.14159, "abc"]


# General numbers in full, as CSV writes them: where the fixed form ends.
GENERAL = [1 / 3, 2 / 3, 0.1 + 0.2, 1e-5, 1.5e-6, 1e-9, 1.2345e-10, 1e-12, 123456789012345,
           1234567890123456, 1e15, 1e16, 1.5e17, 1e20, 1.234567e25, -1 / 7, 100, 12345.678901234,
           99999999999.999, 1e100, 5e-324]


# Built-in ids a workbook may name without a numFmt record (East Asian dates
# and times), shown with a few dates and times.
BUILTIN_IDS = list(range(27, 37)) + list(range(50, 59))
BUILTIN_VALUES = [45352.5625, 45352.375, 0.75, 60]
SHEETS = ("Codes", "General", "Builtins")


def builtin_ids():
    """Renumbers the Builtins sheet's placeholder codes (0.0000N) to the ids
    and drops their numFmt records, as a workbook naming built-in ids does."""
    with zipfile.ZipFile(BOOK) as z:
        parts = {name: z.read(name) for name in z.namelist()}
    styles = parts["xl/styles.xml"].decode()
    for number, index in re.findall(r'<numFmt numFmtId="(\d+)" formatCode="0\.0000(\d+)"/>',
                                    styles):
        styles = styles.replace('<numFmt numFmtId="%s" formatCode="0.0000%s"/>' % (number, index),
                                "")
        styles = styles.replace('numFmtId="%s"' % number, 'numFmtId="%d"' % BUILTIN_IDS[int(index)])
    parts["xl/styles.xml"] = styles.encode()
    with zipfile.ZipFile(BOOK, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)


def make_book():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Codes"
    sheet.append(["code"] + [str(v) for v in VALUES])
    for code in CODES:
        sheet.append([code] + VALUES)
        for cell in sheet[sheet.max_row][1:]:
            cell.number_format = code
    general = book.create_sheet("General")
    general.append(["value", "General"])
    for value in GENERAL:
        general.append([repr(value), value])
    builtins = book.create_sheet("Builtins")
    builtins.append(["id"] + [str(v) for v in BUILTIN_VALUES])
    for index, number in enumerate(BUILTIN_IDS):
        builtins.append([str(number)] + BUILTIN_VALUES)
        for cell in builtins[builtins.max_row][1:]:
            cell.number_format = "0.0000%d" % index
    book.save(BOOK)
    builtin_ids()


def libreoffice_csv(out):
    work = tempfile.mkdtemp()
    try:
        profile = "file://" + os.path.join(work, "profile")
        env = dict(os.environ, LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
        subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                        "--convert-to", CSV_FILTER, "--outdir", work, BOOK],
                       check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for sheet in SHEETS:
            shutil.copyfile(os.path.join(work, "corpus-%s.csv" % sheet), out % sheet)
    finally:
        shutil.rmtree(work)


SHEETJS_SCRIPT = """
const XLSX = require(process.env.SHEETJS);
const book = XLSX.readFile(process.argv[1]);
const sheet = book.Sheets[book.SheetNames[Number(process.argv[2])]];
const range = XLSX.utils.decode_range(sheet['!ref']);
const rows = [];
for (let r = range.s.r; r <= range.e.r; ++r) {
  const row = [];
  for (let c = range.s.c; c <= range.e.c; ++c) {
    const cell = sheet[XLSX.utils.encode_cell({r, c})];
    row.push(cell ? (cell.w !== undefined ? cell.w : String(cell.v)) : '');
  }
  rows.push(row);
}
process.stdout.write(JSON.stringify(rows));
"""


def sheetjs_csv(out):
    if not os.environ.get("SHEETJS"):
        sys.exit("make_corpus.py: set SHEETJS to the xlsx package installed outside the repository")
    for index, sheet in enumerate(SHEETS):
        done = subprocess.run(["node", "-e", SHEETJS_SCRIPT, BOOK, str(index)], check=True,
                              capture_output=True, text=True)
        rows = json.loads(done.stdout)
        with open(out % sheet, "w", newline="", encoding="utf-8") as f:
            csv.writer(f, lineterminator="\n").writerows(rows)


def main():
    make_book()
    libreoffice_csv(os.path.join(HERE, "corpus-%s-libreoffice.csv"))
    sheetjs_csv(os.path.join(HERE, "corpus-%s-sheetjs.csv"))


if __name__ == "__main__":
    main()
