#!/usr/bin/env bash
# Plays a new player's game headless and prints how many attempts each level took, as the
# README's table. Usage:
#   scripts/attempts-table.sh [levels (10)] [taps per second (6)] [seed (0)] [strategy (steady)]
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-10}
tps=${2:-6}
seed=${3:-0}
strategy=${4:-steady}
case "$levels$seed" in *[!0-9]*) echo "attempts-table: levels and seed are whole numbers" >&2; exit 2;; esac
case "$strategy" in steady | pacer) ;; *) echo "attempts-table: the strategy is steady or pacer" >&2; exit 2;; esac
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT
# Generous: far more attempts than the tuning should ever need.
build/ropeteam --headless --autoplay --attempts $((levels * 12)) --tps "$tps" --strategy "$strategy" --seed "$seed" \
  --prefs "$prefs/prefs.sqlite" >"$prefs/lines"
awk -v levels="$levels" '
  { for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } }
  v["level"] <= levels { n[v["level"]]++; if (v["result"] == "won") won[v["level"]] = 1 }
  END {
    print "| Level | Attempts |"
    print "|---|---|"
    for (l = 1; l <= levels; ++l) print "| " l " | " (won[l] ? n[l] : "not won in " n[l] + 0) " |"
  }' "$prefs/lines"
