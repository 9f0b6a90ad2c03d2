#!/usr/bin/env bash
# The real window under Xvfb, used as a person would: it opens at 1280x960 with the
# start-up screen in the exact palette colours, "exit" typed at the keyboard ends the
# program with status 0, and the window showed exactly the picture of the snapshot. SDL's
# OpenGL renderer works as well.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/x11.bash"
start_xvfb

start_app "$APP" --snapshot "$WORK/end.png" </dev/null >/dev/null
wait_window
read -r W H < <(xdotool getwindowgeometry "$WIN" | awk '/Geometry/ {sub("x", " ", $2); print $2}')
[ "$W $H" = "1280 960" ] || fail "window is ${W}x${H}, expected 1280x960"

# The frame (colour 5, #AA00AA) with its corners at (1,70) and (639,349); pixel column 0
# and the inside of the drawing area stay black.
wait_colours "AA00AA AA00AA AA00AA AA00AA 000000 000000" 1,70 639,70 1,349 639,349 0,200 320,210
screenshot start

# Typing during the five-second pause ends it, and the key stays typed.
xdotool type --delay 20 exit
sleep 0.5
prev=
for _ in $(seq 40); do  # until the echo has settled
  screenshot typed
  cur=$(md5sum <"$WORK/typed.rgb")
  [ "$cur" = "$prev" ] && break
  prev=$cur
  sleep 0.1
done
xdotool key Return
wait_exit 10
[ "$STATUS" = 0 ] || fail "exit status $STATUS, expected 0"
[ -s "$WORK/end.png" ] || fail "no snapshot written"

# The window shows each plane pixel in its exact palette colour at the pixel's centre.
# At the start only text row 5 (pixel rows 56-69: the hint, later the prompt) differs from
# the end; with "exit" typed only the caret's cell (row 5, column 14) does.
python3 "$E2E_LIB/picture.py" same "$WORK/start.rgb" "$SHOT_W" "$SHOT_H" "$WORK/end.png" 0-639,56-69 ||
  fail "the start-up screen differs from the snapshot outside row 5"
python3 "$E2E_LIB/picture.py" same "$WORK/typed.rgb" "$SHOT_W" "$SHOT_H" "$WORK/end.png" 104-111,56-69 ||
  fail "the screen with the typed line differs from the snapshot"
# SDL's OpenGL renderer, chosen from the environment, replaces the first X window with
# one it can draw in: the run goes on in that one, since the first window's end is not the
# window destroyed from outside. A line draws; closing the window ends with 0.
SDL_RENDER_DRIVER=opengl start_app "$APP" </dev/null >/dev/null 2>"$WORK/gl.err"
wait_window
wait_colours "AA00AA AA00AA" 1,70 639,349
xdotool type --delay 20 "c2 bm300,200 r40"
xdotool key Return
wait_colours "00AA00 00AA00" 300,200 340,200
xdotool windowclose "$WIN"
wait_exit 10
[ "$STATUS" = 0 ] || fail "with the OpenGL renderer: status $STATUS ($(cat "$WORK/gl.err"))"
echo "PASS: window smoke test"
