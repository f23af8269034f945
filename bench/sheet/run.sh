#!/usr/bin/env bash
# The sheet benchmark: qtxfmt sheet beside LibreOffice's headless CSV export
# and SheetJS (xlsx 0.18.5) on workbooks of 100,000 and 1,000,000 rows of ten
# mixed-format columns; cells per second and peak memory of each, into
# bench/sheet/RESULTS.md and its section of bench/RESULTS.md.
#
#   bash bench/sheet/run.sh [ROWS,ROWS...]     (default 100000,1000000)
#
# Needs LibreOffice (libreoffice-calc-nogui), node and npm. SheetJS is
# installed from the npm registry into a scratch folder outside the
# repository (SHEETJS_DIR, default ${TMPDIR:-/tmp}/qtxfmt-bench-sheetjs) and
# checked against its pinned integrity before it runs.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
COUNTS=${1:-100000,1000000}
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-sheet}
WORK=${WORK:-$HERE/data}
SHEETJS_DIR=${SHEETJS_DIR:-${TMPDIR:-/tmp}/qtxfmt-bench-sheetjs}
case "$SHEETJS_DIR" in
    "$ROOT" | "$ROOT"/*) echo "SHEETJS_DIR must lie outside the repository"; exit 1 ;;
esac
SHEETJS_INTEGRITY="sha512-dmg3LCjBPHZnQp5/F/+nnTa+miPJxUXB6vtk42YjBBKayDNagxGEeIdWApkYPOf3Z3pm3k62Knjzp7lMeTEtFQ=="

command -v soffice >/dev/null || { echo "soffice missing: apt-get install libreoffice-calc-nogui"; exit 1; }
command -v npm >/dev/null || { echo "npm missing"; exit 1; }

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQTXFMT_BUILD_TESTS=OFF \
    -DQTXFMT_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --target qtxfmt_cli qtxfmt_sheet_bench -j"$(nproc)" >/dev/null

if [[ ! -f "$SHEETJS_DIR/node_modules/xlsx/package.json" ]]; then
    mkdir -p "$SHEETJS_DIR"
    npm install --no-save --no-audit --no-fund --ignore-scripts --prefix "$SHEETJS_DIR" \
        xlsx@0.18.5 >/dev/null
fi
# The installed package must be the one whose integrity is pinned here.
grep -A2 '"node_modules/xlsx"' "$SHEETJS_DIR/node_modules/.package-lock.json" |
    grep -qF "$SHEETJS_INTEGRITY" || {
    echo "SheetJS in $SHEETJS_DIR/node_modules is not xlsx 0.18.5 with the pinned integrity"
    exit 1
}

mkdir -p "$WORK"
IFS=, read -r -a counts <<<"$COUNTS"
for count in "${counts[@]}"; do
    [[ -f "$WORK/book-$count.xlsx" ]] || python3 "$HERE/make_workbook.py" "$count" "$WORK/book-$count.xlsx"
done
# LibreOffice makes its profile on the first run: not inside a measurement.
python3 "$HERE/make_workbook.py" 10 "$WORK/warm-up.xlsx"
LANG=en_US.UTF-8 soffice -env:UserInstallation="file://$WORK/soffice-profile" --headless \
    --convert-to csv --outdir "$WORK/office" "$WORK/warm-up.xlsx" >/dev/null 2>&1 || true

table=$(SHEETJS_DIR="$SHEETJS_DIR" python3 "$HERE/measure.py" "$WORK" "$BUILD_DIR/cli/qtxfmt" "$COUNTS")

# One core against the floor: the first book, and the same saved as .ods and
# as .xls (Excel 97: its first 65,536 rows) by LibreOffice, through
# qtxfmt_sheet_bench (inflate or the stream read alone, parse or the records
# walked, reader; rounds). The .ods and .xls have tables of their own.
first=${counts[0]}
[[ -f "$WORK/book-$first.ods" ]] || LANG=en_US.UTF-8 soffice \
    -env:UserInstallation="file://$WORK/soffice-profile" --headless --convert-to ods \
    --outdir "$WORK" "$WORK/book-$first.xlsx" >/dev/null 2>&1 || true
[[ -f "$WORK/book-$first.xls" ]] || LANG=en_US.UTF-8 soffice \
    -env:UserInstallation="file://$WORK/soffice-profile" --headless \
    --convert-to 'xls:MS Excel 97' --outdir "$WORK" "$WORK/book-$first.xlsx" >/dev/null 2>&1 || true
floor=$("$BUILD_DIR/bench/qtxfmt_sheet_bench" "$WORK/book-$first.xlsx" 5)
for kind in ods xls; do
    [[ -f "$WORK/book-$first.$kind" ]] || continue
    floor+=$'\n\n'$("$BUILD_DIR/bench/qtxfmt_sheet_bench" "$WORK/book-$first.$kind" 3)
done
{
    echo "## Workbooks: qtxfmt sheet beside LibreOffice and SheetJS"
    echo
    echo "Produced by \`bash bench/sheet/run.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), commit"
    echo "$(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo unknown), $(nproc) cores, load average"
    echo "$(cut -d' ' -f1-3 /proc/loadavg) when it started. Each reader turns the first sheet of the same"
    echo "workbook (bench/sheet/make_workbook.py: an id, a shared string, #,##0.00 with a red"
    echo "negative section, 0.0%, d mmm yyyy, yyyy-mm-dd hh:mm, [h]:mm:ss, # ?/?, 0.00E+00 and a"
    echo "boolean per row) into CSV text as shown; one process per run, wall time, peak resident"
    echo "memory of the process and its children. qtxfmt's figure is the median of three runs, the"
    echo "peers run once; \"one thread\" is \`--threads 1\`."
    echo
    echo "$table"
    echo
    echo "### One core against inflating and parsing the sheet alone ($first rows)"
    echo
    echo "\`qtxfmt_sheet_bench\` (bench/sheet/one_core.cpp), one process, interleaved rounds, medians:"
    echo "the sheet's member inflated alone, inflated and parsed by expat with empty handlers,"
    echo "the reader on one thread and on all, each row appended to one CSV buffer. The .ods"
    echo "reader parses content.xml twice (the sheets when the book opens, then the rows): its"
    echo "parse is fed as the reader feeds expat and the opening is timed alone. The .xls"
    echo "workbook stream is read alone and walked record by record (the cell records' fixed"
    echo "fields decoded, nothing formatted)."
    echo
    echo "$floor"
    if [[ -f "$HERE/notes.md" ]]; then
        echo
        cat "$HERE/notes.md"
    fi
} >"$HERE/RESULTS.md"

# The section in bench/RESULTS.md, between its markers (added at the end once).
python3 - "$ROOT/bench/RESULTS.md" "$HERE/RESULTS.md" <<'PY'
import sys
target, section = sys.argv[1], open(sys.argv[2]).read().rstrip("\n")
begin, end = "<!-- sheet benchmark: bench/sheet/run.sh -->", "<!-- end of sheet benchmark -->"
text = open(target).read() if __import__("os").path.exists(target) else ""
block = begin + "\n" + section + "\n" + end
if begin in text and end in text:
    text = text[:text.index(begin)] + block + text[text.index(end) + len(end):]
else:
    text = text.rstrip("\n") + "\n\n" + block + "\n"
open(target, "w").write(text)
PY
cat "$HERE/RESULTS.md"
