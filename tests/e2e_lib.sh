# Shared by the end-to-end tests and the delivery scripts: a private Xvfb, a scratch folder, and
# starting and closing the real program from outside. Source it; it sets an EXIT trap that stops
# whatever it started.

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Keeps the list short: a process waited for is gone.
e2e_forget() {
    E2E_PIDS=$(echo " $E2E_PIDS " | sed "s/ $1 / /g")
}

# Bash reaps an ended child at once, so its id may already name another process: only a
# process whose parent is this shell is still ours.
e2e_ours() {
    local fields
    fields=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null) || return 1
    [[ "$(echo "$fields" | cut -d' ' -f2)" == "$$" ]]
}

e2e_cleanup() {
    local pid
    # Bash would report each process killed here; everything worth saying is said.
    exec 2>/dev/null
    for pid in ${E2E_PIDS:-}; do
        if e2e_ours "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
    done
    for pid in ${E2E_PIDS:-}; do
        wait "$pid" 2>/dev/null || true
    done
    if [[ -n "${E2E_TMP:-}" && -d "$E2E_TMP" && -z "${E2E_KEEP:-}" ]]; then
        rm -rf "$E2E_TMP"
    fi
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM HUP

[[ -z "${APP:-}" ]] || APP=$(realpath "$APP")
[[ -z "${XCLIENT:-}" ]] || XCLIENT=$(realpath "$XCLIENT")

# Under LeakSanitizer, the system libraries' own leaks are not the program's.
export LSAN_OPTIONS="${LSAN_OPTIONS:-}${LSAN_OPTIONS:+:}suppressions=$(realpath "$(dirname "${BASH_SOURCE[0]}")")/e2e_lsan.supp"

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/dunvari-e2e.XXXXXX")
E2E_PIDS=""

# A display of our own: Xvfb picks a free number and tells it through -displayfd.
e2e_start_xvfb() {
    local fifo="$E2E_TMP/displayfd" i
    : >"$fifo"
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$fifo" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    local xvfb=$!
    E2E_PIDS="$E2E_PIDS $xvfb"
    # Should this shell be killed outright (a test time-out), the display still goes, and every
    # client of it with the display.
    local shell=$$
    (
        while kill -0 "$shell" 2>/dev/null; do sleep 1; done
        grep -q Xvfb "/proc/$xvfb/cmdline" 2>/dev/null && kill -KILL "$xvfb"
    ) </dev/null >/dev/null 2>&1 &
    E2E_PIDS="$E2E_PIDS $!"
    for ((i = 0; i < 200; i++)); do
        if [[ -s "$fifo" ]] && grep -q '^[0-9]\+$' "$fifo"; then
            export DISPLAY=":$(head -n1 "$fifo")"
            unset QT_QPA_PLATFORM WAYLAND_DISPLAY XAUTHORITY
            # A desktop session has one; without it Qt would make its own under /tmp.
            export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
            mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
            return 0
        fi
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.05
    done
    cat "$E2E_TMP/xvfb.log" >&2
    e2e_fail "Xvfb did not start"
}

# A working folder of a few files, as a user's download folder might hold.
e2e_make_workdir() {
    local dir="$E2E_TMP/work"
    mkdir -p "$dir/Подпапка"
    head -c 1048576 /dev/zero >"$dir/archive.zip"
    head -c 1000 /dev/zero >"$dir/readme.txt"
    : >"$dir/empty.dat"
    head -c 5000 /dev/zero >"$dir/Подпапка/inner.bin"
    echo "$dir"
}

# Starts the program in the background; sets E2E_APP_PID. Extra arguments go before the program
# (a wrapper such as strace or valgrind).
e2e_launch() {
    local workdir=$1
    shift
    (cd "$workdir" && exec "$@") >>"$E2E_TMP/app.log" 2>&1 &
    E2E_APP_PID=$!
    E2E_PIDS="$E2E_PIDS $E2E_APP_PID"
}

# Waits for the window titled "Dunvari"; sets E2E_WINDOW to "ID X Y WIDTH HEIGHT". Gives up at
# once when the program ends first.
e2e_wait_window() {
    local timeout_ms=${1:-30000} waited=0
    while ((waited < timeout_ms)); do
        if E2E_WINDOW=$("$XCLIENT" window Dunvari 250 2>/dev/null); then
            return 0
        fi
        waited=$((waited + 250))
        e2e_running "$E2E_APP_PID" || break
    done
    cat "$E2E_TMP/app.log" >&2
    e2e_fail "no window titled Dunvari"
}

# True while the process runs.
e2e_running() {
    local state
    e2e_ours "$1" || return 1
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) || return 1
    [[ -n "$state" && "$state" != Z ]]
}

# Waits up to the given seconds for the program to end; sets E2E_APP_STATUS.
e2e_wait_exit() {
    local seconds=${1:-30} i
    for ((i = 0; i < seconds * 50; i++)); do
        if ! e2e_running "$E2E_APP_PID"; then
            E2E_APP_STATUS=0
            wait "$E2E_APP_PID" || E2E_APP_STATUS=$?
            e2e_forget "$E2E_APP_PID"
            return 0
        fi
        sleep 0.02
    done
    cat "$E2E_TMP/app.log" >&2
    e2e_fail "the program did not end within $seconds s of the close request"
}

# One full start and close: the window appears, gets the close request, the program ends.
e2e_start_and_close() {
    local workdir=$1
    shift
    e2e_launch "$workdir" "$@"
    e2e_wait_window "${E2E_WINDOW_TIMEOUT_MS:-30000}"
    E2E_ICONS=$("$XCLIENT" icon "${E2E_WINDOW%% *}" || true)
    "$XCLIENT" close "${E2E_WINDOW%% *}" || e2e_fail "could not send the close request"
    e2e_wait_exit "${E2E_EXIT_TIMEOUT_S:-30}"
}
