#!/usr/bin/env bash
# Builds the web page of the emulated PC (the mouse tester, the screen tour and the text
# viewer compiled to WebAssembly) into build/web/ as static files, and serves it.
#
#   scripts/web.sh               # build into build/web/
#   scripts/web.sh serve [PORT]  # build, then serve it on http://127.0.0.1:PORT/ (8026)
#
# Needs Debian's emscripten and node-acorn, which scripts/prerequisites.sh web installs.
set -euo pipefail
cd "$(dirname "$0")/.."

# What the build needs, installed where it can be (as root), else named.
scripts/prerequisites.sh web
# Emscripten's JavaScript passes find Debian's acorn only there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

out=build/web
work=build/web-wasm
if ! log=$(emcmake cmake -S . -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTOOLBOX_TESTS=OFF -DTOOLBOX_BENCHMARKS=OFF 2>&1); then
  echo "$log" >&2
  exit 1
fi
cmake --build "$work" --target mousetester_web -j "${JOBS:-4}"
mkdir -p "$out"
cp "$work/pc.js" "$work/pc.wasm" "$out/"
cp platform/web/page/* "$out/"
echo "Built the page in $out/: $(cd "$out" && ls | tr '\n' ' ')"

if [ "${1:-}" = serve ]; then
  port=${2:-8026}
  echo "Serving $out/ on http://127.0.0.1:$port/ (Ctrl-C ends it)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
