#!/usr/bin/env bash
# --gif in the real window: a script, then a line typed on the keyboard, then the window
# closed. The GIF, decoded by ImageMagick, has the start-up screen, the screen after each
# line (the headless snapshot of the lines so far, with the caret cell blank: see
# lib/gif.bash) and, last, the snapshot the window wrote as it closed. A hangup closes the
# window as SIGTERM does, and the GIF is written.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/gif.bash"
require_imagemagick
start_xvfb
cd "$WORK"

printf 'c2 bm100,300 r40\nc14 bm200,300 r40\n' >draw.pwk
start_app "$APP" --gif window.gif --snapshot window.png draw.pwk </dev/null >/dev/null
wait_window
wait_colours "FFFF55" 220,300
xdotool type --delay 20 'c11 bm300,300 r40'
xdotool key Return
wait_colours "55FFFF" 320,300
kill -TERM "$APP_PID"  # as the window's close button
wait_exit 10
[ "$STATUS" = 0 ] || fail "exit status $STATUS after closing the window"

lines=('c2 bm100,300 r40' 'c14 bm200,300 r40' 'c11 bm300,300 r40')
frames=$(gif_frames window.gif frame)
[ "$frames" = 5 ] || fail "$frames frames, expected 5 (the start, 3 lines, the end)"
for n in 0 1 2 3; do
  printf '%s\n' "${lines[@]:0:n}" >"prefix$n.pwk"
  [ "$n" -gt 0 ] || : >prefix0.pwk
  "$APP" --headless --snapshot "prefix$n.png" "prefix$n.pwk" >/dev/null
  png_rgb_without_caret "prefix$n.png" "want$n.rgb"
  cmp -s "frame-$n.rgb" "want$n.rgb" || fail "frame $n is not the screen after $n lines"
done
png_rgb window.png end.rgb
cmp -s frame-4.rgb end.rgb || fail "the last frame is not the window's snapshot"
[ "$(gif_delays window.gif | tr '\n' ' ')" = "10 10 10 10 200 " ] ||
  fail "delays $(gif_delays window.gif | tr '\n' ' ')"

# A hangup (the terminal it was started from closed) closes the window as SIGTERM does: the
# GIF, whose temporary file lived the whole run, is written in place of the old file, and
# no temporary file is left.
echo "an older file" >hangup.gif
start_app "$APP" --gif hangup.gif draw.pwk </dev/null >/dev/null
wait_window
wait_colours "FFFF55" 220,300
kill -HUP "$APP_PID"
wait_exit 10
[ "$STATUS" = 0 ] || fail "exit status $STATUS after SIGHUP"
[ "$(gif_frames hangup.gif hangup)" = 4 ] || fail "SIGHUP: not the GIF of the 2 lines"
[ -z "$(ls -A | grep '^\.plotwhisk' || true)" ] || fail "SIGHUP left a temporary file: $(ls -A)"
echo "PASS: the window's GIF has a frame for each line and ends with its snapshot"
