#!/usr/bin/env bash
# Runs a fuzzing campaign on one target:  fuzz/run.sh TARGET SECONDS [libFuzzer options]
#   TARGET   number, number35, datetime, text, tags, values, counters, calendar,
#            iso, strings, notation, locales, cli (the fuzz_TARGET.cpp files here)
#   SECONDS  how long to fuzz
# Builds the libFuzzer targets with clang into build-fuzz/ (QTXFMT_FUZZ_BUILD
# overrides), starts from the committed seeds in fuzz/corpus/TARGET and keeps
# what it learns in build-fuzz/campaign/TARGET (the seeds are not changed).
# A finding is written to build-fuzz/campaign/TARGET-artifacts/; add it to
# fuzz/corpus/TARGET as a regression case once it is fixed. Other arguments
# go to libFuzzer (e.g. -jobs=4 -workers=4, -max_len=8192).
set -euo pipefail

if [[ $# -lt 2 ]]; then
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
target=$1
seconds=$2
shift 2

root=$(cd "$(dirname "$0")/.." && pwd)
build=${QTXFMT_FUZZ_BUILD:-$root/build-fuzz}
if [[ ! -f $root/fuzz/fuzz_$target.cpp ]]; then
  echo "no fuzz target '$target' (fuzz/fuzz_$target.cpp)" >&2
  exit 2
fi
if ! command -v clang++ >/dev/null; then
  echo "fuzzing needs clang++ (Debian: bash tools/setup-debian.sh fuzz)" >&2
  exit 2
fi

if [[ ! -f $build/CMakeCache.txt ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQTXFMT_BUILD_FUZZ=ON -DQTXFMT_BUILD_TESTS=OFF -DQTXFMT_BUILD_TOOLS=OFF >/dev/null
fi
cmake --build "$build" --target "fuzz_$target" -j"$(nproc)" >/dev/null

campaign=$build/campaign/$target
artifacts=$build/campaign/$target-artifacts
mkdir -p "$campaign" "$artifacts"
seeds=()
[[ -d $root/fuzz/corpus/$target ]] && seeds=("$root/fuzz/corpus/$target")

exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$campaign" "${seeds[@]}"
