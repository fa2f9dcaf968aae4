#!/usr/bin/env bash
# The window's first presented frame, the game against a minimal SDL2 + GL program, under one
# virtual X server: N runs of each (default 15), alternating, medians and ratios.
# Usage: bench/first-frame.sh [build-dir] [runs]
set -euo pipefail
build="${1:-build}"
runs="${2:-15}"
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi
prefs="$(mktemp -d)/first-frame.sqlite"
min=() first=() game=()
for _ in $(seq "$runs"); do
  min+=("$("$build/bench/minimal_window" | awk '/first presented frame/ {print $4}')")
  out="$("$build/bench/first_frame_game" "$prefs")"
  first+=("$(echo "$out" | awk '/^first presented frame/ {print $4}')")
  game+=("$(echo "$out" | awk '/game scene/ {print $6}')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
m=$(median "${min[@]}"); f=$(median "${first[@]}"); g=$(median "${game[@]}")
echo "minimal SDL2 + GL program: first presented frame ${m} ms (median of ${runs})"
echo "game: first presented frame ${f} ms ($(awk -v a="$f" -v b="$m" 'BEGIN {printf "%.2f", a / b}')x)"
echo "game: game scene's first presented frame ${g} ms ($(awk -v a="$g" -v b="$m" 'BEGIN {printf "%.2f", a / b}')x)"
