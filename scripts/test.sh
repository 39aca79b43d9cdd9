#!/usr/bin/env bash
# Builds the project three ways and runs every test on each: an optimised g++ build,
# a g++ build under AddressSanitizer and UndefinedBehaviorSanitizer, and a clang build;
# then builds the libFuzzer harnesses and runs each over its seeds and a bounded number of
# inputs more (scripts/fuzz.sh --smoke).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/prerequisites.sh test

jobs=$(nproc 2>/dev/null || echo 2)
for preset in release sanitize clang; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz"
BUILD_JOBS="$jobs" scripts/fuzz.sh --smoke
