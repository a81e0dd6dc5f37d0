#!/usr/bin/env bash
# The shipped program as a screen reader meets it: the test's session bus starts the
# accessibility bus, an assistive technology switches it on as it starts, and the window is read
# and typed into through AT-SPI from outside (tests/e2e_atspi.py).
# Usage: e2e_accessibility.sh PROGRAM XCLIENT
set -euo pipefail
APP=$1
XCLIENT=$2
source "$(dirname "$0")/e2e_lib.sh"

# Debian's python3 has the bindings, whatever python3 comes first on the path.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is not installed (scripts/setup installs it)"

e2e_start_xvfb
workdir=$(e2e_make_workdir)
mkdir -p "$E2E_TMP/registry"
export DUNVARI_REGISTRY="$E2E_TMP/registry/registry.reg"

e2e_start_accessibility
e2e_launch "$workdir" "$APP"
e2e_wait_window
"$python" "$(dirname "$0")/e2e_atspi.py" "$XCLIENT" "${E2E_WINDOW%% *}" "$workdir" ||
    { cat "$E2E_TMP/app.log" >&2; e2e_fail "the window does not read as it must"; }
"$XCLIENT" close "${E2E_WINDOW%% *}" || e2e_fail "could not send the close request"
e2e_wait_exit
[[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit code $E2E_APP_STATUS after close"
echo "PASS"
