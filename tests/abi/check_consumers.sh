#!/usr/bin/env bash
# Installs the build into a fresh prefix, then builds and runs two consumers:
# one with find_package(qtxfmt), one with pkg-config --cflags --libs qtxfmt.
# With "command", also runs the installed qtxfmt command from that prefix,
# which the loader does not search, with no LD_LIBRARY_PATH.
#   check_consumers.sh BUILD_DIR WORK_DIR C_COMPILER [command]
set -euo pipefail
build=$1
work=$2
cc=$3
with_command=${4:-}
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

echo "== find_package(qtxfmt)"
cmake -S "$here/consumer" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" >"$work/cmake-consumer.log"
cmake --build "$work/cmake-consumer" >>"$work/cmake-consumer.log"
"$work/cmake-consumer/consumer"

echo "== pkg-config qtxfmt"
pcdir=$(dirname "$(find "$prefix" -name qtxfmt.pc | head -n 1)")
flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs qtxfmt)
libdir=$(PKG_CONFIG_PATH=$pcdir pkg-config --variable=libdir qtxfmt)
# CFLAGS from the environment (e.g. -m32) apply as they do to the CMake consumer.
# shellcheck disable=SC2086
"$cc" -std=c99 ${CFLAGS:-} -Wall -Wextra -Werror "$here/consumer/consumer.c" $flags -o "$work/pc-consumer"
LD_LIBRARY_PATH=$libdir "$work/pc-consumer"

if [[ $with_command == command ]]; then
  echo "== installed qtxfmt command"
  out=$(env -u LD_LIBRARY_PATH "$prefix/bin/qtxfmt" number '#,##0.00' 1234.5)
  [[ $out == 1,234.50 ]] || {
    echo "installed qtxfmt printed '$out', expected 1,234.50"
    exit 1
  }
  echo "$out"
fi
