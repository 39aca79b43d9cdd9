#!/usr/bin/env bash
# clang-format and clang-tidy over the project's sources; exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
files=$(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror $files
status=0
for f in $(git ls-files '*.cpp' | grep -v '^tests/\|^bench/\|^examples/consumer/'); do
  out=$(clang-tidy -p build/release --quiet "$f" 2>/dev/null | grep -E 'warning:|error:' || true)
  [ -n "$out" ] && { echo "$out"; status=1; }
done
exit $status
