#!/usr/bin/env bash
# Installs the Debian packages that a task needs and that are missing; sudo when not root.
# Usage: scripts/setup.sh build|test|bench|screenshot|package
set -euo pipefail

# Debian 12 has Liberation 2 as fonts-liberation2 and Qt's SVG plugin (which draws the PNG icons at build
# time) in libqt6svg6; later releases have them in fonts-liberation and qt6-svg-plugins.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [ "$codename" = bookworm ]; then
    release_packages=(fonts-liberation2 libqt6svg6)
else
    release_packages=(fonts-liberation qt6-svg-plugins)
fi
build_packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libxkbcommon-dev libfontconfig-dev
                libcups2-dev fonts-dejavu-core "${release_packages[@]}")
case "${1:-build}" in
    build)      wanted=("${build_packages[@]}") ;;
    test)       wanted=("${build_packages[@]}" poppler-utils cups cups-client printer-driver-cups-pdf
                        clang libclang-rt-dev xvfb xauth openbox x11-utils xdotool
                        at-spi2-core python3-pyatspi dbus) ;;
    bench)      wanted=("${build_packages[@]}" libbenchmark-dev hyperfine time jq xvfb xauth) ;;
    screenshot) wanted=("${build_packages[@]}" xvfb xauth imagemagick xdotool qt6ct) ;;
    # The source package's build runs the tests labelled "package" (debian/control's Build-Depends).
    package)    wanted=("${build_packages[@]}" dpkg-dev debhelper fakeroot lintian desktop-file-utils appstream
                debootstrap devscripts autopkgtest poppler-utils xvfb xauth xdotool at-spi2-core python3-pyatspi
                dbus) ;;
    *) echo "usage: $0 build|test|bench|screenshot|package" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# One line on the terminal; apt's and dpkg's own lines go to the log, shown whole if they fail.
cd "$(dirname "$0")/.."
log=build/setup.log
mkdir -p build
[ ${#missing[@]} -eq 1 ] && what="1 Debian package" || what="${#missing[@]} Debian packages"
echo "Installing $what (log: $log)"
# sudo clears the environment, so apt-get is given its setting through env. Another apt at work (an
# update in the background) holds dpkg's lock: wait for it rather than fail.
as_root=(env DEBIAN_FRONTEND=noninteractive)
[ "$(id -u)" -eq 0 ] || as_root=(sudo "${as_root[@]}")
apt=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600)
if ! { "${apt[@]}" update -qq && "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1
then
    cat "$log" >&2
    echo "Installing the packages failed; the log above is $log" >&2
    exit 1
fi
