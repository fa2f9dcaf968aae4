#!/usr/bin/env bash
# Plays the autoplayer over many seeds and tap rates in parallel and reports how many attempts
# each level takes: a CSV of every attempt, a table at 6 taps a second and two charts.
#
#   scripts/balance-report.sh [OUT_DIR]          (default: build/balance)
#
# Settings from the environment: SEEDS (20), RATES ("4 6 8"), ATTEMPTS per run (40),
# LEVELS (10), JOBS (all cores), BIN (build/ropeteam).
# Writes OUT_DIR/attempts.csv, OUT_DIR/levels.csv, OUT_DIR/table.md,
# OUT_DIR/attempts-per-level.png and OUT_DIR/balance-and-board.png.
set -euo pipefail

cd "$(dirname "$0")/.."
OUT_DIR=${1:-build/balance}
SEEDS=${SEEDS:-20}
RATES=${RATES:-"4 6 8"}
ATTEMPTS=${ATTEMPTS:-40}
LEVELS=${LEVELS:-10}
JOBS=${JOBS:-$(nproc)}
BIN=${BIN:-build/ropeteam}

[ -x "$BIN" ] || { echo "balance-report: no game at $BIN (build it first: ./test.sh)" >&2; exit 1; }
command -v gnuplot >/dev/null || { echo "balance-report: gnuplot is missing (scripts/deps.sh installs gnuplot-nox)" >&2; exit 1; }
case "$SEEDS$ATTEMPTS$LEVELS$JOBS" in *[!0-9]*) echo "balance-report: SEEDS, ATTEMPTS, LEVELS and JOBS are whole numbers" >&2; exit 2;; esac

rm -rf "$OUT_DIR/runs"
mkdir -p "$OUT_DIR/runs"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# One run: a fresh save file of its own, so runs never share progress and the player's own
# save is never touched.
run_one() {
  local rate=$1 seed=$2 out="$OUT_DIR/runs/tps${1}_seed${2}.txt" prefs
  prefs=$(mktemp "$WORK/prefs.XXXXXX")
  rm -f "$prefs"
  # A run ends once it has won the last level of the report (the game stops at its next line).
  local codes
  "$BIN" --headless --autoplay --attempts "$ATTEMPTS" --tps "$rate" --seed "$seed" --prefs "$prefs" 2>"$out.err" |
    while IFS= read -r line; do
      printf '%s\n' "$line"
      case "$line" in *" level=$LEVELS result=won "*) break ;; esac
    done >"$out.part"
  codes=("${PIPESTATUS[@]}")
  # 141: stopped by the closed pipe after the last level was won.
  if [ "${codes[0]}" -ne 0 ] && [ "${codes[0]}" -ne 141 ]; then
    echo "balance-report: the run at $rate taps/s, seed $seed failed (see $out.err)" >&2
  fi
  mv "$out.part" "$out"
  rm -f "$prefs" "$prefs"-*
  echo done
}
export -f run_one
export OUT_DIR WORK ATTEMPTS BIN LEVELS

total=0
: >"$WORK/jobs"
for rate in $RATES; do
  for ((seed = 1; seed <= SEEDS; ++seed)); do
    echo "$rate $seed" >>"$WORK/jobs"
    total=$((total + 1))
  done
done

# The progress bar counts the runs as they finish.
done_runs=0
draw() {
  local width=40 filled=$((done_runs * 40 / total))
  printf '\r[%-*s] %d/%d runs' "$width" "$(printf '%*s' "$filled" '' | tr ' ' '#')" "$done_runs" "$total" >&2
}
draw
while read -r _; do
  done_runs=$((done_runs + 1))
  draw
done < <(xargs -P "$JOBS" -L 1 bash -c 'run_one "$0" "$1"' <"$WORK/jobs")
echo >&2

# Every attempt: "attempt=3 level=1 result=lost height=27.4 earned=312 balance=512 board=2,1,1,0,0,0".
# Board strength counts the board in first-level climbers (three of a level make one of the next).
CSV="$OUT_DIR/attempts.csv"
echo "tps,seed,attempt,level,result,height,earned,balance,board_strength,board" >"$CSV"
for rate in $RATES; do
  for ((seed = 1; seed <= SEEDS; ++seed)); do
    awk -v rate="$rate" -v seed="$seed" '
      /^attempt=/ {
        for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
        n = split(v["board"], places, ","); strength = 0
        for (i = 1; i <= n; ++i) if (places[i] > 0) strength += 3 ^ (places[i] - 1)
        printf "%s,%s,%s,%s,%s,%s,%s,%s,%d,\"%s\"\n", rate, seed, v["attempt"], v["level"], v["result"],
               v["height"], v["earned"], v["balance"], strength, v["board"]
      }' "$OUT_DIR/runs/tps${rate}_seed${seed}.txt" >>"$CSV"
  done
done

