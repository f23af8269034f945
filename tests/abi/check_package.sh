#!/usr/bin/env bash
# Builds the Debian package of a build with cpack, checks what it holds,
# unpacks it into a throwaway root with dpkg-deb -x and runs the command from
# there, with no LD_LIBRARY_PATH.
#   check_package.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$2

rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
debs=("$work"/qtxfmt_*.deb)
[[ -f ${debs[0]} && ${#debs[@]} == 1 ]] || {
  echo "cpack wrote no single qtxfmt_*.deb:" "$work"/*.deb
  exit 1
}
deb=${debs[0]}
echo "== $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
missing=0
for member in /usr/bin/qtxfmt /usr/lib/libqtxfmt.so.0 /usr/lib/libqtxch.so.0 \
  /usr/lib/libqtxut.so.0 /usr/lib/libqtxda.so.0 /usr/include/qtxfmt.h \
  /usr/include/qtxch_store.h /usr/include/qtxut_host.h /usr/include/qtxda_options.h \
  /usr/lib/cmake/qtxfmt/qtxfmtConfig.cmake /usr/lib/pkgconfig/qtxfmt.pc \
  /usr/share/man/man1/qtxfmt.1; do
  grep -qx -- "$member" "$work/contents" || {
    echo "missing from the package: $member"
    missing=1
  }
done
((missing == 0)) || exit 1
for field in Package Version Architecture Maintainer Description; do
  value=$(dpkg-deb -f "$deb" "$field")
  [[ -n $value ]] || {
    echo "the package has no $field field"
    exit 1
  }
done

root=$work/root
dpkg-deb -x "$deb" "$root"
out=$(env -u LD_LIBRARY_PATH "$root/usr/bin/qtxfmt" number '#,##0.00' 1234.5)
[[ $out == 1,234.50 ]] || {
  echo "the unpacked qtxfmt printed '$out', expected 1,234.50"
  exit 1
}
grep -q '^\.SH' "$root/usr/share/man/man1/qtxfmt.1" || {
  echo "the man page has no sections"
  exit 1
}
echo "unpacked into $root; qtxfmt number '#,##0.00' 1234.5 printed $out"
