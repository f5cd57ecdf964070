#!/usr/bin/env bash
# Builds the Debian package from a clean build folder and checks it: lintian (no error), the menu entry
# (desktop-file-validate) and the metadata (appstreamcli) as the package installs them.
# Usage: scripts/package.sh [BUILD_DIR]   (default build-package; the .deb lands in it)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package
build=${1:-build-package}

# Only what the package holds is built.
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF)
[ -n "${MVCALC_WERROR:-}" ] && options+=(-DMVCALC_WERROR=ON)
cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/mvcalc_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/mvcalc_*.deb)
echo "Built $package"

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$package" "$contents"
desktop-file-validate "$contents"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
# lintian exits non-zero on an error; warnings are shown.
lintian --fail-on error "$package"
echo "Package checks passed"
