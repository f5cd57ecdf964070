#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) and runs them on
# the seed corpora in fuzz/corpus. New inputs collect in build-fuzz/corpus, findings in build-fuzz/findings.
# Usage: scripts/fuzz.sh [--short] [--runs N] [TARGET...]
#   --short   about seven seconds per target (the pass CI runs)
#   --runs N  N inputs per target (default 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test

limit=(-runs=1000000)
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --short) limit=(-max_total_time=7) ;;
        --runs) limit=(-runs="$2"); shift ;;
        -*) echo "usage: $0 [--short] [--runs N] [TARGET...]" >&2; exit 2 ;;
        *) targets+=("$1") ;;
    esac
    shift
done
[ ${#targets[@]} -gt 0 ] || targets=(formula_file_fuzzer record_fuzzer slot_ranking_fuzzer record_merge_fuzzer formula_line_fuzzer
    worn_set_fuzzer character_plan_fuzzer)

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMVCALC_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target" "$build/findings"
    log="$build/findings/$target.log"
    if "$build/bin/$target" "${limit[@]}" -max_len=8192 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" "$build/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$target: $runs inputs, no finding"
    else
        echo "$target: FINDING, see $log" >&2
        failed+=("$target")
    fi
done
[ ${#failed[@]} -eq 0 ]
