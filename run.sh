#!/usr/bin/env bash
# Builds the calculator (the programs only, not the tests) and starts it on the data beside the program.
# Usage: ./run.sh [-j N] [mvcalc's options...]   (-j: parallel build jobs, default all cores)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/job_count.sh "$@"
set -- "${arguments[@]}"
scripts/setup.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$jobs" --target mvcalc mvcalc-cli
exec build/bin/mvcalc "$@"
