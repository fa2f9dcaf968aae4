#!/usr/bin/env bash
# Builds the game if needed and plays it in a window. Extra arguments go to the game
# (for example: ./play.sh --headless --frames 3600 --prefs /tmp/try.sqlite).
# It builds in a tree of its own (build-play/), so it never changes what ./test.sh builds and runs.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROPETEAM_TESTS=OFF -DROPETEAM_BENCH=OFF >/dev/null
cmake --build build-play --target ropeteam -j "${ROPETEAM_JOBS:-$(nproc)}"
exec build-play/ropeteam "$@"
