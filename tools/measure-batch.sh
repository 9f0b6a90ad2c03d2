#!/usr/bin/env bash
# Lines per second of a headless batch run of the built program, end to end: a generated
# script of 10,000 drawing lines (CR LF line ends, "exit" last) on standard input, as
# `plotwhisk --headless < script > /dev/null` (the null device counts as the console, so
# the prompt and the echo are painted on the screen), and once more with standard output
# redirected to a file (the text then goes there as bytes). Every run must end with
# status 0, or its time would mean nothing.
# Usage: tools/measure-batch.sh [PROGRAM] [RUNS]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
RUNS=${2:-9}
LINES=10000
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$(dirname "$APP")/plotwhisk_batch_script" "$LINES" >"$WORK/script.txt"
total_lines=$((LINES + 1))

# time_runs OUTPUT: runs the script RUNS times with standard output to OUTPUT (the null
# device or a file) and prints one line of figures.
time_runs() {
  local output=$1 start end status
  : >"$WORK/times"
  for _ in $(seq "$RUNS"); do
    start=$(now_us)
    status=0
    "$APP" --headless <"$WORK/script.txt" >"$output" 2>"$WORK/err" || status=$?
    end=$(now_us)
    [ "$status" = 0 ] || { echo "batch run ended with status $status: $(cat "$WORK/err")" >&2; exit 1; }
    echo $((end - start)) >>"$WORK/times"
  done
  local us label=$output
  us=$(median <"$WORK/times")
  [ -f "$output" ] && label="a file ($(wc -c <"$output") bytes written)"
  echo "  > $label: $(awk '{ printf "%.1f ms", $1 / 1000 }' <<<"$us") median" \
    "($(awk '{ printf "%.1f\n", $1 / 1000 }' "$WORK/times" | spread) ms)," \
    "$(awk -v n="$total_lines" '{ printf "%.0f", n / ($1 / 1e6) }' <<<"$us") lines/s"
}

echo "headless batch run, $total_lines lines ($(wc -c <"$WORK/script.txt") bytes), $RUNS runs each:"
time_runs /dev/null
time_runs "$WORK/out.txt"
