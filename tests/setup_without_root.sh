#!/usr/bin/env bash
# scripts/setup run by a user who is neither root nor has sudo, with packages missing: it names
# them with the exact command to run as root and stops with an error before configuring.
# Usage: setup_without_root.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/dunvari-setup.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
chmod 0755 "$tmp"

mkdir -p "$tmp/tree/scripts" "$tmp/bin"
cp "$source_dir/scripts/setup" "$source_dir/scripts/packages.sh" "$tmp/tree/scripts/"
# Every command of the machine but sudo, and a dpkg-query that finds no package installed.
# Where a name is in two folders, the first one's stays, as in PATH.
for dir in /usr/local/sbin /usr/local/bin /usr/sbin /usr/bin /sbin /bin; do
    ln -s "$dir"/* "$tmp/bin/" 2>/dev/null || true
done
rm -f "$tmp/bin/sudo" "$tmp/bin/dpkg-query"
printf '#!/bin/sh\nexit 1\n' >"$tmp/bin/dpkg-query"
chmod 0755 "$tmp/bin/dpkg-query"

as_user=()
((EUID != 0)) || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
status=0
"${as_user[@]}" env -i PATH="$tmp/bin" HOME="$tmp" bash "$tmp/tree/scripts/setup" plain "$tmp/build" \
    >"$tmp/out" 2>"$tmp/err" || status=$?
echo "exit code $status; it said:"
cat "$tmp/out" "$tmp/err"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
((status != 0)) || fail "scripts/setup went on without the packages"
[[ ! -e "$tmp/build" ]] || fail "scripts/setup configured a build without the packages"
grep -q 'sudo' "$tmp/err" && fail "scripts/setup still tried sudo"
source "$source_dir/scripts/packages.sh"
expected="apt-get update && apt-get install -y --no-install-recommends ${build_packages[*]} ${test_packages[*]}"
grep -qxF "    $expected" "$tmp/err" || fail "the command to run as root is not: $expected"
echo PASS
