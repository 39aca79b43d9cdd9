#!/usr/bin/env bash
# Checks what building the project needs and installs what is missing when it can
# (root with apt-get, as on a fresh Debian machine); otherwise says what to install.
# Usage: scripts/prerequisites.sh [test|bench]   ("test" adds what the tests need, "bench" what
# scripts/bench.sh needs: Google Benchmark and valgrind's callgrind for its instruction counts)
set -euo pipefail

step=${1:-}
packages=(cmake ninja-build g++)
# libclang-rt-14-dev holds clang's sanitizer and libFuzzer runtimes, for the fuzz step.
[ "$step" = test ] && packages+=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev tmux pkgconf)
[ "$step" = bench ] && packages+=(libgtest-dev libgmock-dev libbenchmark-dev valgrind pkgconf)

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
