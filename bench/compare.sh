#!/usr/bin/env bash
# Builds the benchmarks in Release and writes bench/RESULTS.md: for every
# case on both number input sets (typical, full precision), the time ratios
# of qtxfmt and its peers taken interleaved in rounds on one pinned core, the
# instructions per call from callgrind, the goals with where each stands now,
# the scale tables (slots on the shortcut and on the output pass, conditions,
# the cache, threads), where the instructions go, and the qtxfmt command over
# a million values. Installs the peers' Debian packages and generates the
# en_US.UTF-8 locale of the grouping peers when they are missing.
#
#   bench/compare.sh            (from anywhere in the repository)
#
# Settings (environment): BUILD_DIR (default build-bench), CORE (the core to
# pin to, default 1), ROUNDS (interleaved rounds per comparison, default
# 2001), BLOCK (calls per member and round, default 128), REPETITIONS and
# MIN_TIME (of the thread scale, default 5 and 0.2 s), CALLS (calls callgrind
# counts per case, default 4096), VALUES (values of the command runs, default
# 1000000), JOBS (build and callgrind jobs, default 8 or fewer cores), OUT
# (default bench/RESULTS.md).
set -euo pipefail

case "${1:-}" in
    "") ;;
    -h | --help)
        sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "compare.sh: no arguments, only settings in the environment (--help)" >&2
        exit 2
        ;;
esac

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench}
CORE=${CORE:-1}
ROUNDS=${ROUNDS:-2001}
BLOCK=${BLOCK:-128}
REPETITIONS=${REPETITIONS:-5}
MIN_TIME=${MIN_TIME:-0.2}
CALLS=${CALLS:-4096}
VALUES=${VALUES:-1000000}
NPROC=$(nproc)
JOBS=${JOBS:-$((NPROC < 8 ? NPROC : 8))}
GROUPING_LOCALE=en_US.UTF-8
OUT=${OUT:-$ROOT/bench/RESULTS.md}
COMMAND="bench/compare.sh"

say() { echo "compare.sh: $*" >&2; }

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

install_missing() {
    bash "$ROOT/tools/setup-debian.sh" bench >&2
}

# The grouping peers ({fmt} {:.2Lf}, snprintf %'.2f) group in this locale;
# without it they are skipped.
ensure_locale() {
    locale -a 2>/dev/null | grep -qix 'en_US.utf-\?8' && return
    say "generating the $GROUPING_LOCALE locale"
    $SUDO sed -i 's/^# *\(en_US.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^en_US.UTF-8 UTF-8' /etc/locale.gen || echo 'en_US.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
}

build() {
    say "building in $BUILD_DIR (Release)"
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQTXFMT_BUILD_BENCH=ON \
        -DQTXFMT_BUILD_TOOLS=ON -DQTXFMT_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD_DIR" -j"$JOBS" --target qtxfmt_bench qtxfmt_cli >/dev/null
}

