#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and uses it as another project would: the
# installed libraries' symbols read for any global name, every installed header compiled on
# its own, examples/consumer built through
# find_package(MouseTesterToolbox) and run, examples/consumer/containers (the containers
# layer alone) built and run, a component the package has not asked for, and the first
# program built through pkg-config and run, with a project's own core/, screen/, ... of the
# same file names searched first.
#
#   scripts/check-consumer.sh [build directory]   (build/release unless told)
set -euo pipefail

case ${1-} in
  -h | --help)
    cat <<'EOF'
usage: scripts/check-consumer.sh [BUILD_DIRECTORY]
Installs a built tree (build/release unless told) into a temporary prefix and uses it as
another project would: every installed header compiled alone, examples/consumer through
find_package, the containers layer alone, a component the package has not, and the first
program through pkg-config beside a project's own headers of the same names.

  -h, --help  this text

Environment:
  CXX=COMPILER  the compiler for the headers and pkg-config (c++ unless told)
  JOBS=N        headers compiled at once (all cores unless told)
EOF
    exit 0
    ;;
  -*) echo "check-consumer.sh: unknown option '$1'; try 'scripts/check-consumer.sh --help'" >&2; exit 2 ;;
esac
if (($# > 1)); then
  echo "check-consumer.sh: unknown argument '$2'; try 'scripts/check-consumer.sh --help'" >&2
  exit 2
fi
# The build directory as seen from where the script was started.
if (($# == 1)) && [[ $1 != /* ]]; then set -- "$PWD/$1"; fi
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

# The installed libraries define no global name of the toolbox's: every symbol they define
# for other objects to use is in namespace toolbox (its types' tables and guards as well),
# an instantiation of the standard library's or one the compiler makes itself. Read from
# the mangled names: toolbox:: is "N7toolbox", std:: "St" and its short forms.
libraries=$(find "$PREFIX/usr" -name 'libmousetester-toolbox-*.a')
globals=$(nm -g --defined-only $libraries 2>/dev/null | awk 'NF >= 3 { print $3 }' | sort -u |
  grep -Ev '^_Z(T[VISTC]|G[VR]|T[HW]|T[hv][n0-9_]+)?Z?N[KVrRO]*(7toolbox|St|S[absiod])' |
  grep -Ev '^_Z(T[VIS]|GV)?S[tabsiod]' | grep -Ev '^(DW\.ref\.|__|_GLOBAL_|\.L)' || true)
if [ -n "$globals" ]; then
  echo "the installed libraries define global names (outside namespace toolbox):" >&2
  c++filt <<<"$globals" | sed 's/^/  /' >&2
  exit 1
fi
echo "the installed libraries define no global name: $(wc -w <<<"$libraries") libraries, every symbol in toolbox::"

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

# A program that links the containers layer alone calls the one start-up for that layer and
# links the containers and what they need, nothing of the mouse, screen or keyboard.
quiet cmake -S examples/consumer/containers -B "$PREFIX/containers" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$PREFIX/usr"
quiet cmake --build "$PREFIX/containers"
linked=$(ninja -C "$PREFIX/containers" -t commands containers-consumer | tail -n 1 |
  grep -o 'libmousetester-toolbox-[a-z]*' | sed 's/libmousetester-toolbox-//' | sort -u | tr '\n' ' ' | sed 's/ $//')
for layer in input screen strings headless terminal; do
  case " $linked " in
    *" $layer "*) echo "containers-consumer links the $layer layer: $linked" >&2; exit 1 ;;
  esac
done
"$PREFIX/containers/containers-consumer"
echo "containers-consumer links only: $linked"

# A required component the package does not have makes it not found, and says which.
mkdir -p "$PREFIX/missing" "$PREFIX/optional"
cat > "$PREFIX/missing/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(MissingComponent LANGUAGES NONE)
find_package(MouseTesterToolbox CONFIG REQUIRED COMPONENTS containers widgets)
CMAKE
if out=$(cmake -S "$PREFIX/missing" -B "$PREFIX/missing/build" -DCMAKE_PREFIX_PATH="$PREFIX/usr" 2>&1); then
  echo "find_package with the component widgets, which the package has not, was found" >&2
  exit 1
fi
if ! grep -q 'MouseTesterToolbox has no component widgets' <<<"$out"; then
  echo "$out" >&2
  echo "find_package with the component widgets does not name the missing component" >&2
  exit 1
fi
# An optional one is only reported as not found.
cat > "$PREFIX/optional/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(OptionalComponent LANGUAGES NONE)
find_package(MouseTesterToolbox CONFIG REQUIRED COMPONENTS containers OPTIONAL_COMPONENTS widgets)
if(NOT MouseTesterToolbox_containers_FOUND OR MouseTesterToolbox_widgets_FOUND)
  message(FATAL_ERROR "containers found: ${MouseTesterToolbox_containers_FOUND}, widgets found: ${MouseTesterToolbox_widgets_FOUND}")
endif()
CMAKE
quiet cmake -S "$PREFIX/optional" -B "$PREFIX/optional/build" -DCMAKE_PREFIX_PATH="$PREFIX/usr"
echo "find_package names a missing component: $(grep -o 'MouseTesterToolbox has no component widgets' <<<"$out")"

PKG_CONFIG_PATH=$(dirname "$(find "$PREFIX/usr" -name mousetester-toolbox.pc)")
export PKG_CONFIG_PATH
# A project's own headers that share the toolbox's folder and file names, each stopping the
# build when included: the toolbox's headers never reach them.
(cd "$PREFIX/usr/include/toolbox" && find . -name '*.h') | while read -r h; do
  mkdir -p "$PREFIX/own/$(dirname "$h")"
  echo "#error the project's own $h was included" > "$PREFIX/own/$h"
done
# shellcheck disable=SC2046  # pkg-config gives several words
"$CXX" -std=c++20 -I"$PREFIX/own" examples/consumer/main.cpp -o "$PREFIX/consumer-pc" \
  $(pkg-config --cflags --libs mousetester-toolbox)
"$PREFIX/consumer-pc" >/dev/null
echo "pkg-config: mousetester-toolbox $(pkg-config --modversion mousetester-toolbox) builds it too, beside a project's own core/, screen/, ..."
