#!/usr/bin/env bash
# The pause and break keys from the real keyboard, with standard output redirected to a
# file. Ctrl+Num Lock, and then the Pause key, each hold the program until the next
# letter, which is swallowed: u1, pause, x, pause, y, r1 and Enter make the line u1r1.
# Ctrl+Pause is Ctrl+Break: at the next prompt it ends the program with "*Break*" right
# after the prompt and, the output being redirected, with no key wait and status 0.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/x11.bash"
start_xvfb

start_app "$APP" </dev/null >"$WORK/out.txt"
wait_window
wait_colours "AA00AA" 1,70
xdotool type u1  # ends the start-up pause and is typed
sleep 0.3
xdotool key ctrl+Num_Lock
sleep 0.5  # the pause starts once the editor finds no key waiting
xdotool type x
sleep 0.3
xdotool key Pause
sleep 0.5
xdotool type y
sleep 0.3
xdotool type r1
xdotool key Return
sleep 0.3
xdotool key ctrl+Pause
wait_exit 10
[ "$STATUS" = 0 ] || fail "exit status $STATUS, expected 0"
python3 - "$WORK/out.txt" <<'PY' || fail "standard output is not as expected"
import sys
out = open(sys.argv[1], "rb").read()
assert b"Command> u1r1\r\n" in out, out
assert out.endswith(b"\r\nCommand> *Break*"), out
PY
echo "PASS: window pause and break keys"
