#!/usr/bin/env bash
# Installs the Debian packages that a task needs and that are missing; sudo when not root.
# Usage: scripts/setup.sh build|test|bench|screenshot|package
set -euo pipefail

build_packages=(build-essential cmake pkg-config qt6-base-dev libxkbcommon-dev libqt6svg6 fonts-dejavu-core
                fonts-liberation2)
case "${1:-build}" in
    build)      wanted=("${build_packages[@]}") ;;
    test)       wanted=("${build_packages[@]}" poppler-utils cups cups-client printer-driver-cups-pdf
                        clang libclang-rt-14-dev xvfb xauth openbox x11-utils xdotool
                        at-spi2-core python3-pyatspi dbus) ;;
    bench)      wanted=("${build_packages[@]}" libbenchmark-dev hyperfine time jq xvfb xauth) ;;
    screenshot) wanted=("${build_packages[@]}" xvfb xauth imagemagick xdotool) ;;
    package)    wanted=("${build_packages[@]}" dpkg-dev fakeroot lintian desktop-file-utils appstream debootstrap) ;;
    *) echo "usage: $0 build|test|bench|screenshot|package" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
