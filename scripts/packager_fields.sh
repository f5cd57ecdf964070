#!/usr/bin/env bash
# Writes the packager's setting (packaging/upstream.conf: the maintainer, the home page, where the source
# is published) into the Debian files that state it: debian/control (Maintainer, Homepage),
# debian/copyright (Upstream-Contact, Source), debian/upstream/metadata (Contact, Bug-Submit) and the
# signature of the top changelog entry. With --check it changes nothing and fails where a file differs.
# Usage: scripts/packager_fields.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
check=
case "${1:-}" in
    --check) check=1 ;;
    "") ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
# shellcheck source=../packaging/upstream.conf
source packaging/upstream.conf
address=${MAINTAINER#*<}
address=${address%>}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
# set_fields FILE SED-SCRIPT: FILE as the setting has it.
set_fields() {
    local file=$1 wanted=$work/wanted
    sed -E "$2" "$file" >"$wanted"
    if cmp -s "$file" "$wanted"; then
        return
    elif [ -n "$check" ]; then
        echo "FAIL: $file does not state packaging/upstream.conf (run $0):" >&2
        diff "$file" "$wanted" >&2 || true
        status=1
    else
        cat "$wanted" >"$file"
        echo "Wrote $file"
    fi
}
# The setting's values go into sed's replacements: & and | and \ stand for themselves.
quote() { printf '%s' "$1" | sed -e 's/[&|\\]/\\&/g'; }
set_fields debian/control "s|^Maintainer: .*|Maintainer: $(quote "$MAINTAINER")|; s|^Homepage: .*|Homepage: $(quote "$HOMEPAGE")|"
set_fields debian/copyright "s|^Upstream-Contact: .*|Upstream-Contact: $(quote "$MAINTAINER")|; s|^Source: .*|Source: $(quote "$SOURCE")|"
set_fields debian/upstream/metadata \
    "s|^Contact: .*|Contact: $(quote "$MAINTAINER")|; s|^Bug-Submit: .*|Bug-Submit: mailto:$(quote "$address")|"
set_fields debian/changelog "0,/^ -- /s|^ -- .*>  | -- $(quote "$MAINTAINER")  |"
exit "$status"
