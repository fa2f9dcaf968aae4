#!/usr/bin/env bash
# Plays the autoplayer over many seeds and every tapping strategy in parallel and reports how
# many attempts each level takes: a CSV of every attempt, a table per strategy, two charts, and
# the tuning goals, each checked and printed with "ok" or what broke it.
#
#   scripts/balance-report.sh [OUT_DIR]          (default: build/balance)
#
# Settings from the environment: SEEDS (20), STRATEGIES ("steady:4 steady:6 steady:8 pacer:8",
# each strategy:taps-per-second), LEVELS (20, the levels of the table and the attempt goals),
# ECONOMY ("steady:6", the strategy that plays on to ECONOMY_LEVELS), ECONOMY_LEVELS (100),
# ATTEMPTS (most attempts per run, 400), JOBS (all cores), BIN (build/ropeteam).
# ROPETEAM_ASSET_DIR, when set, reaches the game: a tuning under trial can be measured
# without touching assets/.
# Writes OUT_DIR/attempts.csv, OUT_DIR/levels.csv, OUT_DIR/table.md, OUT_DIR/goals.txt,
# OUT_DIR/attempts-per-level.png and OUT_DIR/balance-and-board.png.
set -euo pipefail

cd "$(dirname "$0")/.."
OUT_DIR=${1:-build/balance}
SEEDS=${SEEDS:-20}
STRATEGIES=${STRATEGIES:-"steady:4 steady:6 steady:8 pacer:8"}
LEVELS=${LEVELS:-20}
ECONOMY=${ECONOMY:-steady:6}
ECONOMY_LEVELS=${ECONOMY_LEVELS:-100}
ATTEMPTS=${ATTEMPTS:-400}
JOBS=${JOBS:-$(nproc)}
BIN=${BIN:-build/ropeteam}
ASSETS=${ROPETEAM_ASSET_DIR:-assets}

[ -x "$BIN" ] || { echo "balance-report: no game at $BIN (build it first: ./test.sh)" >&2; exit 1; }
command -v gnuplot >/dev/null || { echo "balance-report: gnuplot is missing (scripts/deps.sh installs gnuplot-nox)" >&2; exit 1; }
case "$SEEDS$ATTEMPTS$LEVELS$ECONOMY_LEVELS$JOBS" in *[!0-9]*) echo "balance-report: SEEDS, ATTEMPTS, LEVELS, ECONOMY_LEVELS and JOBS are whole numbers" >&2; exit 2;; esac
for s in $STRATEGIES $ECONOMY; do
  case "$s" in steady:[0-9]* | pacer:[0-9]*) ;; *) echo "balance-report: '$s' is not strategy:taps (steady:6, pacer:8)" >&2; exit 2;; esac
done
[ "$ECONOMY_LEVELS" -ge "$LEVELS" ] || ECONOMY_LEVELS=$LEVELS

rm -rf "$OUT_DIR/runs"
mkdir -p "$OUT_DIR/runs"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A run's file name: "steady:6" seed 3 is runs/steady6_seed3.txt.
run_file() { echo "$OUT_DIR/runs/${1/:/}_seed$2.txt"; }

# One run: a fresh save file of its own, so runs never share progress and the player's own
# save is never touched. It ends once it has won its last level (the game stops at its next
# line), or after ATTEMPTS attempts.
run_one() {
  local strategy=${1%%:*} rate=${1#*:} seed=$2 last=$3 out prefs codes
  out=$(run_file "$1" "$2")
  prefs=$(mktemp "$WORK/prefs.XXXXXX")
  rm -f "$prefs"
  "$BIN" --headless --autoplay --attempts "$ATTEMPTS" --strategy "$strategy" --tps "$rate" --seed "$seed" \
    --prefs "$prefs" 2>"$out.err" |
    while IFS= read -r line; do
      printf '%s\n' "$line"
      case "$line" in *" level=$last result=won "*) break ;; esac
    done >"$out.part"
  codes=("${PIPESTATUS[@]}")
  # 141: stopped by the closed pipe after the last level was won.
  if [ "${codes[0]}" -ne 0 ] && [ "${codes[0]}" -ne 141 ]; then
    echo "balance-report: the run $1, seed $seed failed (see $out.err)" >&2
  fi
  mv "$out.part" "$out"
  rm -f "$prefs" "$prefs"-*
  echo done
}
export -f run_one run_file
export OUT_DIR WORK ATTEMPTS BIN