# Attempts each run needed per level (up to and including the win); a level not won within
# the run counts as not reached. Then median and range over the seeds.
LEVELS_CSV="$OUT_DIR/levels.csv"
awk -F, -v levels="$LEVELS" -v seeds="$SEEDS" '
  NR == 1 { next }
  { key = $1 SUBSEP $2 SUBSEP $4; tried[key]++; if ($5 == "won" && !(key in won)) won[key] = tried[key]
    rates[$1] = 1 }
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END {
    print "tps,level,runs_won,median,min,max"
    for (r in rates) for (l = 1; l <= levels; ++l) {
      n = 0; delete a
      for (s = 1; s <= seeds; ++s) { key = r SUBSEP s SUBSEP l; if (key in won) a[++n] = won[key] }
      if (n == 0) { printf "%s,%d,0,,,\n", r, l; continue }
      lo = hi = a[1]; for (i = 1; i <= n; ++i) { if (a[i] < lo) lo = a[i]; if (a[i] > hi) hi = a[i] }
      printf "%s,%d,%d,%g,%d,%d\n", r, l, n, median(a, n), lo, hi
    }
  }' "$CSV" | { read -r head; echo "$head"; sort -t, -k1,1n -k2,2n; } >"$LEVELS_CSV"

# The table at 6 taps a second, and the goals: level 1 within three attempts, none above
# eight, none more than twice the one before (medians).
TABLE="$OUT_DIR/table.md"
awk -F, -v seeds="$SEEDS" '
  NR > 1 && $1 == 6 {
    if (!printed++) { print "| Level | Runs that won it | Attempts (median) | Fewest | Most |"; print "|---|---|---|---|---|" }
    printf "| %d | %d of %d | %s | %s | %s |\n", $2, $3, seeds, ($4 == "" ? "-" : $4), ($5 == "" ? "-" : $5), ($6 == "" ? "-" : $6)
  }' "$LEVELS_CSV" >"$TABLE"
verdict=$(awk -F, -v seeds="$SEEDS" '
  NR > 1 && $1 == 6 {
    if ($3 < seeds) { printf "level %d: won in %d of %d runs\n", $2, $3, seeds; bad = 1 }
    else {
      if ($2 == 1 && $4 > 3) { printf "level 1: median %g attempts (goal: 3 at most)\n", $4; bad = 1 }
      if ($4 > 8) { printf "level %d: median %g attempts (goal: 8 at most)\n", $2, $4; bad = 1 }
      if (prev != "" && $4 > 2 * prev) { printf "level %d: median %g, more than twice level %d'"'"'s %g\n", $2, $4, $2 - 1, prev; bad = 1 }
    }
    prev = $3 < seeds ? "" : $4
  }
  END { if (!bad) print "ok" }' "$LEVELS_CSV")

# Charts. Tap rates sit side by side around each level.
PLOT_LEVELS="$WORK/levels.dat"
PLOT_OVER="$WORK/over.dat"
i=0
for rate in $RATES; do
  awk -F, -v r="$rate" -v off="$i" 'NR > 1 && $1 == r && $4 != "" { print $2 + (off - 1) * 0.15, $4, $5, $6 }' \
    "$LEVELS_CSV" >"$WORK/levels_$rate.dat"
  # Median balance and board strength over the seeds, per attempt number.
  awk -F, -v r="$rate" '
    NR > 1 && $1 == r { n[$3]++; bal[$3, n[$3]] = $8; str[$3, n[$3]] = $9; if ($3 > last) last = $3 }
    function med(src, k, c,   a, i, j, t) {
      for (i = 1; i <= c; ++i) a[i] = src[k, i]
      for (i = 2; i <= c; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
      return c % 2 ? a[(c + 1) / 2] : (a[c / 2] + a[c / 2 + 1]) / 2
    }
    END { for (k = 1; k <= last; ++k) if (n[k]) print k, med(bal, k, n[k]), med(str, k, n[k]) }' "$CSV" >"$WORK/over_$rate.dat"
  i=$((i + 1))
done
levels_plot="" over_plot="" colour=0
for rate in $RATES; do
  colour=$((colour + 1))
  levels_plot+="${levels_plot:+, }'$WORK/levels_$rate.dat' using 1:2:3:4 with yerrorlines lc $colour title '$rate taps/s'"
  over_plot+="${over_plot:+, }'$WORK/over_$rate.dat' using 1:2 axes x1y1 with lines lw 2 lc $colour title 'balance, $rate taps/s'"
  over_plot+=", '$WORK/over_$rate.dat' using 1:3 axes x1y2 with lines dashtype 2 lc $colour title 'board strength, $rate taps/s'"
done
gnuplot <<GP
set terminal pngcairo size 900,540 font 'DejaVu Sans,10'
set output '$OUT_DIR/attempts-per-level.png'
set title 'Attempts needed per level (median, bars: fewest to most over $SEEDS seeds)'
set xlabel 'level'; set ylabel 'attempts'
set xrange [0.5:$LEVELS.5]; set xtics 1; set yrange [0:*]; set offsets 0, 0, 1, 0; set grid ytics
set key left top
plot $levels_plot
set output '$OUT_DIR/balance-and-board.png'
set title 'Balance and board strength after each attempt (median over $SEEDS seeds)'
set xlabel 'attempt'; set ylabel 'balance'; set y2label 'board strength (first-level climbers)'
set xrange [1:*]; set xtics autofreq; set y2tics; set ytics nomirror
set key left top
plot $over_plot
GP

echo "balance-report: $total runs, $(($(wc -l <"$CSV") - 1)) attempts in $CSV"
echo "balance-report: charts $OUT_DIR/attempts-per-level.png and $OUT_DIR/balance-and-board.png, table $TABLE"
echo "balance-report: goals at 6 taps a second: $verdict"
