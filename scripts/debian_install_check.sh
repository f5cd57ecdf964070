#!/usr/bin/env bash
# Installs the package with apt-get on a fresh, throwaway Debian root (debootstrap) and checks it as a
# player would meet it: the menu entry's command starts the calculator, which fills the player's own data
# folder; the menu's icons are installed; mvcalc-cli ranks from that folder; removing the package leaves
# the folder as it is.
# Usage: scripts/debian_install_check.sh PACKAGE.deb [RELEASE]   (RELEASE: bookworm (default), trixie or
#        sid, the one the package was built on; as root, else skipped; needs the network for the mirror)
set -euo pipefail
cd "$(dirname "$0")/.."
package=$(realpath "$1")
release=${2:-bookworm}
source scripts/debian_root.sh
scripts/setup.sh package

make_debian_root "$release"
cp "$package" "$root/tmp/"
inside apt-get install -y -qq --no-install-recommends "./tmp/$(basename "$package")" >/dev/null ||
    fail "apt-get install of the package failed"

# The player: a login shell gives the PATH a desktop session has (with /usr/games).
inside useradd -m player
as_player() { inside su -l player -c "export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/player-runtime; $1"; }
as_player 'mkdir -m 700 -p "$XDG_RUNTIME_DIR"'
menu_command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/net.morvandel.mvcalc.desktop")
user=$root/home/player/.local/share/mvcalc

echo "Starting the calculator by the menu entry's command: $menu_command"
as_player "$menu_command 2>/tmp/start.log & pid=\$!; sleep 3; kill -0 \$pid && kill \$pid" ||
    fail "the calculator did not stay up: $(cat "$root/tmp/start.log")"
# The window's icon is drawn into the program; the menu shows the installed ones.
for icon in scalable/apps/net.morvandel.mvcalc.svg 48x48/apps/net.morvandel.mvcalc.png; do
    [ -s "$root/usr/share/icons/hicolor/$icon" ] || fail "the menu's icon $icon is not installed"
done
diff -r "$root/usr/share/mvcalc" "$user" || fail "the first start did not fill $user"
as_player "mvcalc-cli rank --class Warrior --slot Ear" | grep -q -- " --- " || fail "mvcalc-cli ranks nothing"
# Without a locale (as here) neither program writes Qt's locale warning, and neither needs a display to
# answer --help and --version.
errors=$(as_player "mvcalc-cli rank --class Warrior --slot Ear 2>&1 >/dev/null")
[ -z "$errors" ] || fail "mvcalc-cli wrote on stderr: $errors"
errors=$(as_player "unset QT_QPA_PLATFORM; mvcalc --help >/dev/null && mvcalc --version 2>&1 >/dev/null") ||
    fail "mvcalc --help or --version failed without a display: $errors"
[ -z "$errors" ] || fail "mvcalc --version wrote on stderr: $errors"

echo "Removing the package"
sums() { (cd "$user" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
before=$(sums)
inside apt-get remove -y -qq mvcalc >/dev/null
[ ! -e "$root/usr/games/mvcalc" ] || fail "the package was not removed"
[ "$(sums)" = "$before" ] || fail "removing the package changed the player's data folder"
echo "Debian $release install check passed"
