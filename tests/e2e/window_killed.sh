#!/usr/bin/env bash
# A window destroyed from outside (xkill breaks the program's X connection) ends the run as
# the close button does: the end sequence runs (the snapshot is written), the status is the
# current one (0 at the prompt, 255 after an error report), and standard error holds one
# line of ours instead of Xlib's message and status 1. A display that goes away while the
# program is ending does not keep it from ending.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/x11.bash"
start_xvfb
LOST="plotwhisk: the connection to the display was lost; ending as when the window is closed"

# At the prompt, with a box drawn: status 0, and the snapshot shows the box.
start_app "$APP" --snapshot "$WORK/killed.png" <&- >/dev/null 2>"$WORK/err"
wait_window
wait_colours "AA00AA" 1,70
xdotool type "c2 bm300,200 r40 d40 l40 u40"
xdotool key Return
wait_colours "00AA00" 320,200
xkill -id "$WIN" >/dev/null
wait_exit 10
[ "$STATUS" = 0 ] || fail "killed at the prompt: status $STATUS, expected 0 ($(cat "$WORK/err"))"
[ "$(cat "$WORK/err")" = "$LOST" ] || fail "killed at the prompt: stderr '$(cat "$WORK/err")'"
[ "$(python3 "$E2E_LIB/picture.py" snap "$WORK/killed.png" 320,200 2>/dev/null ||
  echo none)" = "00AA00" ] || fail "killed at the prompt: the snapshot lacks the box"

# At the key wait after an error report: the error's status, 255.
start_app "$APP" <&- >/dev/null 2>"$WORK/err"
wait_window
wait_colours "AA00AA" 1,70
xdotool type q
xdotool key Return
wait_text FFFFFF 9
xkill -id "$WIN" >/dev/null
wait_exit 10
[ "$STATUS" = 255 ] || fail "killed at the key wait: status $STATUS, expected 255"
# (the rejected line is named on stderr too)
grep -qx "$LOST" "$WORK/err" && ! grep -qi "X connection\|XIO" "$WORK/err" ||
  fail "killed at the key wait: stderr '$(cat "$WORK/err")'"
# Destroyed by another client, the connection staying up: status 0 and our own line, not
# Xlib's report of the requests that then fail and its status 1.
start_app "$APP" <&- >/dev/null 2>"$WORK/err"
wait_window
wait_colours "AA00AA" 1,70
xdotool windowclose "$WIN"
wait_exit 10
[ "$STATUS" = 0 ] || fail "destroyed by a client: status $STATUS, expected 0 ($(cat "$WORK/err"))"
[ "$(cat "$WORK/err")" = "plotwhisk: the window was destroyed from outside; ending as when it is closed" ] ||
  fail "destroyed by a client: stderr '$(cat "$WORK/err")'"
# The server going away just as the program ends (a TERM, then the display killed at
# once, as a session ends): the window's teardown then meets a dead connection, where some
# of Xlib's waits would go round for ever at full speed. The program ends all the same,
# every time: ten tries, the display killed 0, 0.1 or 0.2 s after the window shows, since
# such a wait catches only some of them.
# A server just started now and then turns the first client away (see start_xvfb); a try
# whose program found no display to open its window on is made again, a few times at most.
refused=0
for try in $(seq 10); do
  start_app "$APP" <&- >/dev/null 2>"$WORK/err"
  if ! (wait_window 2>/dev/null); then
    wait_exit 5
    grep -q "^plotwhisk: \(no display\|cannot open the window\)" "$WORK/err" &&
      [ $((refused += 1)) -le 3 ] ||
      fail "display gone at the end (try $try): no window, status $STATUS ($(cat "$WORK/err"))"
    continue
  fi
  wait_window  # again outside the subshell, to set WIN here (the window is up by now)
  sleep "0.$((try % 3))"
  kill -TERM "$APP_PID"
  kill "$XVFB_PID"
  wait_exit 5
  [ "$STATUS" = 0 ] || fail "display gone at the end (try $try): status $STATUS ($(cat "$WORK/err"))"
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
  start_xvfb
done
echo "PASS: a window destroyed from outside ends as the close button does"
