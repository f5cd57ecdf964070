#!/usr/bin/env bash
# Takes pictures of the windows as they open on the shipped data, under a virtual X screen: the main
# window into docs/main_window.png (the README's picture); with --all also the formulas window and
# the save and load dialogs, opened by clicking their buttons, and the character and comparison
# windows, opened by their keys, into docs/shots/ (not kept in git).
# With --dark, all six windows on a dark desktop (qt6ct's "darker" scheme, Fusion style) into
# docs/shots/dark/ instead.
# Usage: scripts/screenshot.sh [--all | --dark]
set -euo pipefail
cd "$(dirname "$0")/.."
all=no
dark=no
[ "${1:-}" = "--all" ] && all=yes
[ "${1:-}" = "--dark" ] && all=yes dark=yes
scripts/setup.sh screenshot
jobs=$(nproc)
source scripts/build_steps.sh
configure_and_build build "${shared_build_options[@]}" -- mvcalc

# The program runs from a copy, so that the picture never depends on items saved beside the build.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build/bin/mvcalc "$work/"
cp -r data/. "$work/"
if [ "$dark" = yes ]; then
    mkdir -p "$work/config/qt6ct"
    printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
        >"$work/config/qt6ct/qt6ct.conf"
    export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORMTHEME=qt6ct
fi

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
        xdotool key --clearmodifiers Escape
        # The shortcuts go to the window with the focus; without a window manager it is given by hand.
        xdotool windowfocus --sync "$main" key ctrl+shift+l
        character=$(xdotool search --sync --name "^Whole Character: " | head -1)
        sleep 1
        shoot "$character" character_window
        xdotool windowfocus --sync "$main" key ctrl+shift+d
        compare=$(xdotool search --sync --name "^Compare Formula Sets: " | head -1)
        sleep 1
        shoot "$compare" compare_window
    fi
    kill "$program"
' screenshot "$work" "$all"

if [ "$dark" = yes ]; then
    mkdir -p docs/shots/dark
    for shot in main_window formulas_window save_dialog load_dialog character_window compare_window; do
        cp "$work/$shot.png" "docs/shots/dark/$shot.png"
        echo "docs/shots/dark/$shot.png"
    done
    exit 0
fi
mkdir -p docs
cp "$work/main_window.png" docs/main_window.png
echo "docs/main_window.png"
if [ "$all" = yes ]; then
    mkdir -p docs/shots
    for shot in formulas_window save_dialog load_dialog character_window compare_window; do
        cp "$work/$shot.png" "docs/shots/$shot.png"
        echo "docs/shots/$shot.png"
    done
fi
