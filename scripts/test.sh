#!/usr/bin/env bash
# Runs the whole test suite on the built tree (scripts/setup.sh builds it), then builds a second
# tree with AddressSanitizer and UndefinedBehaviorSanitizer (clang, build-asan/) and runs the
# whole suite there too. Both must pass.
# Usage: scripts/test.sh [--no-sanitize] [BUILD_DIR]
#   --no-sanitize  only the first run (a quick check while working)
#   BUILD_DIR      the tree to test (default build)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
sanitize=1
while [ $# -gt 0 ]; do
  case "$1" in
    --no-sanitize) sanitize=0 ;;
    -h|--help) sed -n 2,7p "$0"; exit 0 ;;
    -*) echo "test.sh: unknown option $1" >&2; exit 2 ;;
    *) build_dir="$1" ;;
  esac
  shift
done

run_suite() {  # run_suite <tree>
  ctest --test-dir "$1" --output-on-failure -j "$(nproc)" --timeout 600
}

echo "test: the suite on $build_dir"
run_suite "$build_dir"
[ $sanitize = 1 ] || exit 0

echo "test: building the sanitizer tree build-asan"
bash scripts/setup.sh --sanitize --build-dir build-asan
echo "test: the suite under AddressSanitizer and UndefinedBehaviorSanitizer"
# Any report fails the test that caused it: UBSan stops at the first one (built without recovery).
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1
run_suite build-asan
