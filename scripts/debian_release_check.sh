#!/usr/bin/env bash
# Tries the project on a fresh Debian release as a new user would: in a throwaway root (debootstrap), the
# sources are built and every test runs (./test.sh), the package is built and checked there
# (scripts/package.sh), and then installed on a second fresh root (scripts/debian_install_check.sh).
# The package is kept as build-RELEASE/mvcalc_*.deb.
# Usage: scripts/debian_release_check.sh [-j N] RELEASE   (trixie, sid, bookworm; as root, else skipped)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/job_count.sh "$@"
set -- "${arguments[@]}"
[ $# -eq 1 ] || { echo "usage: $0 [-j N] RELEASE" >&2; exit 2; }
release=$1
source scripts/debian_root.sh
scripts/setup.sh package

make_debian_root "$release"
copy_sources /src
werror=()
[ -z "${MVCALC_WERROR:-}" ] || werror=(MVCALC_WERROR=1)
echo "Building and testing on Debian $release"
inside "${werror[@]}" /src/test.sh -j "$jobs"
echo "Building the package on Debian $release"
inside /src/scripts/package.sh -j "$jobs"

mkdir -p "build-$release"
rm -f "build-$release"/mvcalc_*.deb
cp "$root"/src/build-package/mvcalc_*.deb "build-$release/"
scripts/debian_install_check.sh "$(ls "build-$release"/mvcalc_*.deb)" "$release"
