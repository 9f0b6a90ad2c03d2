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
# With BEFORE_PROGRAM (another build, such as a checkout of main's), the headless start-up
# of that one is timed in the same rounds, in turns with the others.
# Usage: tools/measure-startup.sh [PROGRAM [RUNS [BEFORE_PROGRAM]]]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
RUNS=${2:-9}
BEFORE=${3:-}
source "$MEASURE_ROOT/tests/e2e/lib/x11.bash"

ms() { awk '{ printf "%.2f\n", $1 / 1000 }'; }

printf 'exit\r\n' >"$WORK/exit.txt"
# The floor: a C "hello world" started the same way, in the same run. They are timed in
# turns, in rounds of 20 launches each, so that a change in the machine's load hits all.
printf '#include <stdio.h>\nint main(void) { puts("hello"); return 0; }\n' >"$WORK/hello.c"
cc -O2 "$WORK/hello.c" -o "$WORK/hello"
programs=(hello headless)
[ -n "$BEFORE" ] && programs+=(before)
for prog in "${programs[@]}"; do : >"$WORK/times-$prog"; done
for _ in $(seq $((RUNS * 2))); do
  for prog in "${programs[@]}"; do
    t0=$(now_us)
    for _ in $(seq 20); do
      case $prog in
        hello) "$WORK/hello" <"$WORK/exit.txt" >/dev/null ;;
        headless) "$APP" --headless <"$WORK/exit.txt" >/dev/null ;;
        before) "$BEFORE" --headless <"$WORK/exit.txt" >/dev/null ;;
      esac
    done
    echo $((($(now_us) - t0) / 20)) >>"$WORK/times-$prog"
  done
done
# The program's time beside the C program's: the medians, and the fastest rounds of each,
# which show the cost best on a loaded machine.
ratios() {
  awk -v a="$(ms <"$WORK/times-$1" | median)" -v b="$(ms <"$WORK/times-hello" | median)" \
    -v c="$(ms <"$WORK/times-$1" | sort -n | head -1)" -v d="$(ms <"$WORK/times-hello" | sort -n | head -1)" \
    'BEGIN { r = a / b; s = c / d
             printf "  ratio of the medians: %.2fx the C program (%s 2x)\n", r, r <= 2 ? "within" : "NOT within"
             printf "  ratio of the fastest rounds: %.2fx (%s 2x)\n", s, s <= 2 ? "within" : "NOT within" }'
}
echo "headless start-up to exit of an \"exit\" script, $((RUNS * 2)) rounds of 20 launches:" \
  "$(ms <"$WORK/times-headless" | spread) ms"
echo "  C \"hello world\" started the same way: $(ms <"$WORK/times-hello" | spread) ms"
ratios headless
if [ -n "$BEFORE" ]; then
  echo "the same of $BEFORE, in the same rounds: $(ms <"$WORK/times-before" | spread) ms"
  ratios before
fi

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
