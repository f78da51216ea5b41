#!/usr/bin/env bash
# Builds and runs the general-collection benchmark (needs the curl command line).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j4 --target parse_bench
if [ "$(id -u)" = 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$dir/parse_bench" "$@"
