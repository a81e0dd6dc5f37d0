#!/usr/bin/env bash
# The program on an X display where the session gives no bus address: with the user's bus in the
# runtime folder it talks to that bus; with no bus at all it starts none, and leaves no process
# and no file behind.
# Usage: e2e_session_bus.sh PROGRAM XCLIENT
set -euo pipefail
APP=$1
XCLIENT=$2
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_xvfb
workdir=$(e2e_make_workdir)
mkdir -p "$E2E_TMP/registry"
export DUNVARI_REGISTRY="$E2E_TMP/registry/registry.reg"
export HOME="$E2E_TMP/home"
mkdir -p "$HOME"
bus_address=$DBUS_SESSION_BUS_ADDRESS
unset DBUS_SESSION_BUS_ADDRESS

# The test's bus listens at "$E2E_TMP/bus": as the runtime folder's, it is the user's bus.
XDG_RUNTIME_DIR=$E2E_TMP e2e_launch "$workdir" "$APP"
e2e_wait_window
connected=""
for ((i = 0; i < 100; i++)); do
    for name in $(dbus-send --bus="$bus_address" --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.ListNames | grep -o '":[0-9.]*"' | tr -d '"'); do
        pid=$(dbus-send --bus="$bus_address" --print-reply --dest=org.freedesktop.DBus \
            /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID \
            "string:$name" 2>/dev/null | awk '/uint32/ { print $2 }') || continue
        [[ "$pid" == "$E2E_APP_PID" ]] && connected=$name
    done
    [[ -z "$connected" ]] || break
    sleep 0.05
done
[[ -n "$connected" ]] || e2e_fail "the program did not connect to the user's bus in the runtime folder"
echo "PASS with the user's bus in the runtime folder only: connected as $connected"
"$XCLIENT" close "${E2E_WINDOW%% *}" || e2e_fail "could not send the close request"
e2e_wait_exit

# No bus at all: the test's bus goes, with all it started.
for pid in $(e2e_bus_members); do kill -KILL "$pid" 2>/dev/null || true; done
unset E2E_BUS_PID
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
e2e_start_and_close "$workdir" "$APP"
# A bus daemon started for the program would still run now, with the test's folders in its
# environment; the library forks it off, so give it the moment it takes.
sleep 1
left=""
for pid in $(e2e_marked_processes); do
    left+=" $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline"))"
done
[[ -z "$left" ]] || e2e_fail "still running after the program ended:$left"
made=$(find "$HOME" -mindepth 1)
[[ -z "$made" ]] || e2e_fail "written into the home folder: $made"
[[ ! -s "$E2E_TMP/app.log" ]] || { cat "$E2E_TMP/app.log" >&2; e2e_fail "the program wrote to standard error"; }
echo "PASS without a session bus: no process left, nothing written into the home folder"
