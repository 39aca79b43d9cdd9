#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and uses it as another project would:
# every installed header compiled on its own, examples/consumer built through
# find_package(MouseTesterToolbox) and run, and the same program built through pkg-config
# and run, with a project's own core/, screen/, ... of the same file names searched first.
#
#   scripts/check-consumer.sh [build directory]   (build/release unless told)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${1:-build/release}
CXX=${CXX:-c++}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
PREFIX=$(mktemp -d)
trap 'rm -rf "$PREFIX"' EXIT

# Runs a command showing its output only when it fails.
quiet() {
  local out
  out=$("$@" 2>&1) || { echo "$out" >&2; echo "failed: $*" >&2; return 1; }
}

quiet cmake --install "$BUILD" --prefix "$PREFIX/usr"
echo "installed into a temporary prefix: $(find "$PREFIX/usr" -type f | wc -l) files"

# Each header stands alone with nothing but the package's include directory.
find "$PREFIX/usr/include/toolbox" -name '*.h' -printf '%P\n' | sort |
  xargs -P "$jobs" -I{} sh -c \
    'printf "#include <toolbox/%s>\n" "$1" | "$2" -std=c++20 -fsyntax-only -Werror -Wall -Wextra -I"$3" -x c++ - ||
       { echo "installed header toolbox/$1 does not compile on its own" >&2; exit 255; }' \
    _ {} "$CXX" "$PREFIX/usr/include"
echo "every installed header compiles on its own"

quiet cmake -S examples/consumer -B "$PREFIX/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$PREFIX/usr"
quiet cmake --build "$PREFIX/consumer"
"$PREFIX/consumer/consumer"

PKG_CONFIG_PATH=$(dirname "$(find "$PREFIX/usr" -name mousetester-toolbox.pc)")
export PKG_CONFIG_PATH
# shellcheck disable=SC2046
# A project's own headers that share the toolbox's folder and file names, each stopping the
# build when included: the toolbox's headers never reach them.
(cd "$PREFIX/usr/include/toolbox" && find . -name '*.h') | while read -r h; do
  mkdir -p "$PREFIX/own/$(dirname "$h")"
  echo "#error the project's own $h was included" > "$PREFIX/own/$h"
done
"$CXX" -std=c++20 -I"$PREFIX/own" examples/consumer/main.cpp -o "$PREFIX/consumer-pc" \
  $(pkg-config --cflags --libs mousetester-toolbox)
"$PREFIX/consumer-pc" >/dev/null
echo "pkg-config: mousetester-toolbox $(pkg-config --modversion mousetester-toolbox) builds it too, beside a project's own core/, screen/, ..."
