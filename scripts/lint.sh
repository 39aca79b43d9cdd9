#!/usr/bin/env bash
# clang-format and clang-tidy over the project's sources; exits non-zero on any finding.
set -euo pipefail
case ${1-} in
  -h | --help)
    cat <<'EOF'
usage: scripts/lint.sh
clang-format (a dry run) over every C++ file the repository holds, and clang-tidy over the
sources outside tests/, bench/ and examples/consumer/ that the release preset compiles
(with its compile commands; the page's own files, built only with Emscripten, are left to
that build), JOBS at a time (all cores unless told). Exit status 1 on any finding.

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
# shellcheck disable=SC2086  # one word a file
clang-format --dry-run --Werror $files
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
commands=build/release/compile_commands.json
# Each source the release build compiles, tidied on its own; any finding is printed.
git ls-files '*.cpp' | grep -v '^tests/\|^bench/\|^examples/consumer/' |
  while read -r f; do grep -q "\"file\": \"$PWD/$f\"" "$commands" && echo "$f"; done |
  xargs -P "$jobs" -I{} sh -c \
    'out=$(clang-tidy -p build/release --quiet "$1" 2>/dev/null | grep -E "warning:|error:")
     [ -z "$out" ] || { echo "$out"; exit 1; }' _ {}