# Every strategy once, the economy's strategy too when it is not among them.
RUNS=$STRATEGIES
case " $STRATEGIES " in *" $ECONOMY "*) ;; *) RUNS="$STRATEGIES $ECONOMY" ;; esac
total=0
: >"$WORK/jobs"
# The long economy runs go first, so they do not finish last alone.
seen=" "
for s in $ECONOMY $RUNS; do
  case "$seen" in *" $s "*) continue ;; esac
  seen+="$s "
  last=$LEVELS
  [ "$s" = "$ECONOMY" ] && last=$ECONOMY_LEVELS
  for ((seed = 1; seed <= SEEDS; ++seed)); do
    echo "$s $seed $last" >>"$WORK/jobs"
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
started=$(date +%s)
while read -r _; do
  done_runs=$((done_runs + 1))
  draw
done < <(xargs -P "$JOBS" -L 1 bash -c 'run_one "$0" "$1" "$2"' <"$WORK/jobs")
echo >&2
seconds=$(($(date +%s) - started))

# Every attempt: "attempt=3 level=1 result=lost height=27.4 earned=312 balance=512 board=2,1,1,0,0,0".
# Board strength counts the board in first-level climbers (three of a level make one of the
# next); top is the highest climber level on the board.
CSV="$OUT_DIR/attempts.csv"
echo "strategy,tps,seed,attempt,level,result,height,earned,balance,board_strength,top,board" >"$CSV"
for s in $RUNS; do
  for ((seed = 1; seed <= SEEDS; ++seed)); do
    awk -v strategy="${s%%:*}" -v rate="${s#*:}" -v seed="$seed" '
      /^attempt=/ {
        for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
        n = split(v["board"], places, ","); strength = 0; top = 0
        for (i = 1; i <= n; ++i) if (places[i] > 0) { strength += 3 ^ (places[i] - 1); if (places[i] > top) top = places[i] }
        printf "%s,%s,%s,%s,%s,%s,%s,%s,%s,%.0f,%d,\"%s\"\n", strategy, rate, seed, v["attempt"], v["level"],
               v["result"], v["height"], v["earned"], v["balance"], strength, top, v["board"]
      }' "$(run_file "$s" "$seed")" >>"$CSV"
  done
done

# Attempts each run needed per level (up to and including the win) and whether it won at the
# first attempt; a level not won within the run counts as not won. Then per strategy and
# level: runs that won it, first-attempt wins, median, fewest and most over the seeds.
LEVELS_CSV="$OUT_DIR/levels.csv"
awk -F, -v levels="$LEVELS" -v seeds="$SEEDS" '
  NR == 1 { next }
  { run = $1 ":" $2; key = run SUBSEP $3 SUBSEP $5; tried[key]++
    if ($6 == "won" && !(key in won)) won[key] = tried[key]
    if (!(run in seen)) { seen[run] = 1; order[++runs] = run } }
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END {
    print "strategy,level,runs_won,first_attempt_wins,median,min,max"
    for (r = 1; r <= runs; ++r) for (l = 1; l <= levels; ++l) {
      n = 0; first = 0; delete a
      for (s = 1; s <= seeds; ++s) { key = order[r] SUBSEP s SUBSEP l; if (key in won) { a[++n] = won[key]; if (won[key] == 1) ++first } }
      if (n == 0) { printf "%s,%d,0,0,,,\n", order[r], l; continue }
      lo = hi = a[1]; for (i = 1; i <= n; ++i) { if (a[i] < lo) lo = a[i]; if (a[i] > hi) hi = a[i] }
      printf "%s,%d,%d,%d,%g,%d,%d\n", order[r], l, n, first, median(a, n), lo, hi
    }
  }' "$CSV" >"$LEVELS_CSV"

