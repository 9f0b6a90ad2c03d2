#!/usr/bin/env bash
# What watching a run costs, measured on the built program from outside:
#  1. nobody watching, against the same runs of another build of the program (by default
#     the main branch, taken with `git archive` into a scratch directory and built with the
#     bench preset): instructions (valgrind's callgrind counts them, the same on every run
#     whatever else the machine does) and the best wall time of RUNS runs, of the batch
#     scripts with output painted (the null device) and to a file;
#  2. --trace FILE (every step found and written as a line of JSON) against the same runs
#     without it.
# The in-process figures of the watch itself (nobody, every record, the pixel map) are
# tools/bench.sh's BM_Watch* benchmarks.
# Usage: tools/measure-observer.sh [PROGRAM] [BASELINE_REF|BASELINE_PROGRAM] [RUNS]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
BASELINE=${2:-main}
RUNS=${3:-5}
make_work_dir
GEN="$(dirname "$APP")/plotwhisk_batch_script"

if [ -x "$BASELINE" ]; then
  BASE_APP=$BASELINE
elif git -C "$MEASURE_ROOT" rev-parse --verify -q "$BASELINE^{commit}" >/dev/null; then
  echo "building $BASELINE for the comparison (bench preset) ..."
  mkdir "$WORK/baseline"
  git -C "$MEASURE_ROOT" archive "$BASELINE" | tar -x -C "$WORK/baseline"
  (cd "$WORK/baseline" && cmake --preset bench >/dev/null &&
    cmake --build build-bench -j "$(nproc)" --target plotwhisk >/dev/null)
  BASE_APP=$WORK/baseline/build-bench/plotwhisk
else
  echo "no build or git revision '$BASELINE' to compare with" >&2
  exit 1
fi

"$GEN" 20000 mixed >"$WORK/mixed.txt"
"$GEN" 2000 short-moves >"$WORK/short.txt"
"$GEN" 10000 >"$WORK/fills.txt"

# instructions PROGRAM INPUT OUTPUT [ARGS...]: callgrind's count of one headless run.
instructions() {
  local app=$1 input=$2 output=$3
  shift 3
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$app" --headless "$@" <"$input" \
    >"$output" 2>"$WORK/log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$WORK/log"
}
# best_us PROGRAM INPUT OUTPUT [ARGS...]: the best time of RUNS runs, in microseconds.
best_us() {
  local app=$1 input=$2 output=$3 start end best=
  shift 3
  for _ in $(seq "$RUNS"); do
    start=$(now_us)
    "$app" --headless "$@" <"$input" >"$output" 2>"$WORK/err" ||
      { echo "run of $input failed: $(cat "$WORK/err")" >&2; exit 1; }
    end=$(now_us)
    [ -z "$best" ] || [ $((end - start)) -lt "$best" ] && best=$((end - start))
  done
  echo "$best"
}
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.2f%%", (a - b) * 100 / b }'; }
ms() { awk '{ printf "%.1f ms", $1 / 1000 }' <<<"$1"; }

echo "== machine: $(machine_line)"
echo "nobody watching, this build against $BASELINE (instructions; best of $RUNS):"
for case in "mixed:20,000 mixed lines" "short:2,000 lines of 1-pixel moves" "fills:10,000 lines with fills"; do
  input="$WORK/${case%%:*}.txt"
  for output in /dev/null "$WORK/out.txt"; do
    where=$([ "$output" = /dev/null ] && echo painted || echo "to a file")
    mine=$(instructions "$APP" "$input" "$output")
    theirs=$(instructions "$BASE_APP" "$input" "$output")
    mine_us=$(best_us "$APP" "$input" "$output")
    theirs_us=$(best_us "$BASE_APP" "$input" "$output")
    echo "  ${case#*:}, $where: $mine against $theirs instructions ($(percent "$mine" "$theirs"))," \
      "$(ms "$mine_us") against $(ms "$theirs_us") ($(percent "$mine_us" "$theirs_us"))"
  done
done

echo "--trace FILE against no trace (best of $RUNS):"
for case in "mixed:20,000 mixed lines" "fills:10,000 lines with fills"; do
  input="$WORK/${case%%:*}.txt"
  plain=$(best_us "$APP" "$input" "$WORK/out.txt")
  traced=$(best_us "$APP" "$input" "$WORK/out.txt" --trace "$WORK/trace.jsonl")
  echo "  ${case#*:}, to a file: $(ms "$traced") against $(ms "$plain")" \
    "($(awk -v a="$traced" -v b="$plain" 'BEGIN { printf "%.2fx", a / b }')," \
    "$(wc -l <"$WORK/trace.jsonl") lines, $(($(stat -c %s "$WORK/trace.jsonl") / 1024)) KiB)"
done
