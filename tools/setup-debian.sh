#!/usr/bin/env bash
# Installs the Debian packages a job needs, by group; this is the one place
# that lists them. Packages already installed are left alone, and nothing is
# fetched when every package of the groups is there. Runs apt-get through sudo
# when not run as root.
#
#   bash tools/setup-debian.sh GROUP...        install what is missing
#   bash tools/setup-debian.sh --list GROUP... print the groups' packages
#   bash tools/setup-debian.sh --missing GROUP... print the missing ones
#
# Groups: see GROUP_PACKAGES below (`--list` with no group names them all).
set -euo pipefail

# GROUP -> its packages. A group needs the packages of the groups it names
# with a leading '+'.
declare -A GROUP_PACKAGES=(
    # Build the library, the stand-ins (their locale data comes from ICU),
    # the command with its workbook reader (ZIP and XML; OLE2 compound
    # documents for .xls), its page server (cpp-httplib, nlohmann-json) and
    # the example.
    [main]="g++ cmake make pkg-config libicu-dev libzip-dev libisal-dev libexpat1-dev libgsf-1-dev libcpp-httplib-dev nlohmann-json3-dev"
    # The test suites (GoogleTest).
    [tests]="+main libgtest-dev"
    # The benchmarks and their peers ({fmt}, ICU, valgrind's callgrind, the
    # en_US.UTF-8 locale of the grouping peers).
    [bench]="+main libbenchmark-dev libfmt-dev libicu-dev valgrind python3 util-linux locales"
    # The Debian package: cpack's dependency scan and the man page.
    [package]="+main dpkg-dev help2man"
    # The fuzz targets and clang sanitizer builds.
    [fuzz]="+main clang libclang-rt-dev"
    # The layout check of the library's own folders.
    [format]="clang-format"
    # The 32-bit build, its GoogleTest (built from source) and ICU.
    [m32]="+main g++-multilib googletest libicu-dev:i386"
    # The page of qtxfmt serve in a real browser: headless Chromium driven by
    # Selenium under pytest.
    [web]="+main chromium chromium-driver python3-selenium python3-pytest"
    # The workbook reader (ZIP and XML; OLE2 compound documents and the code
    # pages of .xls through libgsf and ICU).
    [sheet]="+main libzip-dev libisal-dev libexpat1-dev libgsf-1-dev libicu-dev"
    # Locale data.
    [icu]="+main libicu-dev"
    # The Python package: Debian's interpreter, pybind11, pip and setuptools,
    # the workbook reader it binds, pandas for read_excel, and what its tests
    # use (NumPy, Dask, openpyxl for generated workbooks).
    [python]="+main +sheet python3-dev python3-pybind11 pybind11-dev python3-pip python3-setuptools python3-venv python3-pytest python3-numpy python3-pandas python3-dask python3-distributed python3-openpyxl"
)

usage() {
    echo "usage: setup-debian.sh [--list|--missing] GROUP..." >&2
    echo "groups: $(printf '%s\n' "${!GROUP_PACKAGES[@]}" | sort | tr '\n' ' ')" >&2
    exit 2
}

# packages_of GROUP: the group's packages and those of the groups it names.
packages_of() {
    local entry
    for entry in ${GROUP_PACKAGES[$1]}; do
        if [[ $entry == +* ]]; then
            packages_of "${entry#+}"
        else
            echo "$entry"
        fi
    done
}

# installed PACKAGE: true when it is installed; a name without :ARCH means the
# machine's own architecture (or none, for packages of all architectures).
installed() {
    local native
    native=$(dpkg --print-architecture)
    dpkg-query -W -f='${binary:Package} ${db:Status-Status}\n' "$1" 2>/dev/null |
        awk -v name="$1" -v own="$1:$native" '($1 == name || $1 == own) && $2 == "installed" { found = 1 }
            END { exit !found }'
}

main() {
    local mode=install
    case ${1:-} in
    --list) mode=list; shift ;;
    --missing) mode=missing; shift ;;
    -h | --help | "") usage ;;
    esac
    if [[ $mode == list && $# -eq 0 ]]; then
        set -- "${!GROUP_PACKAGES[@]}"
    fi
    (($#)) || usage

    local group packages=()
    for group in "$@"; do
        [[ -n ${GROUP_PACKAGES[$group]+set} ]] || {
            echo "setup-debian.sh: unknown group '$group'" >&2
            usage
        }
    done
    for group in "$@"; do
        mapfile -t -O "${#packages[@]}" packages < <(packages_of "$group")
    done
    mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
    if [[ $mode == list ]]; then
        printf '%s\n' "${packages[@]}"
        return
    fi

    local package missing=()
    for package in "${packages[@]}"; do
        installed "$package" || missing+=("$package")
    done
    if [[ $mode == missing ]]; then
        ((${#missing[@]} == 0)) || printf '%s\n' "${missing[@]}"
        return
    fi
    if ((${#missing[@]} == 0)); then
        echo "setup-debian.sh: all packages of $* are installed"
        return
    fi

    local sudo=()
    if (($(id -u) != 0)); then
        command -v sudo >/dev/null || {
            echo "setup-debian.sh: not root and no sudo: install ${missing[*]} as root" >&2
            exit 1
        }
        sudo=(sudo)
    fi
    echo "setup-debian.sh: installing ${missing[*]}"
    # Packages of another architecture (NAME:ARCH) need it known to dpkg.
    local arch
    for package in "${missing[@]}"; do
        [[ $package == *:* ]] || continue
        arch=${package##*:}
        if [[ $arch != "$(dpkg --print-architecture)" ]] &&
            ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
            "${sudo[@]}" dpkg --add-architecture "$arch"
        fi
    done
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
}

main "$@"
