#!/usr/bin/env bash
# Builds and runs the website pictures de-duplication benchmark (needs awk on PATH).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v awk >/dev/null || { echo "awk not found" >&2; exit 1; }
dir=${BUILD_DIR:-build}
BUILD_DIR=$dir scripts/build --target website_dedup_bench
if [ "$(id -u)" = 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$dir/website_dedup_bench" "$@"
