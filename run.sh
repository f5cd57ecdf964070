#!/usr/bin/env bash
# Builds the calculator (the window's program alone: not mvcalc-cli, nor the tests) and starts it on the
# data beside the program.
# Usage: ./run.sh [-j N] [mvcalc's options...]   (-j: parallel build jobs, default all cores)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/job_count.sh "$@"
set -- "${arguments[@]}"
source scripts/build_steps.sh
scripts/setup.sh build
configure_and_build build "${shared_build_options[@]}" -- mvcalc
echo "Starting the calculator"
exec build/bin/mvcalc "$@"
