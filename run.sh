#!/usr/bin/env bash
# Builds the calculator and starts it on the data beside the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"
exec build/bin/mvcalc "$@"
