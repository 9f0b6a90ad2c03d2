#!/usr/bin/env bash
# The fill and the short moves of the drawing language, end to end through the headless
# program with standard output to a file, each beside its baseline from the same run:
#  - fill: lines "P1,5" and "P2,5" in turn, each repainting the whole empty 637x278
#    viewport. A P line is judged against what it cannot do without: handling a line that
#    draws nothing ("C1"/"C2", the same echo and reading) plus a memset row fill of the
#    same pixels (the in-process benchmark BM_FillBoxSameRectangle of this build). The
#    fill alone (P line less C line) is also shown against the memset row fill, and in
#    process the floor under any fill (each row searched for the border with memchr, then
#    painted: BM_FillFloorSearchThenPaintRows, and the same with the rows taken from a
#    first-in first-out queue as a fill takes them: BM_FillFloorQueuedRows, and with the
#    entries spans and the tests that a fill makes on every row: BM_FillFloorQueuedSpans)
#    against the memset row fill and the fill. The last floor, plus a C line, is the least
#    a P line can take end to end, shown against the target.
#  - short moves: 255-character lines of one-pixel moves ("U1R1D1L1" cut at 255: 128
#    commands), in commands per second, beside the in-process time of drawing the same
#    line (BM_ShortMoves): the rest of a line's time is reading and echoing it.
# Each time per line is the difference between scripts of 2N and N lines over N, so that
# the start-up and the end drop out; each script's time is the fastest of RUNS runs, the
# one least disturbed by other work on the machine, the two scripts' runs taking turns.
# Usage: tools/measure-drawing.sh [PROGRAM] [RUNS]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
RUNS=${2:-9}
BENCH=$(dirname "$APP")/plotwhisk_bench
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# lines TEXT... : the texts in turn, COUNT lines in all, CR LF, then "exit".
script() {
  local count=$1 out=$2
  shift 2
  python3 - "$count" "$@" >"$out" <<'PY'
import sys
count, texts = int(sys.argv[1]), sys.argv[2:]
sys.stdout.write("".join(texts[i % len(texts)] + "\r\n" for i in range(count)) + "exit\r\n")
PY
}

# run_once_us SCRIPT: microseconds of one run of SCRIPT, which must end with 0.
run_once_us() {
  local status=0 start
  start=$(now_us)
  "$APP" --headless <"$1" >"$WORK/out.txt" 2>"$WORK/err" || status=$?
  [ "$status" = 0 ] || { echo "run of $1 ended with status $status: $(cat "$WORK/err")" >&2; exit 1; }
  echo $(($(now_us) - start))
}

# in_process NAME...: the fastest cpu time in ns of each named Google Benchmark of this
# build, like the fastest of the runs above: RUNS rounds of 5 repetitions of all of them,
# so that benchmarks compared with each other take turns as the scripts do. One number a
# line, in the order of the names.
in_process() {
  local filter round
  filter="^($(IFS='|' && echo "$*"))\$"
  for round in $(seq "$RUNS"); do
    "$BENCH" --benchmark_filter="$filter" --benchmark_repetitions=5 --benchmark_min_time=0.1 \
      --benchmark_format=json \
      >"$WORK/bench-$round.json" 2>/dev/null
  done
  python3 - "$WORK" "$@" <<'PY'
import glob, json, sys
fastest = {}
for path in glob.glob(sys.argv[1] + "/bench-*.json"):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") == "iteration":
            name = b["run_name"]
            fastest[name] = min(fastest.get(name, b["cpu_time"]), b["cpu_time"])
for name in sys.argv[2:]:
    print(fastest.get(name, ""))
PY
}

# per_line_us N TEXT...: microseconds per line, from scripts of N and 2N lines.
per_line_us() {
  local n=$1
  shift
  script "$n" "$WORK/once.txt" "$@"
  script $((2 * n)) "$WORK/twice.txt" "$@"
  # The two scripts take turns, so that a spell of other work on the machine slows both
  # alike rather than one of them; each keeps its fastest run.
  local once=0 twice=0 t
  for _ in $(seq "$RUNS"); do
    t=$(run_once_us "$WORK/once.txt")
    [ "$once" = 0 ] || [ "$t" -lt "$once" ] && once=$t
    t=$(run_once_us "$WORK/twice.txt")
    [ "$twice" = 0 ] || [ "$t" -lt "$twice" ] && twice=$t
  done
  awk -v a="$once" -v b="$twice" -v n="$n" 'BEGIN { printf "%.4f", (b - a) / n }'
}

FILLS=10000
MOVE_LINES=10000
moves=$(python3 -c 'print(("U1R1D1L1" * 32)[:255])')
fill=$(per_line_us "$FILLS" "P1,5" "P2,5")
colour=$(per_line_us "$FILLS" "C1" "C2")
moves_us=$(per_line_us "$MOVE_LINES" "$moves")
{
  read -r memset_ns
  read -r floor_ns
  read -r queued_ns
  read -r spans_ns
  read -r fill_ns
  read -r short_ns
} < <(in_process BM_FillBoxSameRectangle BM_FillFloorSearchThenPaintRows BM_FillFloorQueuedRows \
  BM_FillFloorQueuedSpans BM_FillEmptyViewport BM_ShortMoves)

awk -v p="$fill" -v l="$colour" -v n="$FILLS" -v m="$memset_ns" -v f="$floor_ns" \
  -v q="$queued_ns" -v sp="$spans_ns" -v i="$fill_ns" -v runs="$RUNS" '
BEGIN {
  m /= 1000; f /= 1000; q /= 1000; sp /= 1000; i /= 1000
  printf "fill end to end (scripts of %d and %d lines, fastest of %d runs each):\n", n, 2 * n, runs
  printf "  a P line %.2f us against a C line %.2f us plus the memset row fill %.2f us: %.2fx (target 1.5x)\n",
    p, l, m, p / (l + m)
  printf "  the fill alone (P line less C line) %.2f us against the memset row fill: %.2fx\n",
    p - l, (p - l) / m
  printf "  in process, the least a fill does, each row searched for the border and then painted:\n"
  printf "    rows one after another %.2f us = %.2fx the memset row fill;", f, f / m
  printf " rows taken from a queue, as a fill takes them, %.2f us = %.2fx\n", q, q / m
  printf "    the same with spans for entries and the tests a fill makes on each row %.2f us = %.2fx;", sp, sp / m
  printf " with a C line, the least a P line takes: %.2fx (target 1.5x)\n", (l + sp) / (l + m)
  printf "    the fill %.2f us = %.2fx the memset row fill, %.2fx the floor with spans\n", i, i / m, i / sp
}'
awk -v per="$moves_us" -v n="$MOVE_LINES" -v inproc="$short_ns" '
BEGIN {
  inproc /= 1000
  printf "short moves end to end (scripts of %d and %d lines of 128 one-pixel moves):\n", n, 2 * n
  printf "  %.1f M commands/s (target 20 M): %.2f us a line, of which drawing takes %.2f us in process",
    128 / per, per, inproc
  printf " (%.1f M commands/s) and the rest, %.2f us, is reading and echoing the line\n",
    128 / inproc, per - inproc
}'
