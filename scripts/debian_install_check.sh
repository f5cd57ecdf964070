#!/usr/bin/env bash
# Installs the package with apt-get on a fresh, throwaway Debian 12 root (debootstrap) and checks it as a
# player would meet it: the menu entry's command starts the calculator, which fills the player's own data
# folder; mvcalc-cli ranks from that folder; removing the package leaves the folder as it is.
# Usage: scripts/debian_install_check.sh PACKAGE.deb   (as root; needs the network for the Debian mirror)
set -euo pipefail
cd "$(dirname "$0")/.."
package=$(realpath "$1")
scripts/setup.sh package

root=$(mktemp -d)
chmod 755 "$root"   # the root folder of the new system: every user must pass it
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
inside() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

echo "Making a fresh Debian 12 root"
debootstrap --variant=minbase bookworm "$root" >"$root.log" 2>&1 || { cat "$root.log"; fail "debootstrap failed"; }
rm -f "$root.log"
cp "$package" "$root/tmp/"
inside apt-get update -qq 2>/dev/null
inside apt-get install -y -qq --no-install-recommends "./tmp/$(basename "$package")" >/dev/null ||
    fail "apt-get install of the package failed"

# The player: a login shell gives the PATH a desktop session has (with /usr/games).
inside useradd -m player
as_player() { inside su -l player -c "export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/player-runtime; $1"; }
as_player 'mkdir -m 700 -p "$XDG_RUNTIME_DIR"'
menu_command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/net.morvandel.mvcalc.desktop")
user=$root/home/player/.local/share/mvcalc

echo "Starting the calculator by the menu entry's command: $menu_command"
as_player "$menu_command & pid=\$!; sleep 3; kill -0 \$pid && kill \$pid" || fail "the calculator did not stay up"
diff -r "$root/usr/share/mvcalc" "$user" || fail "the first start did not fill $user"
as_player "mvcalc-cli rank --class Warrior --slot Ear" | grep -q -- " --- " || fail "mvcalc-cli ranks nothing"

echo "Removing the package"
sums() { (cd "$user" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
before=$(sums)
inside apt-get remove -y -qq mvcalc >/dev/null
[ ! -e "$root/usr/games/mvcalc" ] || fail "the package was not removed"
[ "$(sums)" = "$before" ] || fail "removing the package changed the player's data folder"
echo "Debian 12 install check passed"
