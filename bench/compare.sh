#!/usr/bin/env bash
# Times the calculator against the floor the machine sets, side by side in one run, and prints ratios.
# With --before, an older build's bin folder is timed in the same runs, and its ratios stand beside.
# Usage: bench/compare.sh [--runs N] [--before OLD_BIN_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=10
before=""
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --before) before=$(cd "$2" && pwd); shift 2 ;;
        *) echo "usage: $0 [--runs N] [--before OLD_BIN_DIR]" >&2; exit 2 ;;
    esac
done

scripts/setup.sh bench
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMVCALC_BENCH=ON >/dev/null
# The machine is shared: four jobs at the most.
cmake --build "$build" --parallel 4 >/dev/null
bins=("$(pwd)/$build/bin")
[ -n "$before" ] && bins=("$before" "${bins[@]}")
gen=${bins[-1]}/mvcalc-gen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"

echo "Generating item files..."
"$gen" slot 20000 "$work/n.txt"
"$gen" slot 200000 "$work/10n.txt"
"$gen" slot 2000000 "$work/100n.txt"
"$gen" folder 10000 "$work/data-10k"
"$gen" folder 100000 "$work/data-100k"
{ head -c 400000000 /dev/zero | tr '\0' 'x'; printf '; STR=3; Classes=All; Race=All; \r\n'; } >"$work/line.txt"
formulas=$work/data-10k/formula/standard.for
quoted() { printf '%q ' "$@"; }
# The command line of mvcalc-cli of a build, with the ranking's arguments for rank.
rank_of() { quoted "$1/mvcalc-cli" rank --class Warrior --formulas "$formulas" --file "$2"; }

