#!/usr/bin/env bash
# Builds the source package as a Debian developer would on a release: in a fresh, throwaway root
# (debootstrap) with only the Build-Depends installed (apt-get build-dep), dpkg-buildpackage makes the
# source and binary packages as a user, not root, and runs the tests labelled "package"; then the checks
# of scripts/package_checks.sh (lintian among them) and the autopkgtests (null runner) run in that root.
# The packages are kept in build-RELEASE/.
# Usage: scripts/debian_release_check.sh [-j N] RELEASE   (trixie, sid, bookworm; as root, else skipped)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/job_count.sh "$@"
set -- "${arguments[@]}"
[ $# -eq 1 ] || { echo "usage: $0 [-j N] RELEASE" >&2; exit 2; }
release=$1
source scripts/debian_root.sh
source scripts/source_tree.sh
scripts/setup.sh package
version=$(dpkg-parsechangelog -S Version)

make_debian_root "$release"
make_source_tree "$root/src"
source=/src/mvcalc-$upstream_version
echo "Installing the Build-Depends on Debian $release"
inside apt-get build-dep -y -qq "$source" >"$root.log" 2>&1 || { cat "$root.log"; fail "apt-get build-dep failed"; }
inside useradd -m builder
chown -R --reference="$root/home/builder" "$root/src"
arch=$(inside dpkg-architecture -q DEB_HOST_ARCH)
log=/src/mvcalc_${version}_$arch.build
# as_builder COMMAND...: runs COMMAND as the user builder in the root, with a bare environment.
as_builder() {
    chroot --userspec=builder:builder "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/builder "$@"
}
# keep_log: the build's log into build-RELEASE/, as the root goes when the script ends.
keep_log() { mkdir -p "build-$release" && cp "$root$log" "build-$release/"; }
echo "Building the source and binary packages on Debian $release, with the tests"
as_builder DEB_BUILD_OPTIONS="parallel=$jobs" \
    sh -c "cd $source && dpkg-buildpackage -us -uc >$log 2>&1" ||
    { keep_log; grep -E -A4 "^[^ ]+:[0-9]+:[0-9]+: error: " "$root$log" | head -n 60 || true; tail -n 30 "$root$log"
      fail "dpkg-buildpackage failed on Debian $release (log: build-$release/$(basename "$log"))"; }
grep -E "^(Test project|[0-9]+% tests passed|Total Test time)| \*\*\*Skipped| \*\*\*Failed" "$root$log" || true
# The package builds without -Werror; with MVCALC_WERROR set (as in CI) a compiler warning still fails here.
if [ -n "${MVCALC_WERROR:-}" ] && grep -E "^[^ ]+:[0-9]+:[0-9]+: warning: " "$root$log" >&2; then
    keep_log
    fail "the build on Debian $release has compiler warnings (log: build-$release/$(basename "$log"))"
fi

echo "Checking the packages on Debian $release"
inside apt-get install -y -qq --no-install-recommends lintian devscripts desktop-file-utils appstream autopkgtest \
    >"$root.log" 2>&1 || { cat "$root.log"; fail "apt-get install of the checkers failed"; }
as_builder "$source/scripts/package_checks.sh" "/src/mvcalc_${version}_$arch.changes"
echo "Running the autopkgtests on Debian $release"
inside autopkgtest --summary-file=/src/autopkgtest.summary "/src/mvcalc_${version}_$arch.changes" -- null \
    >"$root.log" 2>&1 || { cat "$root.log"; fail "the autopkgtests failed on Debian $release"; }
cat "$root/src/autopkgtest.summary"

mkdir -p "build-$release"
rm -f "build-$release"/mvcalc*
cp "$root"/src/mvcalc*_* "build-$release/"
echo "Debian $release source package check passed"
