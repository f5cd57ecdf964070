#!/usr/bin/env bash
# Takes a picture of the main window as it opens on the shipped data, under a virtual X screen,
# into docs/main_window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh screenshot
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target mvcalc

# The program runs from a copy, so that the picture never depends on items saved beside the build.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build/bin/mvcalc "$work/"
cp -r data/. "$work/"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1/mvcalc" &
    program=$!
    sleep 3
    import -window root "$1/screen.png"
    kill "$program"
' screenshot "$work"

# The screen is black around the window, which has no frame under a bare X server.
mkdir -p docs
convert "$work/screen.png" -trim +repage docs/main_window.png
echo "docs/main_window.png"
