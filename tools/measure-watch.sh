#!/usr/bin/env bash
# Save-to-redraw time of --watch: how long after the watched file is saved (written in
# place, or replaced through a rename) the new picture is there. Headless: until the
# --snapshot file has been renamed into place; in the window under Xvfb: until the window
# shows the new colour, read pixel by pixel from the X server (tools/watch_latency.py).
# For a one-line script and a 1,000-line one; the target is 200 ms.
# Usage: tools/measure-watch.sh [PROGRAM] [SAVES]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
SAVES=${2:-20}
source "$MEASURE_ROOT/tests/e2e/lib/x11.bash"
LATENCY="$MEASURE_ROOT/tools/watch_latency.py"

report() {  # report WHERE LINES: the spread of each way of saving, in ms
  local where=$1 lines=$2 way values
  python3 "$LATENCY" "$where" "$APP" "$lines" "$SAVES" "$WORK" >"$WORK/times"
  while read -r way values; do
    printf '%-8s %5s lines, %-7s: %s ms\n' "$where" "$lines" "$way" \
      "$(tr ' ' '\n' <<<"$values" | spread)"
  done <"$WORK/times"
}

machine_line
echo "save to redraw, $SAVES saves of each script, half of them in place:"
report headless 1
report headless 1000
start_xvfb
report window 1
report window 1000
