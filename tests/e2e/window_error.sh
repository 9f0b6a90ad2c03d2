#!/usr/bin/env bash
# A rejected line in the real window: the report stands on row 7 and "Hit any key to
# return to system" on row 9 until a key is pressed; then the window closes and the exit
# status is 255.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/x11.bash"
start_xvfb

start_app "$APP" </dev/null >/dev/null
wait_window
wait_colours "AA00AA" 1,70  # the frame: the start-up screen is up
xdotool type q
xdotool key Return
wait_text FFFFFF 9  # the report and the wait line are white
screenshot report

# The same line run headless with output on the screen ends with the same picture, but
# for the key-wait line, which a redirected input skips.
printf 'q\r\n' | "$APP" --headless --snapshot "$WORK/headless.png" >/dev/null || true
python3 "$E2E_LIB/picture.py" same "$WORK/report.rgb" "$SHOT_W" "$SHOT_H" "$WORK/headless.png" \
  0-639,112-125 || fail "the report differs from the headless run's"

# Keys in the short pause after the message are discarded: press until the program ends.
press_until_exit
[ "$STATUS" = 255 ] || fail "exit status $STATUS, expected 255"
echo "PASS: window error report"
