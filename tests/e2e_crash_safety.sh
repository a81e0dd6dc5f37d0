#!/usr/bin/env bash
# SIGKILL at random moments of many real starts with the key missing: the registry file must
# hold its old bytes or its new bytes, never a mix, and a temporary file that a kill leaves
# behind must not survive or confuse the next start.
# Usage: e2e_crash_safety.sh PROGRAM XCLIENT [STARTS]
set -euo pipefail
APP=$1
XCLIENT=$2
STARTS=${3:-40}
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_xvfb
workdir=$(e2e_make_workdir)
regdir="$E2E_TMP/registry"
export DUNVARI_REGISTRY="$regdir/registry.reg"

# Two old states: no file at all, and a file of another program's keys in CRLF lines, where the
# key must be appended without touching a byte of what was there.
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"Name"="Значение"\r\n' \
    >"$E2E_TMP/other.reg"

prepare() { # state
    rm -rf "$regdir"
    mkdir -p "$regdir"
    if [[ $1 == other ]]; then cp "$E2E_TMP/other.reg" "$DUNVARI_REGISTRY"; fi
}

leftovers() {
    find "$regdir" -mindepth 1 ! -path "$DUNVARI_REGISTRY"
}

# The new bytes of each state, from complete starts; the time to the window bounds the kills.
declare -A expected
window_ms=0
for state in none other; do
    prepare "$state"
    started=$(date +%s%N)
    e2e_start_and_close "$workdir" "$APP"
    elapsed=$((($(date +%s%N) - started) / 1000000))
    ((elapsed > window_ms)) && window_ms=$elapsed
    [[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit code $E2E_APP_STATUS on a complete start"
    cp "$DUNVARI_REGISTRY" "$E2E_TMP/new-$state.reg"
    [[ -z "$(leftovers)" ]] || e2e_fail "a complete start left: $(leftovers)"
done
cmp -s "$E2E_TMP/new-other.reg" "$E2E_TMP/other.reg" && e2e_fail "the key was not added to the file"
cmp -n "$(stat -c %s "$E2E_TMP/other.reg")" "$E2E_TMP/other.reg" "$E2E_TMP/new-other.reg" ||
    e2e_fail "adding the key changed the bytes that were there"
echo "complete start with the window: ${window_ms} ms; killing within $((window_ms * 6 / 5)) ms"

old=0 new=0 temporaries=0
for ((i = 0; i < STARTS; i++)); do
    state=$([[ $((i % 2)) == 0 ]] && echo none || echo other)
    prepare "$state"
    e2e_launch "$workdir" "$APP"
    delay_ms=$((RANDOM % (window_ms * 6 / 5 + 1)))
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    if e2e_ours "$E2E_APP_PID"; then kill -KILL "$E2E_APP_PID"; fi
    wait "$E2E_APP_PID" 2>/dev/null || true
    e2e_forget "$E2E_APP_PID"

    if [[ $state == none && ! -e "$DUNVARI_REGISTRY" ]]; then
        old=$((old + 1))
    elif [[ $state == other ]] && cmp -s "$DUNVARI_REGISTRY" "$E2E_TMP/other.reg"; then
        old=$((old + 1))
    elif cmp -s "$DUNVARI_REGISTRY" "$E2E_TMP/new-$state.reg"; then
        new=$((new + 1))
    else
        cp "$DUNVARI_REGISTRY" "$E2E_TMP/torn.reg" 2>/dev/null || true
        e2e_fail "start $i ($state) killed after $delay_ms ms left a torn registry file: $(cat -A "$E2E_TMP/torn.reg" 2>/dev/null)"
    fi

    if [[ -n "$(leftovers)" ]]; then
        temporaries=$((temporaries + 1))
        e2e_start_and_close "$workdir" "$APP"
        [[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit code $E2E_APP_STATUS after a leftover"
        cmp -s "$DUNVARI_REGISTRY" "$E2E_TMP/new-$state.reg" ||
            e2e_fail "the start after a leftover wrote other bytes"
        [[ -z "$(leftovers)" ]] || e2e_fail "the start after a kill kept: $(leftovers)"
    fi
done
echo "$STARTS killed starts: $old with the old bytes, $new with the new bytes, $temporaries left a temporary file (removed by the next start)"
echo PASS
