#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them pinned to one core with
# repetitions, and writes bench/RESULTS.md: ns per call of our formatters
# and their peers with the ratios, the same in instructions per call from
# callgrind, the scale benchmarks, and the qtxfmt command over a million
# values. Installs the peers' Debian packages when they are missing.
#
#   bench/compare.sh            (from anywhere in the repository)
#
# Settings (environment): BUILD_DIR (default build-bench), CORE (the core to
# pin to, default 1), REPETITIONS (default 5), MIN_TIME (seconds per
# repetition, default 0.2), CALLS (calls callgrind counts per case, default
# 4096), OUT (default bench/RESULTS.md).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench}
CORE=${CORE:-1}
REPETITIONS=${REPETITIONS:-5}
MIN_TIME=${MIN_TIME:-0.2}
CALLS=${CALLS:-4096}
OUT=${OUT:-$ROOT/bench/RESULTS.md}
COMMAND="bench/compare.sh${*:+ $*}"

say() { echo "compare.sh: $*" >&2; }

install_missing() {
    local missing=()
    for p in cmake g++ libbenchmark-dev libfmt-dev libicu-dev valgrind python3 util-linux; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    say "installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

build() {
    say "building in $BUILD_DIR (Release)"
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQTXFMT_BUILD_BENCH=ON \
        -DQTXFMT_BUILD_TOOLS=ON -DQTXFMT_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target qtxfmt_bench qtxfmt_cli >/dev/null
}

# Time per call: every case and the slot and condition scales on one core;
# the thread scale on as many cores as it has threads.
run_timings() {
    say "timing on core $CORE, $REPETITIONS repetitions"
    taskset -c "$CORE" "$BENCH" --benchmark_filter='-scale threads' \
        --benchmark_repetitions="$REPETITIONS" --benchmark_min_time="$MIN_TIME" \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$WORK/times.json" --benchmark_out_format=json >/dev/null
    say "thread scale"
    LOAD=$(cut -d' ' -f1-3 /proc/loadavg)
    "$BENCH" --benchmark_filter='scale threads' \
        --benchmark_repetitions="$REPETITIONS" --benchmark_min_time="$MIN_TIME" \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$WORK/threads.json" --benchmark_out_format=json >/dev/null
}

# Instructions per call: each case under callgrind, counting only the calls
# after the warm-up. Counts do not depend on the load, so cases run at once.
count_one() {
    local name=$1 file
    file="$WORK/cg.$(echo "$name" | md5sum | cut -c1-12)"
    valgrind --tool=callgrind --callgrind-out-file="$file" --collect-atstart=no \
        --toggle-collect=qtxbench_measured_calls "$BENCH" --count "$name" --calls "$CALLS" \
        >/dev/null 2>&1
    local total
    total=$(awk '/^(summary|totals):/ {print $2; exit}' "$file")
    printf '%s\t%s\t%s\n' "$name" "$total" "$CALLS"
}

run_counts() {
    say "callgrind, $CALLS calls per case"
    export -f count_one
    export BENCH WORK CALLS
    "$BENCH" --list >"$WORK/names"
    : >"$WORK/counts.unordered"
    tr '\n' '\0' <"$WORK/names" |
        xargs -0 -P "$(nproc)" -I{} bash -c 'count_one "$1"' _ {} >>"$WORK/counts.unordered"
    # Back in the order of --list, so the table follows the cases.
    awk -F'\t' 'NR == FNR { line[$1] = $0; next } $0 in line { print line[$0] }' \
        "$WORK/counts.unordered" "$WORK/names" >"$WORK/counts"
}

# The qtxfmt command over a million values from standard input, on one core.
run_command() {
    say "qtxfmt number over a million values"
    awk 'BEGIN { srand(7); for (i = 0; i < 1000000; i++) {
             v = exp(log(10) * (18 * rand() - 6)); if (rand() < 0.5) v = -v;
             printf "%.6g\n", v } }' >"$WORK/values"
    local start end
    start=$(date +%s.%N)
    taskset -c "$CORE" "$CLI" number '#,##0.00' <"$WORK/values" >"$WORK/formatted"
    end=$(date +%s.%N)
    COMMAND_SECONDS=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }')
    COMMAND_LINES=$(wc -l <"$WORK/formatted")
}

write_results() {
    local cpu
    cpu=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)
    {
        echo "# Benchmark results"
        echo
        echo "Produced by \`$COMMAND\` on $(date -u '+%Y-%m-%d %H:%M UTC'), commit"
        echo "$(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo unknown), $cpu, $(nproc) cores."
        echo "Release build (g++ $(g++ -dumpfullversion)); every case formats the same fixed inputs"
        echo "(bench/inputs.cpp): about a thousand doubles of magnitudes 1E-6 to 1E12, both signs"
        echo "(full precision, cents, whole numbers, three decimals), or date serials 1900..2100."
        echo "Our figures include the cache look-up of the compiled format and the option read of"
        echo "each call, and write 16-bit text; the C peers write 8-bit text, ICU 16-bit."
        echo "\`qtxfmt / peer\` below 1 means we are faster."
        echo
        echo "## Time per call (ns, median of $REPETITIONS, pinned to core $CORE)"
        echo
        python3 "$ROOT/bench/table.py" ns "$WORK/times.json"
        echo
        echo "## Instructions per call (callgrind, $CALLS calls after a warm-up)"
        echo
        python3 "$ROOT/bench/table.py" instructions "$WORK/counts"
        echo
        echo "## Scale: slots and conditions (ns per call, \`0.00\` and literal text; conditions that never hold)"
        echo
        python3 "$ROOT/bench/table.py" scale "$WORK/times.json"
        echo
        echo "## Scale: threads sharing one cache and one store (\`#,##0.00\`, unpinned)"
        echo
        echo "Load average when it ran: $LOAD on $(nproc) cores (the figures need free cores)."
        echo
        python3 "$ROOT/bench/table.py" threads "$WORK/threads.json"
        echo
        echo "## Where the instructions go"
        echo
        echo "callgrind's top functions (exclusive instructions per call) of the cases with a goal."
        local goal
        for goal in '#,##0.00' 'General' 'yyyy-mm-dd hh:mm:ss' '# ??/??'; do
            local file
            file="$WORK/cg.$(echo "$goal | qtxfmt" | md5sum | cut -c1-12)"
            [ -f "$file" ] || continue
            callgrind_annotate --auto=no "$file" >"$file.txt" 2>/dev/null || continue
            echo
            echo "### \`$goal\`"
            echo
            python3 "$ROOT/bench/table.py" profile "$file.txt" "$CALLS"
        done
        echo
        echo "## The qtxfmt command"
        echo
        echo "\`qtxfmt number '#,##0.00' < values\` with $COMMAND_LINES values (awk-generated,"
        echo "magnitudes 1E-6 to 1E12, both signs), pinned to core $CORE: $COMMAND_SECONDS s."
        if [ -f "$ROOT/bench/notes.md" ]; then
            echo
            cat "$ROOT/bench/notes.md"
        fi
    } >"$OUT"
}

install_missing
build
BENCH=$BUILD_DIR/bench/qtxfmt_bench
CLI=$BUILD_DIR/tools/cli/qtxfmt
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
run_timings
run_counts
run_command
write_results
cat "$OUT"
