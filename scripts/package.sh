#!/usr/bin/env bash
# Builds the Debian source and binary packages with dpkg-buildpackage from an upstream tarball of the
# sources and debian/, and checks them (scripts/package_checks.sh: hardening, folder modes, menu entry, metadata, lintian); then
# unpacks the source package into another folder and builds it again under umask 077, which must give
# the same bytes. The tests labelled "package" run in the first build unless DEB_BUILD_OPTIONS has nocheck.
# Usage: scripts/package.sh [-j N] [BUILD_DIR]   (default build-package; the packages land in it)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/job_count.sh "$@"
set -- "${arguments[@]}"
source scripts/source_tree.sh
scripts/setup.sh package
scripts/packager_fields.sh --check
build=$(realpath -m "${1:-build-package}")
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)

options=("parallel=$jobs")
[[ " ${DEB_BUILD_OPTIONS:-} " != *" nocheck "* ]] || options+=(nocheck)
# build_package FOLDER: the packages of the sources in FOLDER, beside it, with the build's log.
build_package() {
    local log
    log=$(dirname "$1")/mvcalc_${version}_$arch.build
    (cd "$1" && DEB_BUILD_OPTIONS="${options[*]}" dpkg-buildpackage -us -uc "${@:2}") >"$log" 2>&1 ||
        { tail -n 50 "$log"; echo "FAIL: dpkg-buildpackage failed (log: $log)" >&2; exit 1; }
}

rm -rf "$build"
make_source_tree "$build"
echo "Building the source and binary packages in $build"
build_package "$build/mvcalc-$upstream_version"
rm -rf "$build/mvcalc-$upstream_version"
ls "$build"/*.dsc "$build"/*.deb
scripts/package_checks.sh "$build/mvcalc_${version}_$arch.changes"

echo "Building the source package again in another folder, under umask 077"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
options+=(nocheck)
(umask 077 && cd "$work" && dpkg-source -x "$build/mvcalc_$version.dsc" source >/dev/null &&
    DEB_BUILD_PROFILES=nocheck build_package "$work/source" -b)
for package in "$build"/*.deb; do
    again=$work/$(basename "$package")
    if ! cmp "$package" "$again"; then
        diff <(dpkg-deb -c "$package") <(dpkg-deb -c "$again") || true
        echo "FAIL: two builds of $(basename "$package") differ" >&2
        exit 1
    fi
done
echo "Package checks passed"
