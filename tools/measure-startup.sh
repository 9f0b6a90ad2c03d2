#!/usr/bin/env bash
# Start-up time of the built program, measured from outside:
#  - headless: from launch until the exit of a run of the one-line script "exit", as a
#    ratio to a C "hello world" launched the same way in the same run (and, for scale, a run
#    of --version, which only loads the program and its libraries);
#  - the window under Xvfb: from launch until the window is mapped, and until the window
#    first shows the start-up screen's frame (colour 5, #AA00AA) at its four corners,
#    read pixel by pixel from the X server by tools/frame_watch.py (about 1 ms a look).
#    One more launch checks the same pixels in a whole-window capture, as the window tests
#    take them, so the pixel positions that frame_watch.py reads are known to be right.
# Usage: tools/measure-startup.sh [PROGRAM] [RUNS]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
RUNS=${2:-9}
source "$MEASURE_ROOT/tests/e2e/lib/x11.bash"

ms() { awk '{ printf "%.1f\n", $1 / 1000 }'; }

printf 'exit\r\n' >"$WORK/exit.txt"
# The floor: a C "hello world" started the same way, in the same run. The two are timed in
# turns, in rounds of 20 launches each, so that a change in the machine's load hits both.
printf '#include <stdio.h>\nint main(void) { puts("hello"); return 0; }\n' >"$WORK/hello.c"
cc -O2 "$WORK/hello.c" -o "$WORK/hello"
: >"$WORK/headless"
: >"$WORK/hello-times"
for _ in $(seq $((RUNS * 2))); do
  for prog in hello headless; do
    t0=$(now_us)
    for _ in $(seq 20); do
      if [ $prog = hello ]; then "$WORK/hello" <"$WORK/exit.txt" >/dev/null
      else "$APP" --headless <"$WORK/exit.txt" >/dev/null; fi
    done
    echo $((($(now_us) - t0) / 20)) >>"$WORK/$([ $prog = hello ] && echo hello-times || echo headless)"
  done
done
headless_ms=$(ms <"$WORK/headless" | median)
hello_ms=$(ms <"$WORK/hello-times" | median)
echo "headless start-up to exit of an \"exit\" script, $((RUNS * 2)) rounds of 20 launches:" \
  "$(ms <"$WORK/headless" | spread) ms"
echo "  C \"hello world\" started the same way: $(ms <"$WORK/hello-times" | spread) ms"
awk -v a="$headless_ms" -v b="$hello_ms" \
  'BEGIN { r = a / b; printf "  ratio of the medians: %.2fx the C program (%s 2.5x)\n", r, r <= 2.5 ? "within" : "NOT within" }'
# On a loaded machine the fastest rounds of each show the cost best.
awk -v a="$(ms <"$WORK/headless" | sort -n | head -1)" -v b="$(ms <"$WORK/hello-times" | sort -n | head -1)" \
  'BEGIN { r = a / b; printf "  ratio of the fastest rounds: %.2fx (%s 2.5x)\n", r, r <= 2.5 ? "within" : "NOT within" }'

# For scale: loading the program and its libraries only.
: >"$WORK/version"
for _ in $(seq $((RUNS * 4))); do
  t0=$(now_us)
  "$APP" --version >/dev/null
  echo $(($(now_us) - t0)) >>"$WORK/version"
done
echo "  (plotwhisk --version, for scale: $(ms <"$WORK/version" | spread) ms)"

[ -n "${STARTUP_HEADLESS_ONLY:-}" ] && exit 0
start_xvfb
: >"$WORK/window"
for _ in $(seq "$RUNS"); do
  python3 "$MEASURE_ROOT/tools/frame_watch.py" AA00AA 1,70 639,70 1,349 639,349 -- "$APP" \
    >>"$WORK/window"
done
echo "window start-up under Xvfb, $RUNS launches (ms after launch):"
echo "  window mapped:           $(cut -d' ' -f1 "$WORK/window" | spread)"
echo "  start-up screen shown:   $(cut -d' ' -f2 "$WORK/window" | spread)"
awk -v m="$(cut -d' ' -f2 "$WORK/window" | median)" \
  'BEGIN { printf "  median %.1f ms against the 100 ms target: %.2fx (%s)\n", m, m / 100, m <= 100 ? "within" : "NOT within" }'

start_app "$APP" </dev/null >/dev/null
wait_window
wait_colours "AA00AA AA00AA AA00AA AA00AA" 1,70 639,70 1,349 639,349
echo "  (a whole-window capture shows the frame at the same four corners)"
