#!/usr/bin/python3
"""Makes the other kinds of the test workbooks, and two peers' text of each.

Run after make_workbooks.py, with LibreOffice (libreoffice-calc-nogui) and
SheetJS (the npm package xlsx, installed in a folder outside the
repository, named by SHEETJS_DIR):

    mkdir -p /tmp/sheetjs && npm install --prefix /tmp/sheetjs xlsx@0.18.5
    SHEETJS_DIR=/tmp/sheetjs /usr/bin/python3 tests/sheet/make_kinds.py

Writes tests/sheet/workbooks/kinds/: LibreOffice's .ods, .fods (one) and
.xls (BIFF8) of formats, types, formulas and dates1904, and SheetJS's BIFF5
.xls of formats, types and dates1904 (NAME.biff5.xls: LibreOffice no longer
writes BIFF5); and kinds/references/FILE-SHEET.lo.csv and .sheetjs.csv, the
text LibreOffice (its "as shown" CSV export) and SheetJS (sheet_to_csv of
its formatted text) give for each sheet of each file. The outputs are
committed, so the tests need neither peer.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

from soffice import CSV_FILTER, run_soffice

HERE = os.path.dirname(os.path.abspath(__file__))
BOOKS = os.path.join(HERE, "workbooks")
KINDS = os.path.join(BOOKS, "kinds")
REFERENCES = os.path.join(KINDS, "references")
CONVERTED = ["formats", "types", "formulas", "dates1904"]
BIFF5 = ["formats", "types", "dates1904"]

# SheetJS: write BIFF5, or print each sheet's CSV between marker lines.
SHEETJS = r"""
const XLSX = require(process.env.SHEETJS_DIR + "/node_modules/xlsx");
const [mode, source, target] = process.argv.slice(1);
if (mode === "biff5") {
  XLSX.writeFile(XLSX.readFile(source, {cellNF: true}), target, {bookType: "biff5"});
} else {
  const book = XLSX.readFile(source);
  for (const name of book.SheetNames) {
    const csv = XLSX.utils.sheet_to_csv(book.Sheets[name], {blankrows: true});
    process.stdout.write("\u0000" + name + "\u0000" + csv + "\n");
  }
}
"""


def sheetjs(*args):
    return subprocess.run(["node", "-e", SHEETJS, "--", *args], check=True,
                          capture_output=True, env=dict(os.environ), timeout=300).stdout


def main():
    if not os.environ.get("SHEETJS_DIR"):
        sys.exit("set SHEETJS_DIR to a folder with SheetJS installed (npm install xlsx)")
    os.makedirs(REFERENCES, exist_ok=True)
    for old in glob.glob(os.path.join(KINDS, "*.*")) + glob.glob(os.path.join(REFERENCES, "*")):
        os.remove(old)
    profile = tempfile.mkdtemp(prefix="qtxfmt-soffice-")
    scratch = tempfile.mkdtemp(prefix="qtxfmt-kinds-")
    try:
        for name in CONVERTED:
            for kind in ["ods", "fods", "xls"]:
                if kind == "fods" and name != "types":
                    continue  # one flat document is enough (they are large)
                run_soffice(["--convert-to", kind, "--outdir", scratch,
                             os.path.join(BOOKS, name + ".xlsx")], profile)
                shutil.move(os.path.join(scratch, name + "." + kind),
                            os.path.join(KINDS, name + "." + kind))
        for name in BIFF5:
            sheetjs("biff5", os.path.join(BOOKS, name + ".xlsx"),
                    os.path.join(KINDS, name + ".biff5.xls"))
        for path in sorted(glob.glob(os.path.join(KINDS, "*.*"))):
            file = os.path.basename(path)
            # LibreOffice's CSV names its files after the book, one a sheet.
            out = tempfile.mkdtemp(dir=scratch)
            copy = os.path.join(out, "book" + os.path.splitext(file)[1])
            shutil.copy(path, copy)
            run_soffice(["--convert-to", CSV_FILTER, "--outdir", out, copy], profile)
            for csv in glob.glob(os.path.join(out, "book-*.csv")):
                sheet = os.path.basename(csv)[len("book-"):-len(".csv")]
                shutil.move(csv, os.path.join(REFERENCES, f"{file}-{sheet}.lo.csv"))
            pieces = sheetjs("csv", path).decode("utf-8").split("\0")
            for sheet, csv in zip(pieces[1::2], pieces[2::2]):
                with open(os.path.join(REFERENCES, f"{file}-{sheet}.sheetjs.csv"), "w",
                          encoding="utf-8", newline="") as text:
                    text.write(csv[:-1])
    finally:
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)
    print("\n".join(sorted(os.listdir(REFERENCES))))


if __name__ == "__main__":
    main()
