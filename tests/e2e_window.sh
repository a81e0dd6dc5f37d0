#!/usr/bin/env bash
# The shipped program from outside: two starts in a virtual display, each closed as a close
# button would, with the registry file checked byte for byte.
# Usage: e2e_window.sh PROGRAM XCLIENT
set -euo pipefail
APP=$1
XCLIENT=$2
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_xvfb
workdir=$(e2e_make_workdir)
regdir="$E2E_TMP/registry"
mkdir -p "$regdir"
export DUNVARI_REGISTRY="$regdir/registry.reg"

# No window manager runs, so the frame corner is the client corner: the designed place 190, 152.
check_window() {
    local id x y width height
    read -r id x y width height <<<"$E2E_WINDOW"
    echo "window $id at $x,$y, client area ${width}x$height"
    [[ "$x,$y" == "190,152" ]] || e2e_fail "window at $x,$y, expected 190,152"
    [[ "${width}x$height" == "572x173" ]] || e2e_fail "client area ${width}x$height, expected 572x173"
}

check_only_registry_file() {
    local others
    others=$(find "$regdir" -mindepth 1 ! -path "$DUNVARI_REGISTRY")
    [[ -z "$others" ]] || e2e_fail "left beside the registry file: $others"
}

echo "== First start, no registry file"
e2e_start_and_close "$workdir" "$APP"
check_window
icons=$(echo $E2E_ICONS)
echo "window icon sizes: ${icons:-none}"
[[ -n "$icons" ]] || e2e_fail "the window offers no icon (the SVG icon did not load)"
[[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit code $E2E_APP_STATUS after close"
[[ -s "$DUNVARI_REGISTRY" ]] || e2e_fail "the first start did not create the registry file"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n' \
    >"$E2E_TMP/expected.reg"
cmp "$E2E_TMP/expected.reg" "$DUNVARI_REGISTRY" ||
    e2e_fail "the new registry file holds: $(cat -A "$DUNVARI_REGISTRY")"
check_only_registry_file
cp -p "$DUNVARI_REGISTRY" "$E2E_TMP/after-first.reg"
identity=$(stat -c '%i %y %s' "$DUNVARI_REGISTRY")
echo "registry file after the first start:"
cat "$DUNVARI_REGISTRY"

echo "== Second start, key present"
e2e_start_and_close "$workdir" "$APP"
check_window
[[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit code $E2E_APP_STATUS after the second close"
cmp "$E2E_TMP/after-first.reg" "$DUNVARI_REGISTRY" || e2e_fail "the second start changed the registry file"
[[ "$(stat -c '%i %y %s' "$DUNVARI_REGISTRY")" == "$identity" ]] ||
    e2e_fail "the second start rewrote the registry file"
check_only_registry_file

echo "== A file of another program's keys: the key is appended, the rest kept byte for byte"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"Name"="Значение"\r\n' >"$DUNVARI_REGISTRY"
cp "$DUNVARI_REGISTRY" "$E2E_TMP/expected.reg"
printf '\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n' >>"$E2E_TMP/expected.reg"
e2e_start_and_close "$workdir" "$APP"
[[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit code $E2E_APP_STATUS"
cmp "$E2E_TMP/expected.reg" "$DUNVARI_REGISTRY" ||
    e2e_fail "the registry file now holds: $(cat -A "$DUNVARI_REGISTRY")"
check_only_registry_file

echo "== The key present with values: nothing written"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Orrimet\\Dunvari\\1.0]\n"Speed"="57600"\n"Division"="3"\n' \
    >"$DUNVARI_REGISTRY"
cp -p "$DUNVARI_REGISTRY" "$E2E_TMP/expected.reg"
identity=$(stat -c '%i %y %s' "$DUNVARI_REGISTRY")
e2e_start_and_close "$workdir" "$APP"
check_window
[[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit code $E2E_APP_STATUS"
cmp "$E2E_TMP/expected.reg" "$DUNVARI_REGISTRY" || e2e_fail "the start changed the registry file"
[[ "$(stat -c '%i %y %s' "$DUNVARI_REGISTRY")" == "$identity" ]] ||
    e2e_fail "the start rewrote the registry file"
check_only_registry_file

echo "PASS"
