# Sourced with a script's arguments: jobs is the N of a leading "-j N" (all cores without it), and
# arguments holds the arguments after it.
jobs=$(nproc)
arguments=("$@")
if [ "${1:-}" = "-j" ]; then
    jobs=${2:-}
    arguments=("${@:3}")
fi
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "$(basename "$0"): -j needs a number of jobs" >&2; exit 2; }
