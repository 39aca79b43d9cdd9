#!/usr/bin/env bash
# Builds the mouse tester and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/prerequisites.sh
cmake --preset app >/dev/null
cmake --build --preset app >/dev/null
exec build/app/mousetest
