#!/usr/bin/env bash
# Start-up time of the built program, measured from outside:
#  - the window under Xvfb: from launch until the window is mapped, and until a capture
#    of the window first shows the start-up screen's frame (colour 5, #AA00AA, at its four
#    corners). Captures are taken back to back; the figure is the end of the first capture
#    that shows the frame, and the start of the capture before it is given as the bound
#    below;
#  - headless: from launch until the exit of a run of the one-line script "exit".
# Usage: tools/measure-startup.sh [PROGRAM] [RUNS]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
RUNS=${2:-9}
source "$MEASURE_ROOT/tests/e2e/lib/x11.bash"

FRAME="AA00AA AA00AA AA00AA AA00AA"
CORNERS=("1,70" "639,70" "1,349" "639,349")

# shows_frame N: whether capture N shows the frame.
shows_frame() {
  local size
  [ -s "$WORK/c$1.xwd" ] || return 1
  size=$(/usr/bin/convert "xwd:$WORK/c$1.xwd" -format '%w %h' -depth 8 -write "rgb:$WORK/c.rgb" info:)
  # shellcheck disable=SC2086
  [ "$(python3 "$E2E_LIB/picture.py" shot "$WORK/c.rgb" $size "${CORNERS[@]}")" = "$FRAME" ]
}

# One launch: prints "MAPPED_US FIRST_FRAME_US BOUND_US" (microseconds after launch).
window_run() {
  local t0 mapped n=0 first=-1 k
  t0=$(now_us)
  start_app "$APP" </dev/null >/dev/null
  wait_window_fast
  mapped=$(($(now_us) - t0))
  # Capture in batches of 8 until the last of a batch shows the frame (at most 10 s).
  : >"$WORK/ctimes"
  while [ "$first" -lt 0 ]; do
    for _ in 1 2 3 4 5 6 7 8; do
      echo "$(($(now_us) - t0))" >>"$WORK/ctimes"
      # SDL may replace the first window it maps (with another visual, say): look again.
      xwd -id "$WIN" -silent >"$WORK/c$n.xwd" 2>/dev/null || { : >"$WORK/c$n.xwd"; wait_window_fast; }
      echo "$(($(now_us) - t0))" >>"$WORK/ctimes"
      n=$((n + 1))
    done
    if shows_frame $((n - 1)); then
      for k in $(seq $((n - 8)) $((n - 1))); do
        if shows_frame "$k"; then first=$k; break; fi
      done
    fi
    [ "$(($(now_us) - t0))" -lt 10000000 ] || fail "no frame within 10 s"
  done
  kill -TERM "$APP_PID" 2>/dev/null
  wait "$APP_PID" || true
  APP_PID=
  local done_at before
  done_at=$(sed -n "$((2 * first + 2))p" "$WORK/ctimes")
  before=$([ "$first" -gt 0 ] && sed -n "$((2 * first - 1))p" "$WORK/ctimes" || echo "$mapped")
  rm -f "$WORK"/c*.xwd
  echo "$mapped $done_at $before"
}

# Polls for the window without pausing (wait_window sleeps 20 ms between looks).
wait_window_fast() {
  WIN=
  for _ in $(seq 2000); do
    WIN=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -1 || true)
    [ -n "$WIN" ] && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before its window appeared"
  done
  fail "no window"
}

ms() { awk '{ printf "%.1f\n", $1 / 1000 }'; }

printf 'exit\r\n' >"$WORK/exit.txt"
: >"$WORK/headless"
for _ in $(seq $((RUNS * 4))); do
  t0=$(now_us)
  "$APP" --headless <"$WORK/exit.txt" >/dev/null
  echo $(($(now_us) - t0)) >>"$WORK/headless"
done
echo "headless start-up to exit of an \"exit\" script, $((RUNS * 4)) runs:" \
  "$(ms <"$WORK/headless" | spread) ms"

# For scale: loading the program and its libraries only.
: >"$WORK/version"
for _ in $(seq $((RUNS * 4))); do
  t0=$(now_us)
  "$APP" --version >/dev/null
  echo $(($(now_us) - t0)) >>"$WORK/version"
done
echo "  (plotwhisk --version, for scale: $(ms <"$WORK/version" | spread) ms)"

start_xvfb
: >"$WORK/window"
for _ in $(seq "$RUNS"); do window_run >>"$WORK/window"; done
echo "window start-up under Xvfb, $RUNS launches (ms after launch):"
echo "  window mapped:                     $(cut -d' ' -f1 "$WORK/window" | ms | spread)"
echo "  first capture showing the frame:   $(cut -d' ' -f2 "$WORK/window" | ms | spread) (its end)"
echo "  the capture before, without it:    $(cut -d' ' -f3 "$WORK/window" | ms | spread) (its start)"

