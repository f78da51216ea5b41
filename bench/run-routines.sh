#!/usr/bin/env bash
# Builds and runs the routine benchmark (needs the curl command line).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j4 --target routines_bench
"$dir/routines_bench"
