#!/usr/bin/env bash
# Times the calculator against the floor the machine sets, side by side in one run, and prints ratios.
# Usage: bench/compare.sh [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=10
[ "${1:-}" = "--runs" ] && runs=$2

scripts/setup.sh bench
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMVCALC_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null
bin=$(pwd)/$build/bin
cli=$bin/mvcalc-cli
probe=$bin/libmvcalc-first-window-probe.so

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"

echo "Generating item files..."
"$bin/mvcalc-gen" slot 20000 "$work/n.txt"
"$bin/mvcalc-gen" slot 200000 "$work/10n.txt"
"$bin/mvcalc-gen" folder 10000 "$work/data-10k"
"$bin/mvcalc-gen" folder 100000 "$work/data-100k"
formulas=$work/data-10k/formula/standard.for
rank=("$cli" rank --class Warrior --formulas "$formulas")

# Median times of the commands in seconds, into the array t: hyperfine runs them side by side in one go.
times() {
    hyperfine --shell=none --warmup 2 --runs "$runs" --style none --export-json "$work/times.json" "$@" >/dev/null
    mapfile -t t < <(jq -r '.results[].median' "$work/times.json")
}
quoted() { printf '%q ' "$@"; }

rows=()
# row MEASURED AGAINST RATIO TARGET ("-" for none)
row() {
    local verdict=met
    awk -v r="$3" -v t="$4" 'BEGIN { exit !(r > t) }' && verdict="NOT MET"
    [ "$4" = "-" ] && verdict=""
    rows+=("$(printf '%-46s %-24s %7.2fx  %6s  %s' "$1" "$2" "$3" "$4" "$verdict")")
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }

echo "Ranking against sort and cat (200,000 records)..."
times "$(quoted "${rank[@]}" --file "$work/10n.txt")" "env LC_ALL=C sort -f $work/10n.txt" "cat $work/10n.txt"
row "mvcalc-cli rank, 200,000 records" "LC_ALL=C sort -f" "$(ratio "${t[0]}" "${t[1]}")" 2
row "mvcalc-cli rank, 200,000 records" "cat" "$(ratio "${t[0]}" "${t[2]}")" -

echo "Ranking 10N against N records..."
times "$(quoted "${rank[@]}" --file "$work/10n.txt")" "$(quoted "${rank[@]}" --file "$work/n.txt")"
row "mvcalc-cli rank, 200,000 records" "20,000 records" "$(ratio "${t[0]}" "${t[1]}")" 12

echo "The report against ranking its files..."
report=("$cli" report --class Warrior --race Human --count All)
rank_all="bash -c 'for f in $work/data-100k/itemdata/*.txt; do $(quoted "${rank[@]}") --no-effect --file \"\$f\"; done'"
times "$(quoted "${report[@]}" --data "$work/data-100k")" "$(quoted "${report[@]}" --data "$work/data-10k")" \
      "$rank_all"
row "mvcalc-cli report, 15 x 100,000 records" "15 x 10,000 records" "$(ratio "${t[0]}" "${t[1]}")" 12
row "mvcalc-cli report, 15 x 100,000 records" "mvcalc-cli rank of each" "$(ratio "${t[0]}" "${t[2]}")" 1.5

echo "Load Slot items in the window against mvcalc-cli rank (100,000 records)..."
"$bin/mvcalc-bench" --benchmark_filter='window/Load Slot items' --benchmark_repetitions=5 \
    --benchmark_out_format=json --benchmark_out="$work/window.json" >/dev/null
window=$(jq -r '[.benchmarks[] | select(.aggregate_name == "median")][0].real_time / 1000' "$work/window.json")
times "$(quoted "${rank[@]}" --file "$work/data-100k/itemdata/ear.txt")"
row "Load Slot items in the window, 100,000" "mvcalc-cli rank" "$(ratio "$window" "${t[0]}")" 1.5

echo "Start to the first shown window..."
started() { echo "env LD_PRELOAD=$probe QT_QPA_PLATFORM=$1 $2"; }
times "$(started offscreen "$bin/mvcalc")" "$(started offscreen "$bin/mvcalc-bare-window")"
row "mvcalc start, offscreen" "a bare Qt window" "$(ratio "${t[0]}" "${t[1]}")" 1.3
if command -v Xvfb >/dev/null; then
    # Xvfb picks a free display and writes its number when it is ready.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null & xvfb=$!
    trap 'kill $xvfb; rm -rf "$work"' EXIT
    until [ -s "$work/display" ]; do sleep 0.1; done
    export DISPLAY=:$(cat "$work/display")
    times "$(started xcb "$bin/mvcalc")" "$(started xcb "$bin/mvcalc-bare-window")"
    row "mvcalc start, under Xvfb" "a bare Qt window" "$(ratio "${t[0]}" "${t[1]}")" 1.3
fi

echo "Peak memory..."
peak=$(/usr/bin/time -f %M "${rank[@]}" --file "$work/10n.txt" 2>&1 >/dev/null | tail -1)
size=$(stat -c %s "$work/10n.txt")
row "mvcalc-cli rank peak RSS, 200,000 records" "the file's size" "$(ratio "$((peak * 1024))" "$size")" 4

echo
printf '%-46s %-24s %8s  %6s\n' "measured" "against" "ratio" "target"
printf '%s\n' "${rows[@]}"
echo "($(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $runs runs each)"
