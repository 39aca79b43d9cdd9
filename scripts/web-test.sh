#!/usr/bin/env bash
# The web page in a real browser: builds it (scripts/web.sh), serves build/web/ on
# 127.0.0.1 on a free port, and drives Debian's Chromium headless through the DevTools
# protocol (tests/platform/web/web-test.cjs). Writes a screenshot of the mouse tester to
# docs/web.png (SCREENSHOT= to put it elsewhere, empty for none) and prints the figures.
# Where scripts/check-consumer.sh has made the page of the README's own program
# (build/web-consumer/hello/), it serves and tests that page too.
#
# Exit 0 passed, 1 failed, 77 skipped: what it needs is not installed (the web set of
# scripts/prerequisites.sh: emscripten, node-acorn, chromium, node and puppeteer-core).
set -euo pipefail

case ${1-} in
  -h | --help)
    cat <<'EOF'
usage: scripts/web-test.sh
Builds the web page (scripts/web.sh), serves build/web/ on 127.0.0.1 on a free port and
drives Debian's Chromium headless through the DevTools protocol (tests/platform/web/web-test.cjs):
one line a check, then the figures (sizes, start-up, CPU, pointer-to-frame latency) beside
their goals. The page scripts/check-consumer.sh makes for the README's own program
(build/web-consumer/hello/) is served and tested too where it is there. Exit status 0 passed, 1 failed, 77 skipped (what it needs is not installed).

  -h, --help  this text

Environment:
  JOBS=N         parallel jobs for the page's build (4 unless told)
  CHROMIUM=PATH  the browser (/usr/bin/chromium unless told)
  SCREENSHOT=F   where the tester's screenshot goes (docs/web.png unless told; empty: none)
EOF
    exit 0
    ;;
esac
if (($# > 0)); then
  echo "web-test.sh: unknown argument '$1' (it takes none); try 'scripts/web-test.sh --help'" >&2
  exit 2
fi
cd "$(dirname "$0")/.."

missing=()
command -v em++ >/dev/null 2>&1 || missing+=(emscripten)
[ -d /usr/share/nodejs/acorn ] || missing+=(node-acorn)
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || missing+=(chromium)
command -v node >/dev/null 2>&1 || missing+=(node)
[ -d tests/platform/web/node_modules/puppeteer-core ] || missing+=(puppeteer-core)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web test skipped: missing ${missing[*]} (scripts/prerequisites.sh web installs them)"
  exit 77
fi

scripts/web.sh >/dev/null

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
# Served once it answers.
for _ in $(seq 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.05
done

# The README's own program's page, where the consumer check has made it.
consumer=()
if [ -f build/web-consumer/hello/index.html ]; then
  cport=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$cport" --bind 127.0.0.1 --directory build/web-consumer/hello >/dev/null 2>&1 &
  cserver=$!
  trap 'kill "$server" "$cserver" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$cport/')" 2>/dev/null && break
    sleep 0.05
  done
  consumer=("http://127.0.0.1:$cport/" build/web-consumer/hello)
else
  echo "the consumer's page: not there (scripts/check-consumer.sh makes it in build/web-consumer/), not tested"
fi

node tests/platform/web/web-test.cjs "http://127.0.0.1:$port/" build/web "${SCREENSHOT-docs/web.png}" "${consumer[@]}"
