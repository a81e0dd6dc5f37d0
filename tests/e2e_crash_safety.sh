#!/usr/bin/env bash
# SIGKILL at random moments of many real starts with the key missing. With no file, there is
# afterwards none or the whole new file, and a temporary file that a kill leaves behind does not
# survive or confuse the next start. With a file, it is the same file (its inode and hard link)
# and its old bytes come first, followed by nothing or by exactly the key's whole section.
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
states=(none crlf utf16)

# Other programs' keys, in CRLF lines and in UTF-16LE. Both lie well inside the first 4 KiB
# page, so the key's section does not cross a page boundary.
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"Name"="Значение"\r\n' \
    >"$E2E_TMP/old-crlf.reg"
{
    printf '\xff\xfe'
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"Name"="Значение"' |
        iconv -f UTF-8 -t UTF-16LE
} >"$E2E_TMP/old-utf16.reg"

prepare() { # state
    rm -rf "$regdir"
    mkdir -p "$regdir"
    if [[ $1 != none ]]; then
        cp "$E2E_TMP/old-$1.reg" "$DUNVARI_REGISTRY"
        ln "$DUNVARI_REGISTRY" "$E2E_TMP/link.reg"
    fi
}

leftovers() {
    find "$regdir" -mindepth 1 ! -path "$DUNVARI_REGISTRY"
}

size_of() {
    stat -c %s "$1"
}

# After a start with a file: "old" or "new", or the failure.
judge_kept_file() { # state inode
    local old="$E2E_TMP/old-$1.reg" size
    size=$(size_of "$old")
    [[ "$(stat -c %i "$DUNVARI_REGISTRY")" == "$2" ]] || { echo "the file was replaced"; return 1; }
    cmp -s "$DUNVARI_REGISTRY" "$E2E_TMP/link.reg" || { echo "the hard link was cut off"; return 1; }
    cmp -s -n "$size" "$old" "$DUNVARI_REGISTRY" || { echo "the old bytes changed"; return 1; }
    if (($(size_of "$DUNVARI_REGISTRY") == size)); then
        echo old
    elif tail -c +$((size + 1)) "$DUNVARI_REGISTRY" | cmp -s - "$E2E_TMP/section-$1"; then
        echo new
    else
        echo "after the old bytes: $(tail -c +$((size + 1)) "$DUNVARI_REGISTRY" | cat -A)"
        return 1
    fi
}

# The new bytes of each state, from complete starts. The kills fall within twice the shortest
# time a start took to add the key (the first start also fills the caches), so that a good part
# of them come before the write.
key_ms=
for state in "${states[@]}"; do
    prepare "$state"
    inode=$([[ $state == none ]] || stat -c %i "$DUNVARI_REGISTRY")
    before=$([[ $state == none ]] || size_of "$DUNVARI_REGISTRY")
    started=$(date +%s%N)
    e2e_launch "$workdir" "$APP"
    while [[ "$(size_of "$DUNVARI_REGISTRY" 2>/dev/null)" == "$before" ]]; do
        e2e_running "$E2E_APP_PID" || e2e_fail "the program ended before it added the key"
        (($(date +%s%N) - started < 30000000000)) || e2e_fail "no key within 30 s"
    done
    elapsed=$((($(date +%s%N) - started) / 1000000))
    [[ -n "$key_ms" ]] && ((elapsed >= key_ms)) || key_ms=$elapsed
    e2e_wait_window
    "$XCLIENT" close "${E2E_WINDOW%% *}" || e2e_fail "could not send the close request"
    e2e_wait_exit
    [[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit code $E2E_APP_STATUS on a complete start"
    [[ -z "$(leftovers)" ]] || e2e_fail "a complete start left: $(leftovers)"
    if [[ $state == none ]]; then
        cp "$DUNVARI_REGISTRY" "$E2E_TMP/new-none.reg"
        continue
    fi
    old="$E2E_TMP/old-$state.reg"
    (($(size_of "$DUNVARI_REGISTRY") > $(size_of "$old"))) ||
        e2e_fail "the key was not added to the $state file"
    tail -c +$(($(size_of "$old") + 1)) "$DUNVARI_REGISTRY" >"$E2E_TMP/section-$state"
    verdict=$(judge_kept_file "$state" "$inode") || e2e_fail "complete start ($state): $verdict"
    [[ $verdict == new ]] || e2e_fail "complete start ($state): the key was not added"
    rm -f "$E2E_TMP/link.reg"
done
window_ms=$((key_ms * 2))
echo "the key was added ${key_ms} ms after the start at the earliest; killing within ${window_ms} ms"

declare -A old new
temporaries=0
for state in "${states[@]}"; do old[$state]=0 new[$state]=0; done
for ((i = 0; i < STARTS; i++)); do
    state=${states[$((i % ${#states[@]}))]}
    prepare "$state"
    inode=$([[ $state == none ]] || stat -c %i "$DUNVARI_REGISTRY")
    e2e_launch "$workdir" "$APP"
    delay_ms=$((RANDOM % (window_ms + 1)))
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    if e2e_ours "$E2E_APP_PID"; then kill -KILL "$E2E_APP_PID"; fi
    wait "$E2E_APP_PID" 2>/dev/null || true
    e2e_forget "$E2E_APP_PID"

    if [[ $state == none ]]; then
        if [[ ! -e "$DUNVARI_REGISTRY" ]]; then
            verdict=old
        elif cmp -s "$DUNVARI_REGISTRY" "$E2E_TMP/new-none.reg"; then
            verdict=new
        else
            e2e_fail "start $i (none) killed after $delay_ms ms left a torn file: $(cat -A "$DUNVARI_REGISTRY")"
        fi
    else
        verdict=$(judge_kept_file "$state" "$inode") ||
            e2e_fail "start $i ($state) killed after $delay_ms ms: $verdict"
        [[ -z "$(leftovers)" ]] || e2e_fail "start $i ($state) made a file beside it: $(leftovers)"
        rm -f "$E2E_TMP/link.reg"
    fi
    [[ $verdict == old ]] && old[$state]=$((old[$state] + 1)) || new[$state]=$((new[$state] + 1))

    if [[ $state == none && -n "$(leftovers)" ]]; then
        temporaries=$((temporaries + 1))
        e2e_start_and_close "$workdir" "$APP"
        [[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit code $E2E_APP_STATUS after a leftover"
        cmp -s "$DUNVARI_REGISTRY" "$E2E_TMP/new-none.reg" ||
            e2e_fail "the start after a leftover wrote other bytes"
        [[ -z "$(leftovers)" ]] || e2e_fail "the start after a kill kept: $(leftovers)"
    fi
done
echo "$STARTS killed starts:"
echo "  no file: ${old[none]} left none, ${new[none]} left the whole new file"
for state in "${states[@]:1}"; do
    echo "  $state file: ${old[$state]} left the old bytes alone, ${new[$state]} the old bytes and the whole key section"
done
echo "  $temporaries left a temporary file (removed by the next start)"
echo PASS
