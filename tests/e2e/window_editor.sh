#!/usr/bin/env bash
# The line editor from the real keyboard, with standard output redirected to a file:
# u1, Home, Ins, d2 and Enter make the line d2u1 (Home goes to the start, Ins switches to
# insert), which reaches the file after its prompt. Then Ctrl+A is typed into the line as
# character 1, which the drawing language rejects: the report follows, status 255.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/x11.bash"
start_xvfb

start_app "$APP" </dev/null >"$WORK/out.txt"
wait_window
wait_colours "AA00AA" 1,70
xdotool type u1
xdotool key Home Insert
xdotool type d2
xdotool key Return             # u1, Home, Ins, d2: the line d2u1, drawn
xdotool type e1
xdotool key ctrl+a Left BackSpace End Return  # e1, Ctrl+A; Left; Backspace deletes the 1
wait_exit 10
# e and character 1 is not a drawing line: the report follows it and the status is 255.
[ "$STATUS" = 255 ] || fail "exit status $STATUS, expected 255"
python3 - "$WORK/out.txt" <<'PY' || fail "the edited lines did not reach standard output"
import sys
out = open(sys.argv[1], "rb").read()
for line in (b"Command> d2u1\r\n", b"Command> e\x01\r\n",
             b"Illegal function call in module PWHSK"):
    assert line in out, f"{line!r} not in {out!r}"
PY
echo "PASS: window line editor"
