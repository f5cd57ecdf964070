# Sourced by the scripts that try the project on a fresh Debian system: make_debian_root makes a throwaway
# root (debootstrap, minbase) of a release in debian-roots/ of the project, and every root it made is
# unmounted and removed when the script ends. Needs root and the network; the mirror is
# MVCALC_DEBIAN_MIRROR (default http://deb.debian.org/debian, the one this machine's apt uses).

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: $(basename "$0") needs root (debootstrap and chroot)"
    exit 0
fi

roots=$PWD/debian-roots
made_roots=()
fail() { echo "FAIL: $*" >&2; exit 1; }

remove_debian_roots() {
    local root
    for root in "${made_roots[@]}"; do
        for mount in "$root/dev/pts" "$root/dev/shm" "$root/proc"; do
            mountpoint -q "$mount" && umount -l "$mount"
        done
        rm -rf --one-file-system "$root" "$root.log"
    done
    rmdir "$roots" 2>/dev/null || true
}
trap remove_debian_roots EXIT

# make_debian_root RELEASE: sets root to a fresh root of RELEASE (bookworm, trixie, sid) with its apt
# lists read, /proc, /dev/pts and /dev/shm mounted.
make_debian_root() {
    local release=$1 mirror=${MVCALC_DEBIAN_MIRROR:-http://deb.debian.org/debian}
    mkdir -p "$roots"
    root=$(mktemp -d "$roots/$release.XXXXXX")
    made_roots+=("$root")
    chmod 755 "$root"   # the root folder of the new system: every user must pass it
    echo "Making a fresh Debian $release root"
    debootstrap --variant=minbase "$release" "$root" "$mirror" >"$root.log" 2>&1 ||
        { cat "$root.log"; fail "debootstrap of $release failed"; }
    # The mirror's unstable may be a snapshot whose Release file has expired.
    [ "$release" != sid ] || echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/90snapshot"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mkdir -p "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    inside apt-get update -qq 2>/dev/null
}

# inside COMMAND...: runs COMMAND as root in the root, with a bare environment as a new system has.
inside() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive \
        "$@"
}
