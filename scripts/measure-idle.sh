#!/usr/bin/env bash
# Measures the CPU the built mousetest uses while idle in a tmux pane (no input, nothing
# changing), and for comparison while the mouse moves (a motion report every ~16 ms),
# from the CPU time the kernel counts for it over a few seconds: nanoseconds from
# /proc/<pid>/schedstat where the kernel keeps them, else utime + stime ticks from
# /proc/<pid>/stat.
#
#   scripts/measure-idle.sh [path/to/mousetest] [seconds]
set -euo pipefail

BIN=$(realpath "${1:-build/release/mousetest}")
SECONDS_IDLE=${2:-5}
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }

unset TMUX
SOCKET="mousetest-idle-$$"
tmx() { tmux -L "$SOCKET" -f /dev/null "$@"; }
# The server leaves its socket behind when it is killed.
SOCKET_FILE="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCKET"
trap 'tmx kill-server 2>/dev/null || true; rm -f "$SOCKET_FILE"' EXIT

tmx new-session -d -s idle -x 100 -y 30 "exec '$BIN'"
sleep 1
PID=$(tmx display-message -p -t idle '#{pane_pid}')
TICK=$(getconf CLK_TCK)

# CPU time used so far, in nanoseconds.
cpu_ns() {
  if [[ -r /proc/$PID/schedstat ]]; then
    awk '{ print $1 }' "/proc/$PID/schedstat"
  else
    awk -v hz="$TICK" '{ printf "%.0f\n", ($14 + $15) * 1e9 / hz }' "/proc/$PID/stat"
  fi
}
now() { date +%s.%N; }

# CPU percent of one core over the time Command takes.
measure() {
  local T0 C0 T1 C1
  T0=$(now); C0=$(cpu_ns)
  "$@"
  T1=$(now); C1=$(cpu_ns)
  awk -v c="$((C1 - C0))" -v t0="$T0" -v t1="$T1" \
    'BEGIN { printf "%.2f %% of one core over %.1f s\n", 100 * c / 1e9 / (t1 - t0), t1 - t0 }'
}

move() {
  local End=$((SECONDS + SECONDS_IDLE)) X=1
  while ((SECONDS < End)); do
    tmx send-keys -t idle -l "$(printf '\033[<35;%d;10M' $((X % 60 + 1)))"
    X=$((X + 1))
    sleep 0.016
  done
}

echo -n "idle:   "; measure sleep "$SECONDS_IDLE"
echo -n "moving: "; measure move
tmx send-keys -t idle q
