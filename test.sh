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

# ---- Web build: the browser suite (keep this block last) ------------------------------------
# Builds build-web/site with ./web.sh and plays it in Debian's headless chromium through
# puppeteer-core (tests/web). No browser or node means no check of the web build: that fails
# the run, loudly, rather than passing unseen.
if [ "${1:-}" != "--sanitize" ] && [ ! -x ./web.sh ]; then
  echo "test.sh: NOTE: no ./web.sh in this tree, so the browser suite of the web build did not run" >&2
elif [ "${1:-}" != "--sanitize" ]; then
  # web.sh installs what the web build needs (as root, through scripts/web-deps.sh).
  ROPETEAM_JOBS="$jobs" ./web.sh
  for tool in node npm chromium; do
    if ! command -v "$tool" >/dev/null; then
      echo "test.sh: FAILED: '$tool' is missing, so the web build's browser tests cannot run" >&2
      echo "test.sh: install it with: apt-get install -y chromium nodejs npm (scripts/web-deps.sh does, as root)" >&2
      exit 1
    fi
  done
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  ROPETEAM_BINARY="$PWD/$dir/ropeteam" node --test --test-concurrency=1 tests/web/run.mjs
fi
