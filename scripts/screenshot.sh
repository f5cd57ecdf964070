#!/usr/bin/env bash
# Takes pictures of the windows as they open on the shipped data, under a virtual X screen: the main
# window into docs/main_window.png (the README's picture); with --all also the formulas window and
# the save and load dialogs, opened by clicking their buttons, into docs/shots/ (not kept in git).
# Usage: scripts/screenshot.sh [--all]
set -euo pipefail
cd "$(dirname "$0")/.."
all=no
[ "${1:-}" = "--all" ] && all=yes
scripts/setup.sh screenshot
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target mvcalc

# The program runs from a copy, so that the picture never depends on items saved beside the build.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build/bin/mvcalc "$work/"
cp -r data/. "$work/"

# Each window is taken on its own, before the next one opens over it. Clicks go to a button's middle,
# in pixels of the window (15 twips make one pixel here).
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    work=$1 all=$2
    "$work/mvcalc" &
    program=$!
    shoot() { import -window "$1" "$work/$2.png"; }
    main=$(xdotool search --sync --name "developers\$" | head -1)
    sleep 1
    shoot "$main" main_window
    if [ "$all" = yes ]; then
        xdotool mousemove --window "$main" 526 149 click 1
        formulas=$(xdotool search --sync --name "Calculation Formulas\$" | head -1)
        sleep 1
        shoot "$formulas" formulas_window
        xdotool mousemove --window "$formulas" 624 56 click 1
        save=$(xdotool search --sync --name "^Save\$" | head -1)
        sleep 1
        shoot "$save" save_dialog
        xdotool mousemove --window "$formulas" 624 22 click 1
        load=$(xdotool search --sync --name "^Load Formula\$" | head -1)
        sleep 1
        shoot "$load" load_dialog
    fi
    kill "$program"
' screenshot "$work" "$all"

mkdir -p docs
cp "$work/main_window.png" docs/main_window.png
echo "docs/main_window.png"
if [ "$all" = yes ]; then
    mkdir -p docs/shots
    for shot in formulas_window save_dialog load_dialog; do
        cp "$work/$shot.png" "docs/shots/$shot.png"
        echo "docs/shots/$shot.png"
    done
fi
