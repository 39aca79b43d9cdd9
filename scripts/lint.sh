#!/usr/bin/env bash
# clang-format and clang-tidy over the project's sources; exits non-zero on any finding.
set -euo pipefail
case ${1-} in
  -h | --help)
    cat <<'EOF'
usage: scripts/lint.sh
clang-format (a dry run) over every C++ file the repository holds, and clang-tidy over the
sources outside tests/, bench/ and examples/consumer/, with the release preset's compile
commands. Exit status 1 on any finding.

  -h, --help  this text
EOF
    exit 0
    ;;
esac
if (($# > 0)); then
  echo "lint.sh: unknown argument '$1' (it takes none); try 'scripts/lint.sh --help'" >&2
  exit 2
fi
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
