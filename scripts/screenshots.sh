#!/usr/bin/env bash
# Makes the README's pictures in docs/, each 540 x 960 (a phone's portrait view): the start
# screen, the rope team climbing, the loss of a first attempt, the summit of the attempt that
# wins level 1 and its win panel counted up. Runs under xvfb-run when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
run=()
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a -s "-screen 0 1280x1024x24"); fi
mkdir -p docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${run[@]}" build/ropeteam --screenshot docs/start.png --prefs "$work/start.sqlite"
"${run[@]}" build/ropeteam --autoplay --attempts 1 --screenshot docs/climbing.png --at-second 6 \
  --prefs "$work/climb.sqlite"
# A new player's first attempt ends out of breath; the lose panel has faded in by then.
"${run[@]}" build/ropeteam --autoplay --attempts 1 --screenshot docs/loss.png --after-finish 2 \
  --prefs "$work/loss.sqlite"
# The attempt that first wins level 1, found by a headless run with the same (default) seed.
won=$(build/ropeteam --headless --autoplay --attempts 12 --prefs "$work/find.sqlite" |
  awk '/level=1 result=won/ { sub("attempt=", "", $1); print $1; exit }')
if [ -z "$won" ]; then
  echo "level 1 was not won within 12 attempts: no finish picture" >&2
  exit 1
fi
"${run[@]}" build/ropeteam --autoplay --attempts "$won" --screenshot docs/finish.png --after-finish 9 \
  --prefs "$work/finish.sqlite"
# The win panel: it fades in 13 s after the win, then counts the earnings up for 2 s.
"${run[@]}" build/ropeteam --autoplay --attempts "$won" --screenshot docs/win.png --after-finish 16 \
  --prefs "$work/win.sqlite"
