#!/usr/bin/env bash
# Runs the whole test suite on an already built tree (scripts/setup.sh builds it).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