# The table: one row per level, per strategy the median attempts with the fewest and most, and
# how many runs won it at the first attempt.
TABLE="$OUT_DIR/table.md"
awk -F, -v seeds="$SEEDS" -v list="$STRATEGIES" '
  BEGIN { n = split(list, names, " ") }
  NR > 1 { cell[$1, $2] = ($3 < seeds ? "won in " $3 " of " seeds ", " : "") ($5 == "" ? "-" : $5 " (" $6 "-" $7 ")") ", " $4 " first"
           if ($2 > levels) levels = $2 }
  END {
    printf "| Level |"; for (i = 1; i <= n; ++i) printf " %s |", names[i]; print ""
    printf "|---|"; for (i = 1; i <= n; ++i) printf "---|"; print ""
    for (l = 1; l <= levels; ++l) {
      printf "| %d |", l; for (i = 1; i <= n; ++i) printf " %s |", cell[names[i], l]; print ""
    }
  }' "$LEVELS_CSV" >"$TABLE"

# The goals, over every run of every strategy:
#  1. every run wins level 1 at its second or third attempt;
#  2. from level 2 to LEVELS every run wins every level, no strategy wins a level at the first
#     attempt in more than half of its runs, and no median is above 6;
#  3. the pacer needs fewer attempts in total over levels 1 to LEVELS than steady tapping at
#     any rate (summed over the seeds);
#  4. the economy: every run of ECONOMY reaches level ECONOMY_LEVELS and wins it, its balance
#     never reaches 2,147,483,647, and no climber on its board is of a level the tuning has
#     no climber template (no look) for.
UNIT_LOOKS=$(awk '/"Units"/ { on = 1; next } on && /\]/ { on = 0 } on && /"/ { n++ } END { print n + 0 }' "$ASSETS/LevelSettings.json")
GOALS="$OUT_DIR/goals.txt"
{
  awk -F, -v seeds="$SEEDS" '
    NR > 1 && $2 == 1 && $3 < seeds { printf "%s: level 1 won in %d of %d runs\n", $1, $3, seeds; bad = 1 }
    NR > 1 && $2 == 1 && ($6 < 2 || $7 > 3) && $6 != "" { printf "%s: level 1 took %d to %d attempts (goal: 2 or 3)\n", $1, $6, $7; bad = 1 }
    END { print "goal 1, level 1 at the second or third attempt: " (bad ? "FAILED" : "ok") }' "$LEVELS_CSV"
  awk -F, -v seeds="$SEEDS" -v levels="$LEVELS" '
    NR > 1 && $2 >= 2 && $2 <= levels {
      if ($3 < seeds) { printf "%s: level %d won in %d of %d runs\n", $1, $2, $3, seeds; bad = 1; next }
      if ($4 * 2 > seeds) { printf "%s: level %d won at the first attempt in %d of %d runs\n", $1, $2, $4, seeds; bad = 1 }
      if ($5 > 6) { printf "%s: level %d took %g attempts (median; goal: 6 at most)\n", $1, $2, $5; bad = 1 }
    }
    END { print "goal 2, levels 2 to " levels ": at most half won at once, medians of 6 at most: " (bad ? "FAILED" : "ok") }' "$LEVELS_CSV"
  awk -F, -v seeds="$SEEDS" -v levels="$LEVELS" -v list="$STRATEGIES" '
    BEGIN { n = split(list, names, " ") }
    NR > 1 && $5 <= levels { total[$1 ":" $2]++ }
    NR > 1 && $5 == levels && $6 == "won" { finished[$1 ":" $2]++ }
    END {
      best = ""
      for (i = 1; i <= n; ++i) {
        s = names[i]; printf "%s: %d attempts over levels 1 to %d in %d runs (%d finished)\n", s, total[s], levels, seeds, finished[s]
        if (s ~ /^pacer:/) pacer[s] = total[s]; else if (s ~ /^steady:/) steady[s] = total[s]
      }
      bad = 0; any = 0
      for (p in pacer) for (s in steady) { any = 1; if (pacer[p] >= steady[s] || finished[p] < seeds) bad = 1 }
      print "goal 3, the pacer needs fewer attempts than steady tapping at any rate: " (!any ? "not measured" : bad ? "FAILED" : "ok")
    }' "$CSV"
  awk -F, -v seeds="$SEEDS" -v eco="$ECONOMY" -v last="$ECONOMY_LEVELS" -v looks="$UNIT_LOOKS" '
    NR > 1 && $1 ":" $2 == eco {
      if ($9 + 0 >= 2147483647) { capped[$3] = 1 }
      if ($11 > top) top = $11
      if ($9 + 0 > most) most = $9 + 0
      if ($5 == last && $6 == "won") reached[$3] = 1
    }
    END {
      for (s = 1; s <= seeds; ++s) {
        if (!(s in reached)) { printf "%s seed %d: level %d not won\n", eco, s, last; bad = 1 }
        if (s in capped) { printf "%s seed %d: the balance reached 2,147,483,647\n", eco, s; bad = 1 }
      }
      printf "%s: highest balance %.0f, highest climber level %d, climber looks in the tuning %d\n", eco, most, top, looks
      if (top > looks) bad = 1
      print "goal 4, the economy to level " last " at " eco ": " (bad ? "FAILED" : "ok")
    }' "$CSV"
} >"$GOALS"

