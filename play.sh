#!/usr/bin/env bash
# Builds the game if needed and plays it in a window. Extra arguments go to the game
# (for example: ./play.sh --headless --frames 3600).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROPETEAM_TESTS=OFF -DROPETEAM_BENCH=OFF >/dev/null
cmake --build build --target ropeteam -j "$(nproc)"
exec build/ropeteam "$@"
