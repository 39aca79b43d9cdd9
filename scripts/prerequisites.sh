#!/usr/bin/env bash
# Checks what building the project needs and installs what is missing when it can
# (root with apt-get, as on a fresh Debian machine); otherwise says what to install.
# Usage: scripts/prerequisites.sh [test | bench | web]...
#   test  adds what the tests need
#   bench adds what scripts/bench.sh needs: Google Benchmark, and valgrind's callgrind for
#         its instruction counts
#   web   adds what the web page and its browser test need: Debian's emscripten, its
#         JavaScript passes' acorn, Chromium, Node, and puppeteer-core from npm into
#         tests/platform/web/ (the versions of its package-lock.json; no browser is downloaded)
set -euo pipefail

need_tests=
need_bench=
need_web=
for set in "$@"; do
  case $set in
    test) need_tests=test ;;
    bench) need_bench=bench ;;
    web) need_web=web ;;
    -h | --help)
      cat <<'EOF'
usage: scripts/prerequisites.sh [test | bench | web]...
Checks what building the project needs (CMake 3.25 or newer, Ninja, g++) and installs what
is missing when run as root with apt-get; otherwise says what to install (exit status 1).

  test        adds what the tests need (clang and its runtimes, GoogleTest, Google
              Benchmark, tmux, pkgconf)
  bench       adds what scripts/bench.sh needs (Google Benchmark, valgrind)
  web         adds what the web page and its browser test need (emscripten, node-acorn,
              chromium, Node, and puppeteer-core from npm into tests/platform/web/)
  -h, --help  this text
EOF
      exit 0
      ;;
    *) echo "prerequisites.sh: unknown set '$set' (test, bench or web); try 'scripts/prerequisites.sh --help'" >&2; exit 2 ;;
  esac
done
packages=(cmake ninja-build g++)
# libclang-rt-14-dev holds clang's sanitizer and libFuzzer runtimes, for the fuzz step.
[ "$need_tests" = test ] && packages+=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev tmux pkgconf)
[ "$need_bench" = bench ] && packages+=(libgtest-dev libgmock-dev libbenchmark-dev valgrind pkgconf)
[ "$need_web" = web ] && packages+=(emscripten node-acorn chromium)
# Node itself may come from elsewhere than Debian; Debian's is taken only when there is none.
[ "$need_web" = web ] && ! command -v node >/dev/null 2>&1 && packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing missing packages: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them first, for example: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

version=$(cmake --version | head -n1 | sed 's/[^0-9.]*\([0-9.]*\).*/\1/')
if [ "$(printf '%s\n3.25\n' "$version" | sort -V | head -n1)" != 3.25 ]; then
  echo "CMake 3.25 or newer is needed; this one is $version" >&2
  exit 1
fi

if [ "$need_web" = web ] && [ ! -d "$(dirname "$0")/../tests/platform/web/node_modules/puppeteer-core" ]; then
  echo "Installing puppeteer-core into tests/platform/web/ (no browser download)"
  (cd "$(dirname "$0")/../tests/platform/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
