#!/usr/bin/env bash
# Builds and runs the routine benchmark (needs the curl command line on PATH).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v curl >/dev/null || { echo "curl command line not found" >&2; exit 1; }
BUILD_DIR=${BUILD_DIR:-build} scripts/build --target routines_bench
"${BUILD_DIR:-build}/routines_bench"
