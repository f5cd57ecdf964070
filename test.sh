#!/usr/bin/env bash
# Builds and runs every test. With --sanitize: the same under AddressSanitizer and UndefinedBehaviorSanitizer,
# built with Clang (its warnings too) and every file alone, without a unity build or precompiled headers.
# Usage: ./test.sh [--sanitize] [-j N]   (-j: parallel build jobs and tests, default all cores)
set -euo pipefail
cd "$(dirname "$0")"

source scripts/build_steps.sh
build=build
options=("${shared_build_options[@]}")
jobs=$(nproc)
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitize)
            build=build-sanitize
            options=(-DCMAKE_BUILD_TYPE=Debug -DMVCALC_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
                     -DCMAKE_UNITY_BUILD=OFF -DMVCALC_PRECOMPILE_HEADERS=OFF)
            export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
            export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ;;
        -j) jobs=$2; shift ;;
        *) echo "usage: $0 [--sanitize] [-j N]" >&2; exit 2 ;;
    esac
    shift
done
[ -n "${MVCALC_WERROR:-}" ] && options+=(-DMVCALC_WERROR=ON)

scripts/setup.sh test
configure_and_build "$build" "${options[@]}"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
