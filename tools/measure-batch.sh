#!/usr/bin/env bash
# Headless batch runs of the built program, end to end (start-up to "exit"), each figure
# printed beside what it is judged by, from the same run:
#  1. ordinary mixed drawing lines (1-12 random moves of up to 60 pixels, an occasional C,
#     TA or BM) with standard output to a file: lines/s against 1,000,000 lines/s;
#  2. 255-character lines of one-pixel moves (128 commands each) to a file: commands/s
#     against 20 M commands/s;
#  3. one redirected line far past 255 characters (52 MB of "U1", every group of 16 after
#     the first 240 characters refused): output on the console (the null device, so the
#     echo is painted) against output to a file, judged within 3x;
#  4. a million short lines ("U1" and "D1"): painted against to a file. Painting costs the
#     24 blanks, the prompt and the echo, 35 cells a line, which a file run does not paint;
#  5. the batch script with fills and scales, 10,000 lines, both ways.
# The null device counts as the console: the prompt and the echo are painted on the screen.
# Each figure is the best of RUNS runs (median and spread beside it); every run must end
# with status 0, or its time would mean nothing.
# Usage: tools/measure-batch.sh [PROGRAM] [RUNS]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
RUNS=${2:-5}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
GEN="$(dirname "$APP")/plotwhisk_batch_script"

MIXED_LINES=300000
SHORT_MOVE_LINES=20000
"$GEN" "$MIXED_LINES" mixed >"$WORK/mixed.txt"
"$GEN" "$SHORT_MOVE_LINES" short-moves >"$WORK/short-moves.txt"
"$GEN" 10000 >"$WORK/fills.txt"
python3 - "$WORK" <<'PY'
import sys
work = sys.argv[1]
# 26 M pairs: 52 MB on one line; the line kept is "U1" x 120 plus the last 8 characters.
open(f"{work}/long.txt", "wb").write(b"U1" * 26_000_000 + b"\r\nexit\r\n")
open(f"{work}/short-lines.txt", "wb").write(b"U1\r\nD1\r\n" * 500_000 + b"exit\r\n")
PY

# best_us INPUT OUTPUT: runs INPUT RUNS times with standard output to OUTPUT; prints the
# best time in microseconds, and leaves the spread in $WORK/spread.
best_us() {
  local input=$1 output=$2 start end status
  : >"$WORK/times"
  for _ in $(seq "$RUNS"); do
    start=$(now_us)
    status=0
    "$APP" --headless <"$input" >"$output" 2>"$WORK/err" || status=$?
    end=$(now_us)
    [ "$status" = 0 ] || { echo "batch run of $input ended with status $status: $(cat "$WORK/err")" >&2; exit 1; }
    echo $((end - start)) >>"$WORK/times"
  done
  awk '{ printf "%.1f\n", $1 / 1000 }' "$WORK/times" | spread >"$WORK/spread"
  sort -n "$WORK/times" | head -1
}

ms() { awk '{ printf "%.1f ms", $1 / 1000 }' <<<"$1"; }
per_s() { awk -v n="$1" -v us="$2" 'BEGIN { printf "%.0f", n / (us / 1e6) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "headless batch runs, best of $RUNS (ms: min, median, max):"

us=$(best_us "$WORK/mixed.txt" "$WORK/out.txt")
rate=$(per_s $((MIXED_LINES + 1)) "$us")
echo "  mixed lines to a file: $(per_s $((MIXED_LINES + 1)) "$us") lines/s" \
  "= $(ratio "$rate" 1000000)x the 1,000,000 lines/s target ($(cat "$WORK/spread"))"
painted=$(best_us "$WORK/mixed.txt" /dev/null)
echo "  mixed lines painted (> /dev/null): $(per_s $((MIXED_LINES + 1)) "$painted") lines/s," \
  "$(ratio "$painted" "$us")x the file run ($(cat "$WORK/spread"))"

us=$(best_us "$WORK/short-moves.txt" "$WORK/out.txt")
rate=$(per_s $((SHORT_MOVE_LINES * 128)) "$us")
echo "  255-character lines of 1-pixel moves to a file: $(awk -v r="$rate" 'BEGIN { printf "%.1f", r / 1e6 }') M commands/s" \
  "= $(ratio "$rate" 20000000)x the 20 M target ($(cat "$WORK/spread"))"

file=$(best_us "$WORK/long.txt" "$WORK/out.txt")
painted=$(best_us "$WORK/long.txt" /dev/null)
echo "  one 52 MB line: $(ms "$painted") painted against $(ms "$file") to a file:" \
  "$(ratio "$painted" "$file")x (judged within 3x) ($(cat "$WORK/spread"))"

file=$(best_us "$WORK/short-lines.txt" "$WORK/out.txt")
painted=$(best_us "$WORK/short-lines.txt" /dev/null)
echo "  a million short lines: $(ms "$painted") painted against $(ms "$file") to a file:" \
  "$(ratio "$painted" "$file")x ($(cat "$WORK/spread"))"

file=$(best_us "$WORK/fills.txt" "$WORK/out.txt")
painted=$(best_us "$WORK/fills.txt" /dev/null)
echo "  10,000 lines with fills and scales: $(per_s 10001 "$file") lines/s to a file," \
  "$(per_s 10001 "$painted") painted"
