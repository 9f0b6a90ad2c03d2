#!/usr/bin/env bash
# Peak memory (maximum resident set) of the built program:
#  - the headless batch run of the generated 10,000-line script, and of "exit" alone
#    (GNU time's %M: a small parent, so the figure is the program's own; a child forked
#    from a larger parent such as Python would report the parent's size before exec);
#  - the window under Xvfb waiting at the prompt after the start-up pause (VmHWM and
#    VmRSS from /proc/PID/status).
# Usage: tools/measure-memory.sh [PROGRAM]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
source "$MEASURE_ROOT/tests/e2e/lib/x11.bash"
[ -x /usr/bin/time ] || fail "/usr/bin/time is missing (Debian package time)"

"$(dirname "$APP")/plotwhisk_batch_script" 10000 >"$WORK/script.txt"
/usr/bin/time -f %M -o "$WORK/rss" "$APP" --headless <"$WORK/script.txt" >/dev/null ||
  fail "the batch run ended with status $?"
echo "headless batch run of 10,001 lines: max RSS $(cat "$WORK/rss") KiB"
printf 'exit\r\n' >"$WORK/exit.txt"
/usr/bin/time -f %M -o "$WORK/rss" "$APP" --headless <"$WORK/exit.txt" >/dev/null ||
  fail "the run of \"exit\" ended with status $?"
echo "headless run of \"exit\" alone: max RSS $(cat "$WORK/rss") KiB"

start_xvfb
start_app "$APP" </dev/null >/dev/null
wait_window
sleep 6  # past the start-up pause: the program now waits at the prompt
echo "window at the prompt under Xvfb: $(awk '/^VmHWM|^VmRSS/ { printf "%s %s %s  ", $1, $2, $3 }' "/proc/$APP_PID/status")"
