#!/usr/bin/env bash
# Runs a command inside a D-Bus session of its own, with the accessibility bus and a virtual X screen,
# as a screen reader finds them on a desktop; exits 77 (skipped) with a message where any is missing.
# Usage: under_atspi.sh PROGRAM [ARGS...]
set -uo pipefail
launcher=/usr/libexec/at-spi-bus-launcher
for tool in xvfb-run dbus-run-session xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/setup.sh test installs it)"
        exit 77
    fi
done
if [ ! -x "$launcher" ]; then
    echo "SKIPPED: $launcher is missing (at-spi2-core; scripts/setup.sh test installs it)"
    exit 77
fi
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "SKIPPED: /usr/bin/python3 cannot import pyatspi (python3-pyatspi; scripts/setup.sh test installs it)"
    exit 77
fi
export LSAN_OPTIONS="suppressions=$(dirname "$0")/xcb_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash -c '
    "$0" --launch-immediately >/dev/null 2>&1 &
    bus=$!
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
    status=$?
    kill "$bus"
    exit "$status"
' "$launcher" "$@" 2> >(grep -v "Failed to set fd limit\|Activating service\|Successfully activated\|SpiRegistry daemon" >&2)
