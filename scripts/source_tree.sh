# Sourced by the scripts that build the source package from a copy of the project.

# copy_source_tree DIR: the project's own files into DIR, without what building makes or git keeps (as
# .gitignore leaves them out).
copy_source_tree() {
    mkdir -p "$1"
    tar -c --exclude='./build*' --exclude=./.git --exclude=./debian-roots --exclude=./docs/shots --exclude='*.user' \
        --exclude='./obj-*' --exclude=./debian/.debhelper --exclude=./debian/tmp --exclude=./debian/mvcalc \
        --exclude=./debian/mvcalc-dbgsym --exclude=./debian/files --exclude='./debian/*.substvars' \
        --exclude=./debian/debhelper-build-stamp . | tar -x -C "$1"
}

# make_source_tree FOLDER: the upstream tarball FOLDER/mvcalc_VERSION.orig.tar.xz of the project's files
# (all but debian/; every file with the changelog's time and readable by all, so the same sources give
# the same bytes), and FOLDER/mvcalc-VERSION, that tarball unpacked with debian/ added, ready for
# dpkg-buildpackage. Sets upstream_version.
make_source_tree() {
    local folder=$1 stamp copy
    upstream_version=$(dpkg-parsechangelog -S Version)
    upstream_version=${upstream_version%-*}
    stamp=$(dpkg-parsechangelog -S Timestamp)
    copy=$(mktemp -d)
    copy_source_tree "$copy/mvcalc-$upstream_version"
    mkdir -p "$folder"
    tar -c -C "$copy" --exclude="mvcalc-$upstream_version/debian" --sort=name --mtime="@$stamp" --owner=0 --group=0 \
        --numeric-owner --mode='a+rX,go-w' "mvcalc-$upstream_version" | xz -6 >"$folder/mvcalc_$upstream_version.orig.tar.xz"
    tar -x -C "$folder" -f "$folder/mvcalc_$upstream_version.orig.tar.xz"
    cp -r "$copy/mvcalc-$upstream_version/debian" "$folder/mvcalc-$upstream_version/"
    rm -rf "$copy"
}
