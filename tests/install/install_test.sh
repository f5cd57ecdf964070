#!/usr/bin/env bash
# Installs the build into a throwaway root and runs the installed programs with a throwaway home: the
# first start fills the user's data folder from the installed data, the installed mvcalc-cli ranks from
# it, an item is saved and printed into it, a second start copies nothing over that item, and nothing
# under the prefix changes.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR SAVE_DRIVER VERSION
set -euo pipefail
build=$1 source=$2 save_driver=$3 version=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
programs=$root/usr/games
[ -x "$programs/mvcalc" ] && [ -x "$programs/mvcalc-cli" ] || fail "the programs are not installed in $programs"
installed_sums() { (cd "$root" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
installed_sums >"$work/before"

# Each start gets its own home; nothing of the caller's is read or written.
use_home() {
    export HOME=$work/$1 XDG_DATA_HOME=$work/$1/data XDG_CONFIG_HOME=$work/$1/config
    export XDG_CACHE_HOME=$work/$1/cache XDG_RUNTIME_DIR=$work/$1/runtime
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    user=$XDG_DATA_HOME/mvcalc
}
export QT_QPA_PLATFORM=offscreen CUPS_SERVER=$work/no-cups.sock

# The installed mvcalc, started by the menu entry's command, stays up on the folder; then it is closed.
start_window_from_menu() {
    local command
    command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/net.morvandel.mvcalc.desktop")
    PATH=$programs:$PATH $command &
    local pid=$!
    for _ in $(seq 50); do [ -f "$user/help.txt" ] && break; sleep 0.1; done
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "the installed mvcalc did not stay up"
    kill "$pid"
    wait "$pid" || true
}

echo "first start of the installed window fills the user folder"
use_home window
start_window_from_menu
diff -r "$root/usr/share/mvcalc" "$user" || fail "the window's first start did not fill $user"

echo "first start of the installed mvcalc-cli fills the user folder and ranks from it"
use_home player
"$programs/mvcalc-cli" rank --class Warrior --slot Ear >"$work/ranked" 2>"$work/errors" || fail "$(cat "$work/errors")"
[ -s "$work/errors" ] && fail "mvcalc-cli reported: $(cat "$work/errors")"
diff -r "$root/usr/share/mvcalc" "$user" || fail "mvcalc-cli's first start did not fill $user"
"$build/bin/mvcalc-cli" rank --class Warrior --slot Ear --data "$source/data" >"$work/expected"
cmp "$work/ranked" "$work/expected" || fail "the installed mvcalc-cli ranks differently from the build"

echo "both programs tell their version, and mvcalc its options, with no display and in the C locale"
for program in mvcalc mvcalc-cli; do
    answer=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C "$programs/$program" --version 2>"$work/errors") ||
        fail "$program --version failed: $(cat "$work/errors")"
    [ "$answer" = "$program $version" ] || fail "$program --version says \"$answer\", not \"$program $version\""
    [ -s "$work/errors" ] && fail "$program --version wrote on stderr: $(cat "$work/errors")"
done
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$programs/mvcalc" --help >"$work/help" ||
    fail "mvcalc --help failed without a display"
grep -q -- "--data <DIR>" "$work/help" || fail "mvcalc --help does not name --data"

echo "an item saved and printed through the window lands in the user folder"
MVCALC_INSTALLED_PROGRAMS=$programs "$save_driver" -silent || fail "the save through the window failed"
[ -s "$user/printout.pdf" ] || fail "no printout.pdf in $user"
"$programs/mvcalc-cli" rank --class Warrior --slot Ear >"$work/ranked" || fail "mvcalc-cli failed after the save"
grep -q -- "--- Installed Test Ring; " "$work/ranked" || fail "the installed mvcalc-cli does not see the saved item"

echo "a second start copies nothing over the saved item"
saved=$(sha256sum <"$user/itemdata/ear.txt")
start_window_from_menu
"$programs/mvcalc-cli" rank --class Warrior --slot Ear >/dev/null
[ "$(sha256sum <"$user/itemdata/ear.txt")" = "$saved" ] || fail "a second start changed the saved item"

echo "a user folder that cannot be created is named on stderr, and mvcalc-cli goes on"
use_home blocked
mkdir -p "$HOME" && echo "in the way" >"$XDG_DATA_HOME"
status=0
"$programs/mvcalc-cli" rank --class Warrior --slot Ear >/dev/null 2>"$work/errors" || status=$?
[ "$status" -eq 1 ] || fail "mvcalc-cli ended with $status, not 1, on a blocked user folder"
grep -qF "mvcalc-cli: The data folder $user cannot be created: Not a directory" "$work/errors" ||
    fail "mvcalc-cli did not name the blocked folder: $(cat "$work/errors")"
grep -qF "$user/formula/standard.for" "$work/errors" || fail "mvcalc-cli did not go on to read the folder"

installed_sums | cmp -s - "$work/before" || fail "files under the prefix changed"
echo "installed files unchanged"
