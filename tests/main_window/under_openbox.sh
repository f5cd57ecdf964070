#!/usr/bin/env bash
# Runs a test program on a virtual X screen under the openbox window manager; exits 77 (skipped) with
# a message where either is missing. Usage: under_openbox.sh PROGRAM [ARGS...]
set -uo pipefail
for tool in xvfb-run openbox xprop xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/setup.sh test installs it)"
        exit 77
    fi
done
# Under the sanitizers: the X platform's known allocation that lives as long as the process.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/xcb_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    # The window manager is ready once it has announced itself on the root window.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.05
    done
    QT_QPA_PLATFORM=xcb "$@"
    status=$?
    kill "$wm"
    exit "$status"
' under_openbox "$@"