# Time ratios: every comparison interleaved in rounds on one core; then the
# thread scale on as many cores as it has threads.
run_timings() {
    say "interleaved rounds on core $CORE: $ROUNDS rounds of $BLOCK calls per member"
    taskset -c "$CORE" "$BENCH" --rounds "$ROUNDS" --block "$BLOCK" >"$WORK/rounds"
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

# The command's instructions per value, over $VALUES full-precision values.
count_command() {
    valgrind --tool=callgrind --callgrind-out-file="$WORK/cg.command" "$CLI" number '#,##0.00' \
        <"$WORK/values.full precision" >/dev/null 2>&1
    local total
    total=$(awk '/^(summary|totals):/ {print $2; exit}' "$WORK/cg.command")
    printf "%s\t%s\t%s\n" "qtxfmt number '#,##0.00', per value [full precision] | qtxfmt" \
        "$total" "$VALUES" >"$WORK/counts.command"
}

run_counts() {
    say "callgrind, $CALLS calls per case, and the command over $VALUES values"
    export -f count_one
    export BENCH WORK CALLS
    "$BENCH" --list >"$WORK/names"
    count_command &
    local command_pid=$!
    : >"$WORK/counts.unordered"
    tr '\n' '\0' <"$WORK/names" |
        xargs -0 -P "$JOBS" -I{} bash -c 'count_one "$1"' _ {} >>"$WORK/counts.unordered"
    wait "$command_pid"
    # Back in the order of --list, so the table follows the cases.
    awk -F'\t' 'NR == FNR { line[$1] = $0; next } $0 in line { print line[$0] }' \
        "$WORK/counts.unordered" "$WORK/names" >"$WORK/counts"
    cat "$WORK/counts.command" >>"$WORK/counts"
}

# The values the command reads: both input sets, drawn by the benchmark.
make_values() {
    local set
    for set in typical "full precision"; do
        "$BENCH" --values "$set" "$VALUES" >"$WORK/values.$set"
    done
}

# The qtxfmt command over each set of values from standard input, on one core.
run_command() {
    say "qtxfmt number over $VALUES values of each set"
    local set start end
    : >"$WORK/command"
    for set in typical "full precision"; do
        start=$(date +%s.%N)
        taskset -c "$CORE" "$CLI" number '#,##0.00' <"$WORK/values.$set" >"$WORK/formatted"
        end=$(date +%s.%N)
        printf '%s\t%s\t%s\n' "$set" "$(wc -l <"$WORK/formatted")" \
            "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }')" >>"$WORK/command"
    done
}

write_results() {
    local cpu
    cpu=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)
    {
        echo "# Benchmark results"
        echo
        echo "Produced by \`$COMMAND\` on $(date -u '+%Y-%m-%d %H:%M UTC'), commit"
        echo "$(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo unknown), $cpu, $(nproc) cores."
        echo "Release build (g++ $(g++ -dumpfullversion)). Every case formats the same fixed inputs"
        echo "(bench/inputs.cpp), one of two sets of about a thousand doubles: **typical** (magnitudes"
        echo "1E-6 to 1E12, both signs; a quarter each full precision, cents, whole numbers, three"
        echo "decimals) and **full precision** (±m·10^d, m uniform in [1, 10), d in -2..8, random"
        echo "sign), which reach none of the cheap digit tiers; dates are serials 1900..2100. Our"
        echo "figures include the cache look-up of the compiled format and the option reads of each"
        echo "call, and write 16-bit text; the C peers write 8-bit text, ICU 16-bit. The grouping"
        echo "peers of \`#,##0.00\` ({fmt} \`{:.2Lf}\`, \`snprintf %'.2f\`) write the same text in the"
        echo "$GROUPING_LOCALE locale; the others do not group and stand for the floor."
        echo "\`qtxfmt / peer\` below 1 means we are faster. Every figure includes what the harness"
        echo "itself costs per call (the case \`harness: an empty call\`, about 40 instructions)."
        echo
        echo "## Goals (instructions per call, full-precision inputs, cached format built item by item)"
        echo
        python3 "$ROOT/bench/table.py" goals "$WORK/counts"
        echo
        echo "## Time ratios (interleaved: $ROUNDS rounds of $BLOCK calls per member, core $CORE)"
        echo
        echo "Each round times one block of every member of a comparison on the same inputs, in"
        echo "turn; the figure is the median over the rounds of qtxfmt's time over the peer's, with"
        echo "the middle half of the rounds' ratios beside it."
        echo
        python3 "$ROOT/bench/table.py" times "$WORK/rounds"
        echo
        echo "## Instructions per call (callgrind, $CALLS calls after a warm-up)"
        echo
        python3 "$ROOT/bench/table.py" instructions "$WORK/counts"
        echo
        echo "## Scale: slots, conditions, the cache (full-precision inputs)"
        echo
        echo "Slots: \`0.00\` and literal text up to that many slots, on the shortcuts and on the"
        echo "output pass alone (generic); conditions that never hold; \`#,##0.00\` with the cache and"
        echo "compiled on every call. Instructions from callgrind, time from the interleaved rounds,"
        echo "both against the first member of the kind."
        echo
        python3 "$ROOT/bench/table.py" scale "$WORK/counts" "$WORK/rounds"
        echo
        echo "## Scale: threads sharing one cache and one store (\`#,##0.00\`, unpinned)"
        echo
        echo "Load average when it ran: $LOAD on $(nproc) cores (the figures need free cores)."
        echo
        python3 "$ROOT/bench/table.py" threads "$WORK/threads.json"
        echo
        echo "## Where the instructions go"
        echo
        echo "callgrind's top functions (exclusive instructions per call) of the goal cases."
        local goal
        for goal in '#,##0.00 items [full precision]' '0.00 items [full precision]' \
            'General [full precision]' 'yyyy-mm-dd hh:mm:ss items' '# ??/?? items [full precision]'; do
            local file
            file="$WORK/cg.$(echo "$goal | qtxfmt" | md5sum | cut -c1-12)"
            [ -f "$file" ] || continue
            callgrind_annotate --auto=no "$file" >"$file.txt" 2>/dev/null || continue
            echo
            echo "### \`$goal\`"
            echo
            python3 "$ROOT/bench/table.py" profile "$file.txt" "$CALLS"
        done
        if callgrind_annotate --auto=no "$WORK/cg.command" >"$WORK/cg.command.txt" 2>/dev/null; then
            echo
            echo "### \`qtxfmt number '#,##0.00'\`, per value of $VALUES"
            echo
            python3 "$ROOT/bench/table.py" profile "$WORK/cg.command.txt" "$VALUES" value
        fi
        echo
        echo "## The qtxfmt command"
        echo
        echo "\`qtxfmt number '#,##0.00' < values\`, $VALUES values a line each (shortest round-trip"
        echo "form, drawn by \`qtxfmt_bench --values\`), pinned to core $CORE:"
        echo
        echo "| values | lines written | seconds |"
        echo "|---|---:|---:|"
        awk -F'\t' '{ printf "| %s | %s | %s |\n", $1, $2, $3 }' "$WORK/command"
        if [ -f "$ROOT/bench/notes.md" ]; then
            echo
            cat "$ROOT/bench/notes.md"
        fi
        # The host stand-ins under load (cache sizes, store build), kept by hand
        # from qtxfmt_bench --benchmark_filter='^host' and callgrind.
        if [ -f "$ROOT/bench/host_results.md" ]; then
            echo
            cat "$ROOT/bench/host_results.md"
        fi
        # The Python package's figures, from their own script (bench/python/run.sh).
        if [ -f "$ROOT/bench/python/RESULTS.md" ]; then
            echo
            cat "$ROOT/bench/python/RESULTS.md"
        fi
        # The workbook reader's figures, from their own script (bench/sheet/run.sh).
        if [ -f "$ROOT/bench/sheet/RESULTS.md" ]; then
            echo
            echo "<!-- sheet benchmark: bench/sheet/run.sh -->"
            cat "$ROOT/bench/sheet/RESULTS.md"
            echo "<!-- end of sheet benchmark -->"
        fi
    } >"$OUT"
}

install_missing
ensure_locale
build
BENCH=$BUILD_DIR/bench/qtxfmt_bench
CLI=$BUILD_DIR/cli/qtxfmt
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
make_values
run_timings
run_command
run_counts
write_results
cat "$OUT"
