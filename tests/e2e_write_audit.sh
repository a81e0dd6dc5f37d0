#!/usr/bin/env bash
# Every file the program writes, seen from the kernel's side: the first start, with the key
# missing, may only create the registry file (through a temporary file beside it and a rename);
# the second start writes nothing at all.
# Usage: e2e_write_audit.sh PROGRAM XCLIENT
set -euo pipefail
APP=$1
XCLIENT=$2
source "$(dirname "$0")/e2e_lib.sh"

command -v strace >/dev/null || e2e_fail "strace is not installed"
# LeakSanitizer stops the world with ptrace, which strace already holds; the leak check has its
# own script, so a sanitizer build just leaves it out here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

e2e_start_xvfb
workdir=$(e2e_make_workdir)
regdir="$E2E_TMP/registry"
mkdir -p "$regdir"
export DUNVARI_REGISTRY="$regdir/registry.reg"

calls='open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,rmdir,mkdir,mkdirat'
calls+=',truncate,link,linkat,symlink,symlinkat,chmod,fchmodat,chown,lchown,fchownat,utimensat'
calls+=',mknod,mknodat'

# Prints "CALL PATH" for each successful call that wrote, created, removed or changed a file.
# A name relative to an open folder (strace -y shows it as 3</its/path>) is joined to the folder.
# Devices and the kernel's own trees are not files a user keeps.
changed_files() {
    cat "$1".* | grep -v -- '= -1 ' | awk '
        function unquote(s) { gsub(/^"|"$/, "", s); return s }
        {
            call = $0; sub(/\(.*/, "", call)
            n = 0; rest = $0
            while (match(rest, /([0-9]+<[^>]*>, )?"([^"\\]|\\.)*"/)) {
                found = substr(rest, RSTART, RLENGTH)
                rest = substr(rest, RSTART + RLENGTH)
                folder = ""
                if (found ~ /^[0-9]+</) {
                    folder = found; sub(/^[0-9]+</, "", folder); sub(/>, .*/, "", folder)
                    sub(/^[0-9]+<[^>]*>, /, "", found)
                }
                path = unquote(found)
                paths[++n] = (folder != "" && path !~ /^\//) ? folder "/" path : path
            }
            if (n == 0) next
            if (call ~ /^(open|openat|openat2|creat)$/) {
                if (call != "creat" && $0 !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/) next
                # O_TMPFILE names the folder of a nameless file, linked in later or dropped
                print ($0 ~ /O_TMPFILE/ ? "tmpfile-in" : call), paths[1]
            } else {
                for (i = 1; i <= n; i++) print call, paths[i]
            }
        }' | grep -v -E ' (/dev/|/proc/|/sys/)' || true
}

run_traced() {
    local trace=$1
    e2e_launch "$workdir" strace -qq -f -ff -y -o "$trace" -e trace="$calls" -e signal=none -- "$APP"
    e2e_wait_window
    "$XCLIENT" close "${E2E_WINDOW%% *}" || e2e_fail "could not send the close request"
    e2e_wait_exit 60
    [[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit code $E2E_APP_STATUS after close"
}

echo "== First start under strace, key missing"
run_traced "$E2E_TMP/first"
first=$(changed_files "$E2E_TMP/first")
echo "${first:-(no file changed)}"
wrong=""
saw_registry=""
while read -r call path; do
    [[ -n "$path" ]] || continue
    [[ "$path" == /* ]] || path="$workdir/$path"
    if [[ "$path" == "$DUNVARI_REGISTRY" ]]; then
        saw_registry=yes
    elif [[ "$call" == tmpfile-in && "$path" == "$regdir" ]]; then
        :
    elif [[ "$(dirname "$path")" == "$regdir" && ! -e "$path" ]]; then
        : # the temporary file beside the registry file, gone after the rename
    else
        wrong+="  $call $path"$'\n'
    fi
done <<<"$first"
[[ -z "$wrong" ]] || e2e_fail "the first start changed other files:"$'\n'"$wrong"
[[ -n "$saw_registry" ]] || e2e_fail "the first start did not write the registry file"
[[ -s "$DUNVARI_REGISTRY" ]] || e2e_fail "no registry file after the first start"

echo "== Second start under strace, key present"
run_traced "$E2E_TMP/second"
second=$(changed_files "$E2E_TMP/second")
[[ -z "$second" ]] || e2e_fail "the second start changed files:"$'\n'"$second"
echo "(no file changed)"
echo PASS
