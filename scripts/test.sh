#!/usr/bin/env bash
# Builds the project three ways and runs every test on each: an optimised g++ build,
# a g++ build under AddressSanitizer and UndefinedBehaviorSanitizer, and a clang build;
# then the optimised build installed into a temporary prefix and used by another project
# (scripts/check-consumer.sh). JOBS=N limits the parallel jobs (all cores unless told).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/prerequisites.sh test

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
for preset in release sanitize clang; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== consumer"
JOBS=$jobs scripts/check-consumer.sh build/release
