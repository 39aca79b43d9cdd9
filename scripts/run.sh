#!/usr/bin/env bash
# Builds the three programs in build/app, showing the build as it goes, and runs one of them
# in this terminal with the arguments given.
#
# The program puts the terminal back however it ends, except when it is killed by a signal
# it cannot catch (SIGKILL). Then this script does it: mouse reporting off, colours and the
# ASCII character set, autowrap and cursor back, the normal screen back, and the terminal
# settings it found.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: scripts/run.sh [PROGRAM [ARGS...]]
Builds the programs in build/app (the app preset) and runs PROGRAM in this terminal with
ARGS, which go to the program as they stand (file names as seen from where you are).

  PROGRAM   mousetest (the default), screendemo or textviewer; or a path with a slash in
            it to a program built already, run as it is
  -h, --help  this text

  scripts/run.sh                        the mouse tester
  scripts/run.sh textviewer README.md   the text viewer on README.md
  scripts/run.sh screendemo --help      the screen tour's own help

Environment:
  JOBS=N        build with N parallel jobs (Ninja's own choice unless told)
  PROGRAMS=DIR  run the programs built already in DIR (build/release, say); nothing is built
The exit status is the program's.
EOF
}

program=mousetest
if (($# > 0)); then
  case $1 in
    -h | --help) usage; exit 0 ;;
    mousetest | screendemo | textviewer) program=$1 ;;
    */*) program=$1 ;;
    -*) echo "run.sh: unknown option '$1'; try 'scripts/run.sh --help'" >&2; exit 2 ;;
    *) echo "run.sh: unknown program '$1' (mousetest, screendemo or textviewer); try 'scripts/run.sh --help'" >&2; exit 2 ;;
  esac
  shift
fi
if [[ -n ${JOBS:-} && ! $JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "run.sh: JOBS must be a number of jobs, not '$JOBS'" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)

if [[ $program == */* ]]; then
  [[ -x $program && ! -d $program ]] || { echo "run.sh: $program: no such program" >&2; exit 1; }
elif [[ -n ${PROGRAMS:-} ]]; then
  program=$PROGRAMS/$program
  [[ -x $program ]] || { echo "run.sh: $program: no such program (PROGRAMS=$PROGRAMS)" >&2; exit 1; }
else
  # Built from the project's root; the program then runs where it was started from.
  (
    cd "$root"
    scripts/prerequisites.sh
    echo "Building the programs in build/app ..."
    if ! out=$(cmake --preset app 2>&1); then
      echo "$out" >&2
      exit 1
    fi
    # Ninja shows its progress, [done/total] and the file it is on; on a terminal as one line.
    cmake --build --preset app ${JOBS:+-j "$JOBS"}
  )
  program=$root/build/app/$program
fi

# The same sequence the terminal front end sends when it gives the terminal back.
restore_modes=$'\e[?1006l\e[?1003l\e[?1002l\e[?1000l\e[0m\e(B\e[?7h\e[?25h\e[H\e[2J\e[?1049l'
saved=""
if [[ -t 0 ]]; then saved=$(stty -g 2>/dev/null) || saved=""; fi

status=0
"$program" "$@" || status=$?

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
