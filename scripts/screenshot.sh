#!/usr/bin/env bash
# Makes the README's pictures: a built program in a real xterm (80 x 25 cells) on a virtual
# X display, its window saved as a PNG. The mouse tester after the left button was pressed
# at one cell and released at another, with the pointer left at a third; the screen tour
# at its first scene.
#
#   scripts/screenshot.sh [mousetest | screendemo] [picture.png]
#
# The programs are taken from build/app (./scripts/run.sh builds both).
#
# Needs xterm, xvfb, x11-apps (xwd), xdotool and imagemagick (Debian's packages).
set -euo pipefail

case ${1-} in
  -h | --help)
    cat <<'EOF'
usage: scripts/screenshot.sh [mousetest | screendemo] [picture.png]
Takes the README's picture of a program built in build/app (./scripts/run.sh builds them)
in a real xterm of 80 x 25 cells on a virtual X display, to picture.png
(docs/PROGRAM.png unless told). Needs xterm, xvfb, x11-apps, xdotool and imagemagick.

  -h, --help  this text
EOF
    exit 0
    ;;
  '' | mousetest | screendemo) ;;
  *) echo "screenshot.sh: no picture for '$1' (mousetest or screendemo); try 'scripts/screenshot.sh --help'" >&2; exit 2 ;;
esac
if (($# > 2)); then
  echo "screenshot.sh: unknown argument '$3'; try 'scripts/screenshot.sh --help'" >&2
  exit 2
fi
# A picture named on the command line is where it says from where the script was started.
OUT=${2:-}
[[ -z $OUT || $OUT == /* ]] || OUT=$PWD/$OUT
cd "$(dirname "$0")/.."
OUT=${OUT:-docs/${1:-mousetest}.png}

PROGRAM=${1:-mousetest}
BIN=$(realpath "build/app/$PROGRAM")
for tool in Xvfb xterm xwd xdotool convert; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
[[ -x $BIN ]] || { echo "no program at $BIN" >&2; exit 1; }

# A display number nobody uses.
N=90
while [[ -e /tmp/.X$N-lock || -e /tmp/.X11-unix/X$N ]]; do N=$((N + 1)); done
export DISPLAY=:$N
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
XTERM=
cleanup() {
  [[ -n $XTERM ]] && kill "$XTERM" 2>/dev/null || true
  kill "$XVFB" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done

xterm -name mousetest-shot -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs 13 \
  -bg black -fg grey -b 0 -e "$BIN" &
XTERM=$!
WIN=$(xdotool search --sync --classname mousetest-shot | head -n1)
sleep 1

# The window's size in pixels gives the cell size; Cell X Y is the middle of a 1-based cell.
eval "$(xdotool getwindowgeometry --shell "$WIN")"
cell() { xdotool mousemove --window "$WIN" $(((($1 - 1) * WIDTH + WIDTH / 2) / 80)) \
  $(((($2 - 1) * HEIGHT + HEIGHT / 2) / 25)); sleep 0.2; }
if [[ $PROGRAM == mousetest ]]; then
  cell 12 6
  cell 18 8
  xdotool mousedown 1; sleep 0.2
  cell 30 11
  cell 52 19
  xdotool mouseup 1; sleep 0.2
  cell 58 15
  cell 61 16
else
  cell 70 12
fi
sleep 0.5

mkdir -p "$(dirname "$OUT")"
xwd -silent -id "$WIN" | convert xwd:- -strip "$OUT"
# Typed keys go to the window under the pointer: Escape ends either program.
xdotool key Escape
echo "wrote $OUT"
