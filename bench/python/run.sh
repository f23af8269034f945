#!/usr/bin/env bash
# Benchmarks of the Python package: installs it (as .ci/run does, into a
# virtual environment over Debian's packages), runs format_many.py pinned to
# one core (and its threads=None line unpinned) and dask_convert.py, and
# writes bench/python/RESULTS.md; the section "## Python package" of
# bench/RESULTS.md is replaced by it (compare.sh appends it too).
#
#   bash bench/python/run.sh
#
# Settings (environment): BUILD_DIR (default build-bench-python), CORE (the
# core to pin to, default 1), COUNT (values, default 1000000), BOOKS
# (workbooks, default 200).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-python}
CORE=${CORE:-1}
COUNT=${COUNT:-1000000}
BOOKS=${BOOKS:-200}
OUT=$ROOT/bench/python/RESULTS.md

say() { echo "run.sh: $*" >&2; }

say "building the command and installing the package into $BUILD_DIR/venv"
cmake -S "$ROOT" -B "$BUILD_DIR/cmake" -DCMAKE_BUILD_TYPE=Release -DQTXFMT_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR/cmake" -j"$(nproc)" --target qtxfmt_cli >/dev/null
[[ -x $BUILD_DIR/venv/bin/python ]] || /usr/bin/python3 -m venv --system-site-packages "$BUILD_DIR/venv"
"$BUILD_DIR/venv/bin/python" -m pip install --no-build-isolation --no-index "$ROOT/python" \
    >"$BUILD_DIR/pip.log" 2>&1
PY=$BUILD_DIR/venv/bin/python
CLI=$BUILD_DIR/cmake/cli/qtxfmt
cd "$BUILD_DIR"

say "format_many on $COUNT floats, pinned to core $CORE"
single=$(taskset -c "$CORE" "$PY" "$ROOT/bench/python/format_many.py" "$CLI" "$COUNT")
say "format_many, threads=None, unpinned"
load=$(cut -d' ' -f1 /proc/loadavg)
threads=$("$PY" "$ROOT/bench/python/format_many.py" "$CLI" "$COUNT" --threads-only)
say "Dask conversion of $BOOKS workbooks"
dask=$("$PY" "$ROOT/bench/python/dask_convert.py" "$BUILD_DIR/books" "$BOOKS" 2>/dev/null)

{
    echo "## Python package"
    echo
    echo "\`bash bench/python/run.sh\`, $(date -u +%Y-%m-%d), $(nproc) cores."
    echo
    echo "### format_many (#,##0.00) against Python's format and the command"
    echo
    echo "Pinned to core $CORE (best of 5; the command's time includes its start and"
    echo "reading the values as text; instructions as callgrind counts them):"
    echo
    echo "$single"
    echo
    echo "Unpinned, on as many threads as there are cores (load average $load as it ran;"
    echo "the figure needs free cores):"
    echo
    echo "$threads"
    echo
    echo "### Dask: a folder of workbooks to CSV"
    echo
    echo "$dask"
} >"$OUT"

# Replace (or add) the section in bench/RESULTS.md.
"$PY" - "$ROOT/bench/RESULTS.md" "$OUT" <<'PYEOF'
import re, sys
results, section = sys.argv[1], open(sys.argv[2]).read().rstrip("\n") + "\n"
text = open(results).read() if __import__("os").path.exists(results) else "# Benchmark results\n"
pattern = re.compile(r"^## Python package\n.*?(?=^## (?!#)|\Z)", re.S | re.M)
if pattern.search(text):
    text = pattern.sub(lambda m: section + "\n", text, count=1)
else:
    text = text.rstrip("\n") + "\n\n" + section
open(results, "w").write(text.rstrip("\n") + "\n")
PYEOF
cat "$OUT"
