# Shared by the end-to-end tests and the delivery scripts: a private Xvfb and session bus, a
# scratch folder, and starting and closing the real program from outside. Source it; it sets an
# EXIT trap that stops whatever it started and fails the script when something outlived it.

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

# Ids of the processes in the session of the test's bus: the bus made itself a session leader,
# and what it activates (the accessibility bus launcher and its own bus) stays in its session.
e2e_bus_members() {
    [[ -n "${E2E_BUS_PID:-}" ]] && grep -qF "$E2E_TMP/bus" "/proc/$E2E_BUS_PID/cmdline" 2>/dev/null || return 0
    # A process may end between the listing and the reading.
    { cat /proc/[0-9]*/stat 2>/dev/null || true; } |
        awk -v sid="$E2E_BUS_PID" '{ pid = $1; sub(/^.*\) /, ""); if ($4 == sid) print pid }'
}

# Ids of the running processes whose environment names the scratch folder: whatever was started
# once the display and the bus were set up. Builtins only, so that no process of the scan is found.
e2e_marked_processes() {
    local file pid var
    for file in /proc/[0-9]*/environ; do
        pid=${file#/proc/}
        pid=${pid%/environ}
        [[ $pid != "$$" && $pid != "$BASHPID" ]] || continue
        while IFS= read -r -d '' var; do
            if [[ $var == *"$E2E_TMP"* ]]; then
                echo "$pid"
                break
            fi
        done 2>/dev/null <"$file" || true
    done 2>/dev/null
}

e2e_cleanup() {
    local status=$? pid ppid i known marked left=""
    # Whatever fails here, the rest of the cleaning must still run.
    set +e +o pipefail
    # Bash would report each process killed here; everything worth saying is said.
    exec 3>&2 2>/dev/null
    # No daemon may outlive the test. What the test started is known; anything else still running
    # with its folders was left behind by the program, or outlives the display and the bus.
    known=" ${E2E_PIDS:-} $(e2e_bus_members | tr '\n' ' ') "
    if [[ -n "${E2E_TMP:-}" ]]; then
        for pid in $(e2e_marked_processes); do
            # The display's watchdog sleeps in a child of its own, with the test's environment.
            ppid=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f2)
            [[ $known == *" $pid "* || $known == *" $ppid "* ]] ||
                left+="$pid $(tr '\0' ' ' <"/proc/$pid/cmdline")"$'\n'
        done
    fi
    for pid in ${E2E_PIDS:-}; do
        if e2e_ours "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
    done
    for pid in ${E2E_PIDS:-}; do
        wait "$pid" 2>/dev/null || true
    done
    for pid in $(e2e_bus_members); do kill -KILL "$pid" 2>/dev/null || true; done
    if [[ -n "${E2E_TMP:-}" ]]; then
        for ((i = 0; i < 50; i++)); do
            marked=$(e2e_marked_processes)
            [[ -n "$marked" ]] || break
            sleep 0.1
        done
        for pid in $marked; do
            left+="$pid $(tr '\0' ' ' <"/proc/$pid/cmdline")"$'\n'
            kill -KILL "$pid" 2>/dev/null || true
        done
        if [[ -n "$left" ]]; then
            echo "FAIL: still running after the test:"$'\n'"$left" >&3
            status=1
        fi
    fi
    if [[ -n "${E2E_TMP:-}" && -d "$E2E_TMP" && -z "${E2E_KEEP:-}" ]]; then
        rm -rf "$E2E_TMP"
    fi
    exit "$status"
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
    # client of it with the display, and the bus with all it started.
    local shell=$$
    (
        while kill -0 "$shell" 2>/dev/null; do sleep 1; done
        grep -q Xvfb "/proc/$xvfb/cmdline" 2>/dev/null && kill -KILL "$xvfb"
        E2E_BUS_PID=$(cat "$E2E_TMP/bus.pid") && for pid in $(e2e_bus_members); do kill -KILL "$pid"; done
    ) </dev/null >/dev/null 2>&1 &
    E2E_PIDS="$E2E_PIDS $!"
    for ((i = 0; i < 200; i++)); do
        if [[ -s "$fifo" ]] && grep -q '^[0-9]\+$' "$fifo"; then
            export DISPLAY=":$(head -n1 "$fifo")"
            unset QT_QPA_PLATFORM WAYLAND_DISPLAY XAUTHORITY
            # A desktop session has one; without it Qt would make its own under /tmp.
            export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
            mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
            e2e_start_session_bus
            return 0
        fi
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.05
    done
    cat "$E2E_TMP/xvfb.log" >&2
    e2e_fail "Xvfb did not start"
}

# A session bus of our own, as a desktop session has. Without one the program's libdbus would
# autolaunch a bus daemon (where dbus-x11 is installed) that outlives the program and that strace
# -f waits for; the accessibility bus (at-spi2-core) is activated by this bus, not by the program.
e2e_start_session_bus() {
    command -v dbus-daemon >/dev/null || e2e_fail "dbus-daemon is not installed (scripts/setup installs it)"
    local address="unix:path=$E2E_TMP/bus"
    # With --fork it returns once the bus listens.
    E2E_BUS_PID=$(dbus-daemon --session --fork --nosyslog --nopidfile --address="$address" --print-pid) ||
        e2e_fail "the session bus did not start"
    echo "$E2E_BUS_PID" >"$E2E_TMP/bus.pid"
    export DBUS_SESSION_BUS_ADDRESS=$address
    unset DBUS_SESSION_BUS_PID DBUS_STARTER_ADDRESS DBUS_STARTER_BUS_TYPE AT_SPI_BUS_ADDRESS
}

# What a screen reader does when it starts (true) or ends (false): with it on, the session bus
# activates the accessibility bus (at-spi2-core), and every toolkit started after this offers its
# windows on it.
e2e_assistive() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        "variant:boolean:$1" >/dev/null || e2e_fail "the accessibility bus could not be switched $1"
}
e2e_start_accessibility() { e2e_assistive true; }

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
    # The icon follows the first paint.
    local tries
    for ((tries = 0; tries < 150; tries++)); do
        E2E_ICONS=$("$XCLIENT" icon "${E2E_WINDOW%% *}" || true)
        [[ -n "${E2E_ICONS//[[:space:]]/}" ]] && break
        sleep 0.02
    done
    "$XCLIENT" close "${E2E_WINDOW%% *}" || e2e_fail "could not send the close request"
    e2e_wait_exit "${E2E_EXIT_TIMEOUT_S:-30}"
}

# For the measurement scripts: builds the program and the X client in the build folder, with any
# further targets named, sets APP (unless given) and XCLIENT, starts the display and the bus and
# gives the program a registry file of its own.
e2e_measure_start() {
    local build=$1
    shift
    cmake --build "$build" --target dunvari dunvari_xclient "$@" >/dev/null
    APP=$(realpath "${APP:-$build/app/dunvari}")
    XCLIENT=$(realpath "$build/tests/dunvari_xclient")
    e2e_start_xvfb
    mkdir -p "$E2E_TMP/registry"
    export DUNVARI_REGISTRY="$E2E_TMP/registry/registry.reg"
}

# The median of the numbers in the file named, or on standard input, one a line; of an even
# count, the mean of the middle two.
e2e_median() {
    sort -g "${1:--}" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Microseconds as milliseconds with three decimals.
e2e_ms() {
    awk -v us="$1" 'BEGIN { printf "%.3f ms", us / 1000 }'
}
