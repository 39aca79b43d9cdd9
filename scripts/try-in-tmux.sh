#!/usr/bin/env bash
# Runs the built mousetest in detached tmux panes and checks what a user would see:
# the tester's four lines at column 34, mouse reports moving the pointer (stopping at
# column 66) and recording a left press and release, a key ending it with status 0,
# Ctrl-C ending it with status 130, a too-small pane getting a message and a drawing once
# enlarged, and each time the terminal given back: normal screen, mouse reporting off,
# cursor shown, stty settings as before.
#
#   scripts/try-in-tmux.sh [path/to/mousetest]
#
# Exit status 0 when all is well, 1 on the first failure, 77 when tmux is not installed.
set -euo pipefail

case ${1-} in
  -h | --help)
    cat <<'EOF'
usage: scripts/try-in-tmux.sh [path/to/mousetest]
Runs the built mouse tester in detached tmux panes and checks what a user would see: its
four lines following mouse reports, the ways of ending it, a pane too small, and the
terminal given back each time. Exit status 0 all well, 1 on the first failure, 77 when
tmux is not installed.

  path/to/mousetest  the program (build/release/mousetest unless told)
  -h, --help         this text
EOF
    exit 0
    ;;
  -*) echo "try-in-tmux.sh: unknown option '$1'; try 'scripts/try-in-tmux.sh --help'" >&2; exit 2 ;;
esac
if (($# > 1)); then
  echo "try-in-tmux.sh: unknown argument '$2'; try 'scripts/try-in-tmux.sh --help'" >&2
  exit 2
fi
BIN=$(realpath -- "${1:-build/release/mousetest}")
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
[[ -x $BIN ]] || { echo "no program at $BIN"; exit 1; }

unset TMUX
WORK=$(mktemp -d)
SOCKET="mousetest-try-$$"
tmx() { tmux -L "$SOCKET" -f /dev/null "$@"; }
# The server leaves its socket behind when it is killed.
SOCKET_FILE="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCKET"
cleanup() { tmx kill-server 2>/dev/null || true; rm -rf "$WORK" "$SOCKET_FILE"; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- pane:"
  tmx capture-pane -p -t "$SESSION" 2>/dev/null || true
  exit 1
}

# Starts the program in a fresh session of Columns x Rows; the pane stays after it ends.
# The pane's shell traps SIGINT (a handler, not an ignore, so the program still gets the
# default) so that Ctrl-C ends the program and not the shell that records its status.
# Each run gets a session of its own: killing the last session ends the tmux server, and
# a client starting the next one at that moment can meet the server on its way out.
RUNS=0
SESSION=try0
start() {
  rm -f "$WORK"/status "$WORK"/before "$WORK"/after
  RUNS=$((RUNS + 1))
  SESSION=try$RUNS
  tmx new-session -d -s "$SESSION" -x "$1" -y "$2" \
    "trap : INT; stty -g > $WORK/before; '$BIN'; echo \$? > $WORK/status; stty -g > $WORK/after; sleep 600"
}

line() { tmx capture-pane -p -t "$SESSION" | sed -n "${1}p"; }
flags() { tmx display-message -p -t "$SESSION" '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}'; }

# Waits up to 10 s for pane line $1 to match the extended regular expression $2.
wait_line() {
  for _ in $(seq 200); do
    [[ $(line "$1") =~ $2 ]] && return 0
    sleep 0.05
  done
  fail "line $1 never matched /$2/; it is '$(line "$1")'"
}

# Waits for the program to end; checks its status and that the terminal was given back.
wait_end() {
  for _ in $(seq 200); do
    [[ -s $WORK/status && -s $WORK/after ]] && break
    sleep 0.05
  done
  [[ -s $WORK/status ]] || fail "the program did not end"
  [[ $(cat "$WORK/status") == "$1" ]] || fail "exit status $(cat "$WORK/status"), wanted $1"
  cmp -s "$WORK/before" "$WORK/after" || fail "stty settings not restored"
  [[ $(flags) == "0 0 0 1" ]] || fail "modes after the end: '$(flags)', wanted normal screen, no mouse, cursor"
  ! tmx capture-pane -p -t "$SESSION" | grep -q FALSE || fail "the tester's screen is still there"
}

sgr() { tmx send-keys -t "$SESSION" -l "$(printf '\033[<%s' "$1")"; }

echo "1. the four lines at column 34, mouse reports, a key ends it"
start 100 30
wait_line 12 '^ {33}41 {8}13$'
wait_line 13 '^ {33} 1 {9}1$'
wait_line 14 '^ {33} 1 {9}1$'
wait_line 15 '^ {33}FALSE  FALSE$'
[[ $(flags) == "1 1 1 0" ]] || fail "modes while running: '$(flags)', wanted alternate screen, any-motion SGR mouse, no cursor"
sgr '35;70;3M'
wait_line 12 '^ {33}66 {9}3$'
sgr '0;20;7M'
wait_line 13 '^ {33}20 {9}7$'
wait_line 15 '^ {33} TRUE  FALSE$'
sgr '0;21;8m'
wait_line 14 '^ {33}21 {9}8$'
wait_line 15 '^ {33}FALSE  FALSE$'
tmx send-keys -t "$SESSION" q
wait_end 0

echo "2. Ctrl-C ends it and the terminal is given back"
start 100 30
wait_line 15 '^ {33}FALSE  FALSE$'
tmx send-keys -t "$SESSION" C-c
wait_end 130

echo "3. a pane too small gets a message, then the screen once enlarged"
start 60 20
for _ in $(seq 200); do
  tmx capture-pane -p -t "$SESSION" | tr '\n' ' ' | grep -q "needs a terminal of at least 80 x 25; this one is 60 x 20" && break
  sleep 0.05
done
tmx capture-pane -p -t "$SESSION" | tr '\n' ' ' | grep -q "this one is 60 x 20" || fail "no size message"
tmx resize-window -t "$SESSION" -x 100 -y 30
wait_line 12 '^ {33}41 {8}13$'
wait_line 15 '^ {33}FALSE  FALSE$'
tmx send-keys -t "$SESSION" Escape
wait_end 0

echo "all well"