# Charts. Strategies sit side by side around each level.
i=0
for s in $STRATEGIES; do
  awk -F, -v r="$s" -v off="$i" -v n="$(wc -w <<<"$STRATEGIES")" \
    'NR > 1 && $1 == r && $5 != "" { print $2 + (off - (n - 1) / 2) * 0.15, $5, $6, $7 }' \
    "$LEVELS_CSV" >"$WORK/levels_${s/:/}.dat"
  i=$((i + 1))
done
for s in $RUNS; do
  # Median balance and board strength over the seeds, per attempt number.
  awk -F, -v strategy="${s%%:*}" -v rate="${s#*:}" '
    NR > 1 && $1 == strategy && $2 == rate { n[$4]++; bal[$4, n[$4]] = $9; str[$4, n[$4]] = $10; if ($4 > last) last = $4 }
    function med(src, k, c,   a, i, j, t) {
      for (i = 1; i <= c; ++i) a[i] = src[k, i]
      for (i = 2; i <= c; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
      return c % 2 ? a[(c + 1) / 2] : (a[c / 2] + a[c / 2 + 1]) / 2
    }
    END { for (k = 1; k <= last; ++k) if (n[k]) print k, (med(bal, k, n[k]) > 0 ? med(bal, k, n[k]) : 1), med(str, k, n[k]) }' \
    "$CSV" >"$WORK/over_${s/:/}.dat"
done
levels_plot="" over_plot="" colour=0
for s in $STRATEGIES; do
  colour=$((colour + 1))
  levels_plot+="${levels_plot:+, }'$WORK/levels_${s/:/}.dat' using 1:2:3:4 with yerrorlines lc $colour title '${s/:/ at } taps/s'"
done
colour=0
for s in $RUNS; do
  colour=$((colour + 1))
  over_plot+="${over_plot:+, }'$WORK/over_${s/:/}.dat' using 1:2 axes x1y1 with lines lw 2 lc $colour title 'balance, ${s/:/ at } taps/s'"
  over_plot+=", '$WORK/over_${s/:/}.dat' using 1:3 axes x1y2 with lines dashtype 2 lc $colour title 'board strength, ${s/:/ at } taps/s'"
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
set title 'Balance and board strength after each attempt (median over $SEEDS seeds, log scales)'
set xlabel 'attempt'; set ylabel 'balance'; set y2label 'board strength (first-level climbers)'
set offsets 0, 0, 0, 0
set xrange [1:*]; set xtics autofreq; set yrange [1:*]; set y2range [1:*]; set y2tics; set ytics nomirror
set logscale y; set logscale y2; set format y '10^{%T}'; set format y2 '10^{%T}'
set key left top
plot $over_plot
GP

echo "balance-report: $total runs, $(($(wc -l <"$CSV") - 1)) attempts in $CSV, $seconds s with $JOBS jobs"
echo "balance-report: charts $OUT_DIR/attempts-per-level.png and $OUT_DIR/balance-and-board.png, table $TABLE"
sed 's/^/balance-report: /' "$GOALS"
