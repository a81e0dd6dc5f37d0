# Fresh Debian 12 roots for the proofs from scratch (scripts/verify-deb, scripts/verify-test).
# Sourced after `work` is set; needs root and debootstrap.
((EUID == 0)) || { echo "$(basename "$0") needs root (debootstrap, chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "debootstrap is not installed (apt-get install debootstrap)" >&2; exit 1; }
# The mirror this machine's own apt is set up with.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk '$2 == "bookworm" { print $1; exit }')
[[ -n "$mirror" ]] || { echo "no bookworm source in this machine's apt sources" >&2; exit 1; }

step_started=0
step() {
    step_started=$(date +%s)
    echo "== $*"
}
step_done() {
    echo "   took $(($(date +%s) - step_started)) s"
}

# The file systems a root gets mounted, so that they can be taken away again.
root_mounts=(proc)
unmount_root() {
    local m
    for ((m = ${#root_mounts[@]} - 1; m >= 0; m--)); do
        umount "$1/${root_mounts[m]}" 2>/dev/null || true
    done
}

# fresh_root DIR: a minimal Debian 12, downloaded packages shared between roots.
fresh_root() {
    unmount_root "$1"
    rm -rf "$1"
    mkdir -p "$work/debootstrap-cache"
    debootstrap --variant=minbase --cache-dir="$work/debootstrap-cache" bookworm "$1" "$mirror" >"$1.log" 2>&1 ||
        { tail -n 20 "$1.log" >&2; echo "debootstrap failed, see $1.log" >&2; exit 1; }
    cp /etc/resolv.conf "$1/etc/resolv.conf"
    mount -t proc proc "$1/proc"
}

# in_root DIR COMMAND: runs a bash command in the root with a clean environment.
in_root() {
    chroot "$1" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 ${IN_ROOT_ENV:-} \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$2"
}

# copy_source DIR: the source tree as a clone would have it, without builds, into DIR/src/dunvari.
copy_source() {
    mkdir -p "$1/src/dunvari"
    tar --exclude=./.git --exclude='./build*' --exclude=./.cache -cf - . | tar -C "$1/src/dunvari" -xf -
}
