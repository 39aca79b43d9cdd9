#!/usr/bin/env bash
# Builds the web page of the emulated PC (the mouse tester, the screen tour and the text
# viewer compiled to WebAssembly) into build/web/ as static files, and serves it.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: scripts/web.sh [serve [PORT]]
Builds the web page of the emulated PC (the three programs compiled to WebAssembly with
Debian's Emscripten) into build/web/ as static files; with serve, then serves them on
http://127.0.0.1:PORT/ until Ctrl-C. Installs Emscripten and Node's acorn when run as root
on Debian (scripts/prerequisites.sh web), else says what to install.

  serve [PORT]  serve the page after building it, on PORT (8026 unless told)
  -h, --help    this text

Environment:
  JOBS=N   parallel jobs for the build (4 unless told)
  PORT=N   the port to serve on, when the command line gives none
EOF
}

serve=
port=${PORT:-8026}
case ${1:-} in
  '') [ $# -eq 0 ] || { echo "web.sh: unknown argument ''; try 'scripts/web.sh --help'" >&2; exit 2; } ;;
  -h | --help) usage; exit 0 ;;
  serve)
    serve=1
    [ $# -le 2 ] || { echo "web.sh: unknown argument '$3'; try 'scripts/web.sh --help'" >&2; exit 2; }
    port=${2:-$port}
    ;;
  *) echo "web.sh: unknown argument '$1'; try 'scripts/web.sh --help'" >&2; exit 2 ;;
esac
if [[ ! $port =~ ^[1-9][0-9]*$ ]] || ((port > 65535)); then
  echo "web.sh: the port must be a number from 1 to 65535, not '$port'" >&2
  exit 2
fi
if [[ -n ${JOBS:-} && ! $JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "web.sh: JOBS must be a number of jobs, not '$JOBS'" >&2
  exit 2
fi
cd "$(dirname "$0")/.."

# Serves build/web/ on 127.0.0.1:$port, or says in one line that it cannot (the port taken,
# say) and how to choose another; exit status 1 then. With "check" it only tries the port.
serve_page() {
  python3 - "$1" "$port" "$out" <<'PY'
import errno, functools, http.server, socket, sys

what, port, root = sys.argv[1], int(sys.argv[2]), sys.argv[3]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError as e:
    reason = "is in use" if e.errno == errno.EADDRINUSE else f"cannot be used ({e.strerror})"
    # The next port that is free, for the suggestion.
    free = "PORT"
    for other in range(port + 1, min(port + 100, 65536)):
        try:
            with socket.socket() as s:
                s.bind(("127.0.0.1", other))
            free = str(other)
            break
        except OSError:
            pass
    print(f"web.sh: port {port} {reason}; choose another, as in PORT={free} scripts/web.sh serve",
          file=sys.stderr)
    sys.exit(1)
if what == "check":
    server.server_close()
    sys.exit(0)
print(f"Serving {root}/ on http://127.0.0.1:{port}/ (Ctrl-C ends it)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
}

out=build/web
# A port that is taken is told before the build, not after it.
if [ -n "$serve" ]; then serve_page check; fi

# What the build needs, installed where it can be (as root), else named.
scripts/prerequisites.sh web
# Emscripten's JavaScript passes find Debian's acorn only there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

work=build/web-wasm
if ! log=$(emcmake cmake -S . -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTOOLBOX_TESTS=OFF -DTOOLBOX_BENCHMARKS=OFF 2>&1); then
  echo "$log" >&2
  exit 1
fi
cmake --build "$work" --target mousetester_web -j "${JOBS:-4}"
# The page, and each program's module (toolbox_add_program's) in the folder of its name.
rm -rf "$out"
mkdir -p "$out"
cp platform/web/page/index.html platform/web/page/page.js platform/web/page/glyphs.js "$out/"
for program in mousetest screendemo textviewer; do
  mkdir -p "$out/$program"
  cp "$work/$program/pc.js" "$work/$program/pc.wasm" "$out/$program/"
done
echo "Built the page in $out/: $(cd "$out" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')"

if [ -n "$serve" ]; then serve_page serve; fi
