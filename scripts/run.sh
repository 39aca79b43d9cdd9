#!/usr/bin/env bash
# Builds the mouse tester (and the screen tour) in build/app, showing the build as it goes,
# and starts the tester in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/prerequisites.sh
echo "Building the mouse tester in build/app ..."
if ! out=$(cmake --preset app 2>&1); then
  echo "$out" >&2
  exit 1
fi
# Ninja shows its progress, [done/total] and the file it is on; on a terminal as one line.
cmake --build --preset app
exec build/app/mousetest
