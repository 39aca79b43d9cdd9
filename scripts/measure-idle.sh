#!/usr/bin/env bash
# Measures what the built mousetest costs while idle in a tmux pane (no input, nothing
# changing), and for comparison while the mouse moves (a motion report every ~16 ms):
# - CPU: the time the kernel counts for it, nanoseconds from /proc/<pid>/schedstat where
#   the kernel keeps them, else utime + stime ticks from /proc/<pid>/stat;
# - wake-ups: the times it went to sleep and was woken again, the voluntary context
#   switches of /proc/<pid>/status (preemptions, the involuntary ones, are shown apart).
# The goal for an idle program: at most 10 wake-ups a second and under 0.2 % of a core.
#
#   scripts/measure-idle.sh [path/to/mousetest] [seconds]
set -euo pipefail

case ${1-} in
  -h | --help)
    cat <<'EOF'
usage: scripts/measure-idle.sh [path/to/mousetest [SECONDS]]
Runs the built mouse tester in a tmux pane and measures its CPU time and wake-ups while
idle for SECONDS (5 unless told), then while the mouse moves, against the idle goal (at
most 10 wake-ups a second, under 0.2 % of a core). Exit status 77 when tmux is missing.

  path/to/mousetest  the program (build/release/mousetest unless told)
  -h, --help         this text
EOF
    exit 0
    ;;
  -*) echo "measure-idle.sh: unknown option '$1'; try 'scripts/measure-idle.sh --help'" >&2; exit 2 ;;
esac
if (($# > 2)); then
  echo "measure-idle.sh: unknown argument '$3'; try 'scripts/measure-idle.sh --help'" >&2
  exit 2
fi
if [[ $# -eq 2 && ! $2 =~ ^[1-9][0-9]*$ ]]; then
  echo "measure-idle.sh: SECONDS must be a whole number of seconds, not '$2'" >&2
  exit 2
fi
BIN=$(realpath -- "${1:-build/release/mousetest}")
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
# Voluntary and involuntary context switches so far.
switches() {
  awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 }
       END { print v, n }' "/proc/$PID/status"
}
now() { date +%s.%N; }

# CPU percent of one core and wake-ups a second over the time Command takes; the idle
# figures are kept for the verdict.
IDLE_CPU=
IDLE_WAKES=
measure() {
  local T0 C0 V0 N0 T1 C1 V1 N1 Line
  T0=$(now); C0=$(cpu_ns); read -r V0 N0 < <(switches)
  "$@"
  T1=$(now); C1=$(cpu_ns); read -r V1 N1 < <(switches)
  Line=$(awk -v c="$((C1 - C0))" -v v="$((V1 - V0))" -v n="$((N1 - N0))" -v t0="$T0" -v t1="$T1" \
    'BEGIN { t = t1 - t0; printf "%.3f %.1f %.1f %.1f", 100 * c / 1e9 / t, v / t, n / t, t }')
  read -r Cpu Wakes Preempted Span <<<"$Line"
  echo "$Cpu % of one core, $Wakes wake-ups/s ($Preempted/s preempted) over $Span s"
  if [[ $1 == sleep ]]; then IDLE_CPU=$Cpu; IDLE_WAKES=$Wakes; fi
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
if awk -v c="$IDLE_CPU" -v w="$IDLE_WAKES" 'BEGIN { exit !(c < 0.2 && w <= 10) }'; then
  echo "idle goal (at most 10 wake-ups/s, under 0.2 % of a core): met"
else
  echo "idle goal (at most 10 wake-ups/s, under 0.2 % of a core): not met"
fi
