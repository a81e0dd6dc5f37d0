#!/usr/bin/env bash
# The first start's one write to the registry file where it cannot go through, with the real
# program: under a file-size limit of 0 (ulimit -f 0) it starts, shows its window and ends with
# exit code 0, with the file missing and with one present, and leaves the file as it was and no
# temporary file beside it. While a shell holds the file open for writing (appending or not), the
# key's section is not added, and every byte the shell writes afterwards stays; the first start
# after the shell closed it adds the key.
# Usage: e2e_settings_writes.sh PROGRAM XCLIENT
set -euo pipefail
APP=$1
XCLIENT=$2
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_xvfb
workdir=$(e2e_make_workdir)
regdir="$E2E_TMP/registry"
export DUNVARI_REGISTRY="$regdir/registry.reg"
section=$'\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n'
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"Name"="Значение"\r\n' \
    >"$E2E_TMP/old.reg"

prepare() { # with-file
    rm -rf "$regdir"
    mkdir -p "$regdir"
    [[ -z "$1" ]] || cp "$E2E_TMP/old.reg" "$DUNVARI_REGISTRY"
}

beside() {
    find "$regdir" -mindepth 1 ! -path "$DUNVARI_REGISTRY"
}

start_limited() { # label
    e2e_start_and_close "$workdir" bash -c 'ulimit -f 0 && exec "$0"' "$APP"
    [[ $E2E_APP_STATUS == 0 ]] || e2e_fail "$1: exit code $E2E_APP_STATUS under ulimit -f 0"
    [[ -z "$(beside)" ]] || e2e_fail "$1: left beside the file: $(beside)"
}

prepare ""
start_limited "no file"
[[ ! -e "$DUNVARI_REGISTRY" ]] || e2e_fail "no file: a file was made under ulimit -f 0"
echo "no file, ulimit -f 0: exit code 0, no file and no temporary file"

prepare with-file
start_limited "a file"
cmp -s "$DUNVARI_REGISTRY" "$E2E_TMP/old.reg" || e2e_fail "a file: changed under ulimit -f 0"
echo "a file, ulimit -f 0: exit code 0, the file unchanged"

for mode in append ordinary; do
    prepare with-file
    theirs="; written by the shell after the start"$'\r\n'
    if [[ $mode == append ]]; then exec 3>>"$DUNVARI_REGISTRY"; else exec 3<>"$DUNVARI_REGISTRY"; fi
    # The ordinary writer stands where the file ends, as a program that has written it does.
    [[ $mode == append ]] || cat <&3 >/dev/null
    e2e_start_and_close "$workdir" "$APP"
    [[ $E2E_APP_STATUS == 0 ]] || e2e_fail "$mode writer: exit code $E2E_APP_STATUS"
    printf '%s' "$theirs" >&3
    exec 3>&-
    expected="$E2E_TMP/expected-$mode.reg"
    { cat "$E2E_TMP/old.reg"; printf '%s' "$theirs"; } >"$expected"
    cmp -s "$DUNVARI_REGISTRY" "$expected" ||
        e2e_fail "$mode writer: the file is not the old bytes and the shell's: $(cat -A "$DUNVARI_REGISTRY")"
    e2e_start_and_close "$workdir" "$APP"
    [[ $E2E_APP_STATUS == 0 ]] || e2e_fail "$mode writer gone: exit code $E2E_APP_STATUS"
    printf '%s' "$section" >>"$expected"
    cmp -s "$DUNVARI_REGISTRY" "$expected" ||
        e2e_fail "$mode writer gone: the key was not added: $(cat -A "$DUNVARI_REGISTRY")"
    echo "$mode writer: no section while it held the file, every byte of it kept; the next start added the key"
done
echo PASS
