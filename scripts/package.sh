#!/usr/bin/env bash
# Builds the Debian package from a fresh build folder, with Debian's build flags and all their hardening,
# and checks it: hardening-check on both programs, lintian (no error, no warning), the menu entry
# (desktop-file-validate) and the metadata (appstreamcli) as the package installs them, and a second
# build from a copy of the sources in another folder, which must give the same bytes.
# Usage: scripts/package.sh [-j N] [BUILD_DIR]   (a folder in the source tree, default build-package;
#        the .deb lands in it)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/job_count.sh "$@"
set -- "${arguments[@]}"
scripts/setup.sh package
build=$(realpath -m "${1:-build-package}")
# The second build lies where the first does, relative to its sources (moc writes its includes relative).
inside=${build#"$PWD"/}
[ "$inside" != "$build" ] || { echo "usage: $0 [-j N] [BUILD_DIR]: BUILD_DIR must lie in $PWD" >&2; exit 2; }

export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=+all"
# build_package SOURCE BUILD: the .deb of SOURCE, built in BUILD. Only what the package holds is built;
# the folders' own paths are mapped away, and every time stamp is the changelog entry's.
build_package() {
    local source=$1 build=$2
    # Never -Werror here: a newer compiler's new warning must not stop a distribution's build.
    local options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF -DMVCALC_WERROR=OFF)
    local maps="-ffile-prefix-map=$source=. -ffile-prefix-map=$build=build"
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) $maps" \
        LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        cmake --fresh -S "$source" -B "$build" "${options[@]}" >/dev/null
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$build/packaging/changelog" -S Timestamp)
    export SOURCE_DATE_EPOCH
    cmake --build "$build" --parallel "$jobs"
    rm -f "$build"/mvcalc_*.deb
    (cd "$build" && cpack -G DEB >/dev/null)
}

build_package "$PWD" "$build"
package=$(ls "$build"/mvcalc_*.deb)
echo "Built $package"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
contents=$work/contents
dpkg-deb -x "$package" "$contents"
# hardening-check sees fortification only in a libc call whose buffer size is known when compiled, and
# the programs make none (their memory work is Qt's): that the build asked for it is read from the build.
grep -q -- "^CMAKE_CXX_FLAGS:STRING=.*-D_FORTIFY_SOURCE=" "$build/CMakeCache.txt" ||
    { echo "FAIL: the build has no -D_FORTIFY_SOURCE" >&2; exit 1; }
unchecked=(--nofortify)
# Control flow and branch protection, which Debian 13 compiles in, are not checked: the linker drops
# their mark from a program as soon as one object lacks it, and Debian's C start-up files lack it.
unchecked+=(--nocfprotection)
checker_help=$(hardening-check --help 2>&1 || true)
[[ $checker_help != *--nobranchprotection* ]] || unchecked+=(--nobranchprotection)
hardening-check --quiet "${unchecked[@]}" "$contents"/usr/games/mvcalc "$contents"/usr/games/mvcalc-cli
desktop-file-validate "$contents"/usr/share/applications/*.desktop
# The project has no web site to name; AppStream 1 warns of the missing address, and is told not to.
# lintian's own run of it then fails for that alone, so lintian leaves the metadata to the lines here.
validate=(appstreamcli validate)
lint=(lintian --fail-on error,warning)
if [[ $(appstreamcli --version) != *"version: 0."* ]]; then
    validate+=(--override=url-homepage-missing=info)
    lint+=(--suppress-tags appstream-metadata-validation-failed)
fi
"${validate[@]}" --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
"${validate[@]}" "$contents"/usr/share/metainfo/*.metainfo.xml
"${lint[@]}" "$package"

echo "Building the package again from a copy of the sources in another folder"
mkdir "$work/source"
tar -c --exclude='./build*' --exclude=./.git --exclude=./debian-roots . | tar -x -C "$work/source"
build_package "$work/source" "$work/source/$inside" >/dev/null
again=$(ls "$work/source/$inside"/mvcalc_*.deb)
if ! cmp "$package" "$again"; then
    dpkg-deb -x "$again" "$work/again"
    diff -r "$contents" "$work/again" || true
    echo "FAIL: two builds of the package differ" >&2
    exit 1
fi
echo "Package checks passed"
