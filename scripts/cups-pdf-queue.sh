#!/usr/bin/env bash
# A private CUPS scheduler whose default printer "PDF" is a cups-pdf queue, for the printing test.
# It listens on a socket in FOLDER only, so the machine's own printing is left alone.
#
#   cups-pdf-queue.sh start FOLDER [OWNER_PID]   prints CUPS_SERVER=<socket> and OUT=<folder the PDFs land in>;
#                                                 with OWNER_PID the scheduler stops when that process ends
#   cups-pdf-queue.sh stop FOLDER
#
# Exit status 77: CUPS cannot run here (not root, or cupsd or cups-pdf missing); the reason is on stderr.
set -euo pipefail
export LC_ALL=C

action=${1:-}
folder=${2:-}
owner=${3:-}
[ -n "$folder" ] || { echo "usage: $0 start|stop FOLDER [OWNER_PID]" >&2; exit 2; }

# cups-pdf reads its settings from the CUPS folder only; a file of our own names our output folder.
instance_config() { echo "/etc/cups/cups-pdf-$(cat "$folder/instance").conf"; }

stop() {
    if [ -f "$folder/cupsd.pid" ]; then
        local pid
        pid=$(cat "$folder/cupsd.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$folder/cupsd.pid"
    fi
    if [ -f "$folder/instance" ]; then
        rm -f "$(instance_config)" "$folder/instance"
    fi
}

running() { [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; }

cannot_run() { echo "CUPS cannot run here: $*" >&2; exit 77; }

start() {
    [ "$(id -u)" -eq 0 ] || cannot_run "the scheduler needs root"
    command -v cupsd >/dev/null || [ -x /usr/sbin/cupsd ] || cannot_run "cupsd is not installed (package cups)"
    command -v lpadmin >/dev/null || [ -x /usr/sbin/lpadmin ] || cannot_run "lpadmin is not installed (package cups-client)"
    [ -x /usr/lib/cups/backend/cups-pdf ] || cannot_run "the cups-pdf backend is not installed (package printer-driver-cups-pdf)"
    [ -d /etc/cups ] || cannot_run "/etc/cups is missing"
    export PATH="$PATH:/usr/sbin"

    folder=$(cd "$folder" && pwd)
    # The filters run as the user lp and must reach the spool folder.
    chmod 755 "$folder"
    mkdir -p "$folder"/{conf,spool/tmp,cache,state,log,out}
    chmod 755 "$folder/out"
    echo "mvcalc$$" > "$folder/instance"

    cat > "$folder/conf/cups-files.conf" <<CONF
ServerRoot $folder/conf
RequestRoot $folder/spool
TempDir $folder/spool/tmp
CacheDir $folder/cache
StateDir $folder/state
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
SystemGroup root
CONF
    cat > "$folder/conf/cupsd.conf" <<CONF
LogLevel info
Listen $folder/cups.sock
Browsing No
WebInterface No
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    printf 'Out %s\nAnonDirName %s\n' "$folder/out" "$folder/out" > "$(instance_config)"

    cupsd -f -c "$folder/conf/cupsd.conf" -s "$folder/conf/cups-files.conf" \
        </dev/null >"$folder/log/cupsd.out" 2>&1 &
    echo $! > "$folder/cupsd.pid"

    export CUPS_SERVER="$folder/cups.sock"
    for _ in $(seq 100); do running && break; sleep 0.1; done
    if ! running; then
        echo "cupsd did not start:" >&2
        cat "$folder/log/cupsd.out" "$folder/log/error_log" >&2 2>/dev/null || true
        stop
        exit 1
    fi
    {
        lpadmin -p PDF -E -v "cups-pdf:/$(cat "$folder/instance")" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
        lpadmin -d PDF
        # Without it the PDF that arrives holds Type 3 fonts, which pdftotext cannot read.
        lpadmin -p PDF -o pdftops-renderer-default=pdftocairo
    } 2>"$folder/log/lpadmin.err" || { cat "$folder/log/lpadmin.err" >&2; stop; exit 1; }

    if [ -n "$owner" ]; then
        (
            while kill -0 "$owner" 2>/dev/null && [ -f "$folder/cupsd.pid" ]; do sleep 1; done
            "$0" stop "$folder"
        ) </dev/null >/dev/null 2>&1 &
    fi
    echo "CUPS_SERVER=$CUPS_SERVER"
    echo "OUT=$folder/out"
}

case "$action" in
    start) start ;;
    stop) stop ;;
    *) echo "usage: $0 start|stop FOLDER [OWNER_PID]" >&2; exit 2 ;;
esac
