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
cd "$(dirname "$0")/.."

PROGRAM=${1:-mousetest}
case $PROGRAM in mousetest | screendemo) ;; *) echo "no picture for $PROGRAM" >&2; exit 1 ;; esac
BIN=$(realpath "build/app/$PROGRAM")
OUT=${2:-docs/$PROGRAM.png}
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