# Median times of the commands in seconds, into the array t: hyperfine runs them side by side in one go.
times() {
    hyperfine --shell=none --warmup 2 --runs "$runs" --style none --export-json "$work/times.json" "$@" >/dev/null
    mapfile -t t < <(jq -r '.results[].median' "$work/times.json")
}
# The same, the commands run in turn, one run of each a round: for the figures against a program of the
# system (sort, a bare window), whose runs take some tens of milliseconds, a machine that drifts between
# one command's runs and the next's would move the ratio more than a change does.
times_in_turns() {
    local commands=("$@") round index words begin
    local -a samples
    for ((round = -2; round < runs; round++)); do
        for index in "${!commands[@]}"; do
            read -ra words <<<"${commands[$index]}"
            begin=$EPOCHREALTIME
            "${words[@]}" >/dev/null 2>&1
            ((round < 0)) || samples[index]+="$(awk -v a="$begin" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }') "
        done
    done
    t=()
    for index in "${!commands[@]}"; do
        # shellcheck disable=SC2086
        t+=("$(printf '%s\n' ${samples[index]} | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')")
    done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

rows=()
# row MEASURED AGAINST TARGET RATIO... (one ratio a build, the older first; "-" target for none)
row() {
    local measured=$1 against=$2 target=$3
    shift 3
    local now=${*: -1} verdict=met
    awk -v r="$now" -v t="$target" 'BEGIN { exit !(r > t) }' && verdict="NOT MET"
    [ "$target" = "-" ] && verdict=""
    local figures
    figures=$(printf '%7sx ' "$@")
    rows+=("$(printf '%-44s %-26s %s %6s  %s' "$measured" "$against" "$figures" "$target" "$verdict")")
}
# each_build COMMAND_MAKER ARGS...: the command of every build, for times.
each_build() { local maker=$1; shift; for bin in "${bins[@]}"; do "$maker" "$bin" "$@"; echo; done; }
# ratios_to INDEX: every build's time against t[INDEX], the builds' times first in t.
ratios_to() { for ((b = 0; b < ${#bins[@]}; b++)); do ratio "${t[$b]}" "${t[$1]}"; echo; done; }
# ratios_between: every build's time t[b + builds] against its own t[b].
ratios_between() {
    local n=${#bins[@]}
    for ((b = 0; b < n; b++)); do ratio "${t[$((b + n))]}" "${t[$b]}"; echo; done
}
n=${#bins[@]}
load() { cut -d' ' -f1-3 /proc/loadavg; }
loads=()

echo "Ranking against sort and cat (200,000 records)..."
mapfile -t cmds < <(each_build rank_of "$work/10n.txt")
loads+=("rank/sort: $(load)")
times_in_turns "${cmds[@]}" "env LC_ALL=C sort -f $work/10n.txt" "cat $work/10n.txt"
mapfile -t r < <(ratios_to "$n"); row "mvcalc-cli rank, 200,000 records" "LC_ALL=C sort -f" 0.75 "${r[@]}"
mapfile -t r < <(ratios_to "$((n + 1))"); row "mvcalc-cli rank, 200,000 records" "cat" - "${r[@]}"

echo "The same on two CPUs..."
two=()
for cmd in "${cmds[@]}" "env LC_ALL=C sort -f $work/10n.txt"; do two+=("taskset -c 0,1 $cmd"); done
loads+=("two CPUs: $(load)")
times_in_turns "${two[@]}"
mapfile -t r < <(ratios_to "$n"); row "the same, taskset -c 0,1 for both" "LC_ALL=C sort -f" 0.75 "${r[@]}"

echo "Ranking 10N and 100N against N records..."
mapfile -t small < <(each_build rank_of "$work/n.txt")
mapfile -t large < <(each_build rank_of "$work/100n.txt")
loads+=("10N/N: $(load)")
times "${small[@]}" "${cmds[@]}"
mapfile -t r < <(ratios_between); row "mvcalc-cli rank, 200,000 records" "20,000 records" 12 "${r[@]}"
loads+=("100N/10N: $(load)")
times "${cmds[@]}" "${large[@]}"
mapfile -t r < <(ratios_between); row "mvcalc-cli rank, 2,000,000 records" "200,000 records" 10.5 "${r[@]}"

echo "The check against the ranking (200,000 records)..."
check_of() { quoted "$1/mvcalc-cli" check --file "$2"; }
mapfile -t checks < <(each_build check_of "$work/10n.txt")
loads+=("check/rank: $(load)")
times "${cmds[@]}" "${checks[@]}"
mapfile -t r < <(ratios_between); row "mvcalc-cli check, 200,000 records" "mvcalc-cli rank" 1.0 "${r[@]}"

echo "The report against ranking its files..."
report_of() { quoted "$1/mvcalc-cli" report --class Warrior --race Human --count All --data "$2"; }
rank_all_of() {
    printf '%s' "bash -c 'for f in $work/data-100k/itemdata/*.txt; do $(quoted "$1/mvcalc-cli" rank --class Warrior --formulas "$formulas") --no-effect --file \"\$f\"; done'"
}
mapfile -t report_small < <(each_build report_of "$work/data-10k")
mapfile -t report_large < <(each_build report_of "$work/data-100k")
mapfile -t rank_all < <(each_build rank_all_of)
loads+=("report: $(load)")
times "${report_small[@]}" "${report_large[@]}" "${rank_all[@]}"
mapfile -t r < <(ratios_between); row "mvcalc-cli report, 15 x 100,000 records" "15 x 10,000 records" 12 "${r[@]}"
rr=(); for ((b = 0; b < n; b++)); do rr+=("$(ratio "${t[$((b + n))]}" "${t[$((b + 2 * n))]}")"); done
row "mvcalc-cli report, 15 x 100,000 records" "mvcalc-cli rank of each" 1.5 "${rr[@]}"

echo "The whole character against the report, on two CPUs (15 x 100,000 records)..."
# two_cpus BIN MAKER ARGS...: the command MAKER makes for the build, on two CPUs.
two_cpus() { local bin=$1 maker=$2; shift 2; printf 'taskset -c 0,1 %s' "$("$maker" "$bin" "$@")"; }
character_of() { quoted "$1/mvcalc-cli" character --class Warrior --race Human --data "$2"; }
mapfile -t reports_two < <(for bin in "${bins[@]}"; do two_cpus "$bin" report_of "$work/data-100k"; echo; done)
mapfile -t characters_two < <(for bin in "${bins[@]}"; do two_cpus "$bin" character_of "$work/data-100k"; echo; done)
loads+=("character/report: $(load)")
times "${reports_two[@]}" "${characters_two[@]}"
mapfile -t r < <(ratios_between); row "mvcalc-cli character, 15 x 100,000, 2 CPUs" "mvcalc-cli report" 1.1 "${r[@]}"

echo "Load Slot items in the window against mvcalc-cli rank (100,000 records)..."
windows=()
for bin in "${bins[@]}"; do
    "$bin/mvcalc-bench" --benchmark_filter='window/Load Slot items' --benchmark_repetitions=5 \
        --benchmark_out_format=json --benchmark_out="$work/window.json" >/dev/null
    windows+=("$(jq -r '[.benchmarks[] | select(.aggregate_name == "median")][0].real_time / 1000' "$work/window.json")")
done
mapfile -t ears < <(each_build rank_of "$work/data-100k/itemdata/ear.txt")
loads+=("window: $(load)")
times "${ears[@]}"
rr=(); for ((b = 0; b < n; b++)); do rr+=("$(ratio "${windows[$b]}" "${t[$b]}")"); done
row "Load Slot items in the window, 100,000" "mvcalc-cli rank" 1.5 "${rr[@]}"

echo "Start to the first shown window..."
started() { printf '%s' "env LD_PRELOAD=$1/libmvcalc-first-window-probe.so QT_QPA_PLATFORM=$2 $1/$3"; }
# start_rows PLATFORM LABEL TARGET
start_rows() {
    local platform=$1 label=$2 target=$3 cmds=()
    for bin in "${bins[@]}"; do cmds+=("$(started "$bin" "$platform" mvcalc)"); done
    cmds+=("$(started "${bins[-1]}" "$platform" mvcalc-bare-window)")
    loads+=("start, $platform: $(load)")
    times_in_turns "${cmds[@]}"
    mapfile -t r < <(ratios_to "$n"); row "$label" "a bare Qt window" "$target" "${r[@]}"
}
# Offscreen shows the start's own work without a display server's; the target is the figure under Xvfb.
start_rows offscreen "mvcalc start, offscreen" -
if command -v Xvfb >/dev/null; then
    # Xvfb picks a free display and writes its number when it is ready.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null & xvfb=$!
    trap 'kill $xvfb; rm -rf "$work"' EXIT
    until [ -s "$work/display" ]; do sleep 0.1; done
    export DISPLAY=:$(cat "$work/display")
    start_rows xcb "mvcalc start, under Xvfb" 1.3

    echo "The longest the window goes unpainted during a long command, under Xvfb..."
    for command in 0:"Load Slot items, 200,000" 1:"save waiting 1 s for the lock"; do
        rr=()
        for bin in "${bins[@]}"; do
            QT_QPA_PLATFORM=xcb "$bin/mvcalc-bench" --benchmark_filter="unpainted.*/${command%%:*}/" \
                --benchmark_out_format=json --benchmark_out="$work/busy.json" >/dev/null
            # A build without the benchmark, or one whose window stood still too long to finish it: "-".
            ms=$(jq -r '[.benchmarks[] | .["longest unpainted ms"] // empty] | max // "-"' "$work/busy.json")
            if [ "$ms" = "-" ]; then rr+=("-"); else rr+=("$(ratio "$ms" 200)"); fi
        done
        row "window unpainted, ${command#*:}" "200 ms" 1.0 "${rr[@]}"
    done
    loads+=("unpainted: $(load)")
fi

echo "Peak memory..."
# The median of three runs' peak resident memory, against the file's size.
peak_ratio() {
    local peaks=()
    for _ in 1 2 3; do
        peaks+=("$(/usr/bin/time -f %M "$1/mvcalc-cli" rank --class Warrior --formulas "$formulas" --file "$2" 2>&1 >/dev/null | tail -1)")
    done
    local median
    median=$(printf '%s\n' "${peaks[@]}" | sort -n | sed -n 2p)
    ratio "$((median * 1024))" "$(stat -c %s "$2")"
}
for file in 10n.txt:"200,000 records" 100n.txt:"2,000,000 records" line.txt:"one line of 400 MB"; do
    rr=(); for bin in "${bins[@]}"; do rr+=("$(peak_ratio "$bin" "$work/${file%%:*}")"); done
    row "mvcalc-cli rank peak RSS, ${file#*:}" "the file's size" 2.5 "${rr[@]}"
done
loads+=("memory: $(load)")

echo
header=$(if [ -n "$before" ]; then printf '%8s %8s' before after; else printf '%8s' ratio; fi)
printf '%-44s %-26s %s  %6s\n' "measured" "against" "$header" "target"
printf '%s\n' "${rows[@]}"
echo "($(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $runs runs each, medians)"
echo "load averages (1, 5, 15 min) when each was taken:"
printf '  %s\n' "${loads[@]}"
