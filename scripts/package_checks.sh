#!/usr/bin/env bash
# Checks what a build of the source package made (the .changes and the files it lists, in one folder):
# hardening-check on both programs, the folders' modes, the menu entry (desktop-file-validate) and the
# metadata (appstreamcli) as the package installs them, and lintian on the .changes, the .dsc and the
# .debs: on Debian 13 and later no error and no warning, pedantic tags and information shown; on Debian 12
# no error (its lintian knows no Standards-Version of today, and says so in a warning).
# Usage: scripts/package_checks.sh FOLDER/mvcalc_VERSION_ARCH.changes
set -euo pipefail
changes=$(realpath "$1")
folder=$(dirname "$changes")
package=$(ls "$folder"/mvcalc_*.deb)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
contents=$work/contents
dpkg-deb -x "$package" "$contents"
# hardening-check sees fortification only in a libc call whose buffer size is known when compiled, and
# the programs make none (their memory work is Qt's): that the build asked for it is read from its log.
grep -q -- "-D_FORTIFY_SOURCE=" "$folder"/mvcalc_*.build ||
    { echo "FAIL: the build did not compile with -D_FORTIFY_SOURCE" >&2; exit 1; }
unchecked=(--nofortify)
# Control flow and branch protection, which Debian 13 compiles in, are not checked: the linker drops
# their mark from a program as soon as one object lacks it, and Debian's C start-up files lack it.
unchecked+=(--nocfprotection)
checker_help=$(hardening-check --help 2>&1 || true)
[[ $checker_help != *--nobranchprotection* ]] || unchecked+=(--nobranchprotection)
hardening-check --quiet "${unchecked[@]}" "$contents"/usr/games/mvcalc "$contents"/usr/games/mvcalc-cli

# Every folder the package makes is open to all, whatever the umask of the build.
closed=$(dpkg-deb -c "$package" | awk '/^d/ && $1 != "drwxr-xr-x" { print $1, $6 }')
[ -z "$closed" ] || { echo "FAIL: folders of the package that not everyone may enter:" >&2; echo "$closed" >&2; exit 1; }

desktop-file-validate "$contents"/usr/share/applications/*.desktop
# Without the network, as a build has none: whether the home page is up is no property of the package.
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml

lint=(lintian --pedantic --display-info --fail-on error,warning)
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ "$codename" != bookworm ] || lint=(lintian --pedantic --display-info --fail-on error)
"${lint[@]}" "$changes" "$folder"/mvcalc_*.dsc "$folder"/*.deb
