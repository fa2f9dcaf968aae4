#!/usr/bin/env bash
# Builds everything and runs the test suite. With --sanitize, builds a separate tree with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh

dir=build
# Tests always on: a tree configured without them (by hand, or an older play.sh) gets them back.
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DROPETEAM_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  flags+=(-DROPETEAM_SANITIZE=ON -DROPETEAM_BENCH=OFF)
  export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi

cmake -S . -B "$dir" "${flags[@]}" >/dev/null
# ROPETEAM_JOBS caps the build and test parallelism (several trees building on one machine).
jobs="${ROPETEAM_JOBS:-$(nproc)}"
cmake --build "$dir" -j "$jobs"
# Pixel tests need a display; without one, give them a virtual X server.
run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
# A tree that found no test has tested nothing: that is a failure, not a pass.
"${run[@]}" ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" --timeout 300
