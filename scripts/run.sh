#!/usr/bin/env bash
# Builds the mouse tester (and the other programs) in build/app, showing the build as it
# goes, and starts the tester in this terminal.
#
#   scripts/run.sh                         # build, then run build/app/mousetest
#   scripts/run.sh path/to/program [args]  # run that program, built already
#
# The program puts the terminal back however it ends, except when it is killed by a signal
# it cannot catch (SIGKILL). Then this script does it: mouse reporting off, colours,
# autowrap and cursor back, the normal screen back, and the terminal settings it found.
set -euo pipefail

if (($# > 0)); then
  program=$(realpath "$1")
  shift
  set -- "$program" "$@"
fi
cd "$(dirname "$0")/.."

if (($# == 0)); then
  scripts/prerequisites.sh
  echo "Building the mouse tester in build/app ..."
  if ! out=$(cmake --preset app 2>&1); then
    echo "$out" >&2
    exit 1
  fi
  # Ninja shows its progress, [done/total] and the file it is on; on a terminal as one line.
  cmake --build --preset app
  set -- build/app/mousetest
fi

# The same sequence the terminal front end sends when it gives the terminal back.
restore_modes=$'\e[?1006l\e[?1003l\e[?1002l\e[?1000l\e[0m\e[?7h\e[?25h\e[H\e[2J\e[?1049l'
saved=""
if [[ -t 0 ]]; then saved=$(stty -g 2>/dev/null) || saved=""; fi

status=0
"$@" || status=$?

if ((status == 128 + 9)); then
  if [[ -t 1 ]]; then printf '%s' "$restore_modes"; fi
  if [[ -t 0 ]]; then
    # Mouse reports the terminal sent before reporting went off would reach the shell as
    # text: read them away while input is still raw.
    while IFS= read -r -s -t 0.05 -n 4096 _; do :; done
    if [[ -n $saved ]]; then stty "$saved"; fi
  fi
fi
exit "$status"
