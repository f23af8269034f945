#!/usr/bin/env bash
# tools/setup-debian.sh against stand-in dpkg-query, apt-get, sudo and id:
# what it installs, through which command, and that it fetches nothing when
# every package is there.
#   setup_debian_test.sh SCRIPT WORK_DIR
set -euo pipefail
script=$1
work=$2
rm -rf "$work"
mkdir -p "$work/bin"
log=$work/calls.log

# dpkg-query reports the packages listed in $work/installed as installed;
# dpkg knows one architecture.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
package=${!#}
grep -qx -- "$package" "$FAKE_INSTALLED" && echo "$package installed" || echo "$package not-installed"
STUB
cat >"$work/bin/dpkg" <<'STUB'
#!/usr/bin/env bash
[[ $1 == --print-architecture ]] && echo amd64
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$FAKE_LOG"
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/usr/bin/env bash
echo "sudo" >>"$FAKE_LOG"
exec "$@"
STUB
cat >"$work/bin/id" <<'STUB'
#!/usr/bin/env bash
echo "$FAKE_UID"
STUB
chmod +x "$work/bin/"*

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# run UID INSTALLED... -- ARGS...: runs the script; its calls land in $log.
run() {
    local uid=$1
    shift
    : >"$log"
    : >"$work/installed"
    while [[ $1 != -- ]]; do
        echo "$1" >>"$work/installed"
        shift
    done
    shift
    rc=0
    PATH="$work/bin:$PATH" FAKE_LOG=$log FAKE_INSTALLED=$work/installed FAKE_UID=$uid \
        bash "$script" "$@" >"$work/out.log" 2>&1 || rc=$?
}

# Everything there: no apt-get at all.
run 1000 g++ cmake make pkg-config libicu-dev libzip-dev libisal-dev libexpat1-dev libgsf-1-dev \
    libcpp-httplib-dev nlohmann-json3-dev libgtest-dev -- main tests
[[ $rc == 0 ]] || fail "all installed: exit $rc"
[[ ! -s $log ]] || fail "all installed, yet it ran: $(cat "$log")"

# As root, only the missing packages, after an update, without sudo.
run 0 g++ make libicu-dev libzip-dev libisal-dev libexpat1-dev libgsf-1-dev libcpp-httplib-dev \
    nlohmann-json3-dev -- tests
[[ $rc == 0 ]] || fail "root: exit $rc"
expected=$'apt-get update\napt-get install -y --no-install-recommends cmake libgtest-dev pkg-config'
[[ $(cat "$log") == "$expected" ]] || fail "root: ran '$(cat "$log")', expected '$expected'"

# Not root: through sudo.
run 1000 -- main
expected=$'sudo\napt-get update\nsudo\napt-get install -y --no-install-recommends cmake g++ libcpp-httplib-dev libexpat1-dev libgsf-1-dev libicu-dev libisal-dev libzip-dev make nlohmann-json3-dev pkg-config'
[[ $(cat "$log") == "$expected" ]] || fail "not root: ran '$(cat "$log")', expected '$expected'"

# A group that does not exist: usage, exit 2, nothing installed.
run 0 -- main nosuchgroup
[[ $rc == 2 ]] || fail "unknown group: exit $rc"
[[ ! -s $log ]] || fail "unknown group, yet it ran: $(cat "$log")"
grep -q "unknown group 'nosuchgroup'" "$work/out.log" || fail "unknown group not named"

# Every group lists packages, and --missing names only what is not there.
run 0 -- --list
[[ $rc == 0 && $(wc -l <"$work/out.log") -gt 5 ]] || fail "--list: exit $rc, $(cat "$work/out.log")"
run 0 g++ cmake make libicu-dev libzip-dev libisal-dev libexpat1-dev libgsf-1-dev libcpp-httplib-dev \
    nlohmann-json3-dev -- --missing main
[[ $(cat "$work/out.log") == pkg-config ]] || fail "--missing: '$(cat "$work/out.log")'"

if ((failures)); then
    echo "$failures failed"
    exit 1
fi
echo "setup-debian.sh: 6 cases passed"
