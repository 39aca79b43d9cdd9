#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and uses it as another project would: the
# installed libraries' symbols read for any global name, every installed header compiled on
# its own, examples/consumer built through
# find_package(MouseTesterToolbox) and run, examples/consumer/containers (the containers
# layer alone) built and run, examples/consumer/program (toolbox_add_program) built and run
# in a tmux pane, a component the package has not asked for, and the first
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
find_package, the containers layer alone, the README's own program run in a tmux pane, a
component the package has not, and the first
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
# the mangled names: toolbox:: is "N7toolbox", std:: "St" and its short forms. The
# terminal's main of toolbox_add_program (MouseTesterToolbox::terminal_main) is main itself.
libraries=$(find "$PREFIX/usr" -name 'libmousetester-toolbox-*.a')
globals=$(nm -g --defined-only $libraries 2>/dev/null | awk 'NF >= 3 { print $3 }' | sort -u |
  grep -Ev '^_Z(T[VISTC]|G[VR]|T[HW]|T[hv][n0-9_]+)?Z?N[KVrRO]*(7toolbox|St|S[absiod])' |
  grep -Ev '^_Z(T[VIS]|GV)?S[tabsiod]' | grep -Ev '^(DW\.ref\.|__|_GLOBAL_|\.L)' |
  grep -Ev '^main$' || true)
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

# The README's own program, one toolbox_add_program call: built for the terminal, linking
# no container, and run on a pseudo-terminal (a tmux pane) as a user would: a click, its cell
# shown, a key ending it, the terminal given back.
# The README shows the program and its build file as they are here.
for f in main.cpp CMakeLists.txt; do
  awk -v first="$(head -n 1 "examples/consumer/program/$f")" '
    !on && $0 == first { on = 1 } on && /^```$/ { exit } on { print }' README.md |
    cmp -s - "examples/consumer/program/$f" ||
    { echo "README's \"Your own program\" does not show examples/consumer/program/$f as it is" >&2; exit 1; }
done
quiet cmake -S examples/consumer/program -B "$PREFIX/program" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$PREFIX/usr"
quiet cmake --build "$PREFIX/program"
linked=$(ninja -C "$PREFIX/program" -t commands hello | tail -n 1 |
  grep -o 'libmousetester-toolbox-[a-z_]*' | sed 's/libmousetester-toolbox-//' | sort -u | tr '\n' ' ' | sed 's/ $//')
case " $linked " in
  *" containers "*) echo "hello links the containers layer: $linked" >&2; exit 1 ;;
esac
if nm -C "$PREFIX/program/hello" | grep -q 'CollectionObjectType'; then
  echo "hello holds container code" >&2
  exit 1
fi
echo "hello (toolbox_add_program) links only: $linked"
if command -v tmux >/dev/null; then
  (
    unset TMUX
    socket="toolbox-hello-$$"
    tmx() { tmux -L "$socket" -f /dev/null "$@"; }
    trap 'tmx kill-server 2>/dev/null || true; rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"' EXIT
    fail() {
      echo "hello in a pane: $*" >&2
      tmx capture-pane -p -t hello >&2 2>/dev/null || true
      exit 1
    }
    line() { tmx capture-pane -p -t hello | sed -n "${1}p"; }
    flags() { tmx display-message -p -t hello '#{alternate_on} #{mouse_any_flag} #{cursor_flag}'; }
    wait_line() {
      for _ in $(seq 200); do
        [[ $(line "$1") =~ $2 ]] && return 0
        sleep 0.05
      done
      fail "line $1 never matched /$2/; it is '$(line "$1")'"
    }
    tmx new-session -d -s hello -x 90 -y 28 \
      "stty -g > '$PREFIX/before'; '$PREFIX/program/hello'; echo \$? > '$PREFIX/status'; stty -g > '$PREFIX/after'; sleep 600"
    wait_line 10 'Hello from a program of your own\.'
    wait_line 12 'Click a cell; a key ends it\.'
    [[ $(flags) == "1 1 0" ]] || fail "modes while running: '$(flags)'"
    tmx send-keys -t hello -l "$(printf '\033[<0;31;13M')"
    tmx send-keys -t hello -l "$(printf '\033[<0;31;13m')"
    wait_line 12 'Last click: column 31, row 13'
    tmx send-keys -t hello q
    for _ in $(seq 200); do
      [[ -s $PREFIX/status && -s $PREFIX/after ]] && break
      sleep 0.05
    done
    [[ $(cat "$PREFIX/status" 2>/dev/null) == 0 ]] || fail "it did not end with status 0 on a key"
    cmp -s "$PREFIX/before" "$PREFIX/after" || fail "stty settings not restored"
    [[ $(flags) == "0 0 1" ]] || fail "modes after the end: '$(flags)', wanted normal screen, no mouse, cursor"
  )
  echo "hello in a pseudo-terminal: a click at column 31, row 13 shown, a key ended it, the terminal given back"
else
  echo "hello in a pseudo-terminal: skipped, tmux is not installed"
fi

# The same program for the web: the toolbox built and installed for Emscripten (the
# web-install preset), the program's page made by the same toolbox_add_program call, linking
# no container, and kept in build/web-consumer/hello/ for the browser test.
if command -v em++ >/dev/null && [ -f /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake ]; then
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  quiet cmake --preset web-install -DCMAKE_INSTALL_PREFIX="$PREFIX/wasm"
  quiet cmake --build --preset web-install -j "$jobs"
  quiet emcmake cmake -S examples/consumer/program -B "$PREFIX/program-web" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$PREFIX/wasm"
  quiet cmake --build "$PREFIX/program-web"
  linked=$(ninja -C "$PREFIX/program-web" -t commands hello | tail -n 1 |
    grep -o 'libmousetester-toolbox-[a-z_]*' | sed 's/libmousetester-toolbox-//' | sort -u | tr '\n' ' ' | sed 's/ $//')
  case " $linked " in
    *" containers "*) echo "hello's page links the containers layer: $linked" >&2; exit 1 ;;
  esac
  for f in index.html page.js glyphs.js pc.js pc.wasm; do
    [ -s "$PREFIX/program-web/hello/$f" ] || { echo "hello's page has no $f" >&2; exit 1; }
  done
  grep -q '<title>hello</title>' "$PREFIX/program-web/hello/index.html" ||
    { echo "hello's page is not titled hello" >&2; exit 1; }
  # A program's own files (FILES) go into its page's module, by their names.
  mkdir -p "$PREFIX/files"
  cp examples/consumer/program/main.cpp "$PREFIX/files/"
  note="a note of the program's own, $$"
  echo "$note" > "$PREFIX/files/note.txt"
  cat > "$PREFIX/files/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(WithFiles LANGUAGES CXX)
find_package(MouseTesterToolbox 1.0 CONFIG REQUIRED)
toolbox_add_program(noted SOURCES main.cpp LIBRARIES MouseTesterToolbox::screen FILES note.txt)
CMAKE
  quiet emcmake cmake -S "$PREFIX/files" -B "$PREFIX/files/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$PREFIX/wasm"
  quiet cmake --build "$PREFIX/files/build"
  grep -aqF "$note" "$PREFIX/files/build/noted/pc.wasm" "$PREFIX/files/build/noted/pc.js" ||
    { echo "the page of a program given FILES note.txt does not hold it" >&2; exit 1; }
  rm -rf build/web-consumer
  mkdir -p build/web-consumer
  cp -r "$PREFIX/program-web/hello" build/web-consumer/
  echo "hello's web page (toolbox_add_program, Emscripten install) in build/web-consumer/hello/: $(ls build/web-consumer/hello | tr '\n' ' ')links only: $linked; a program's FILES held in its module"
else
  rm -rf build/web-consumer
  echo "hello's web page: skipped, Emscripten is not installed"
fi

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
