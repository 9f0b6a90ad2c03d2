#!/usr/bin/env bash
# --watch FILE in the real window: the file is drawn, and drawn again from a fresh start
# each time it is saved, written in place or replaced through a rename, in the one window
# that stays open. The title names the file and the state (drawn, or the place and message
# of a rejected line, which stderr also names while the report waits for its key). A file
# that disappears is waited for and said once; text that cannot be typed is refused and
# nothing runs. The keyboard works at the prompt after the script's end, and exit there
# ends only the run. The title also gives the plane pixel under the pointer, through the
# window's scaling and letterboxing. Closing the window ends the program. A file that
# cannot be run at the start gets a blank window that waits for a save.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/x11.bash"
start_xvfb
cd "$WORK"

# wait_title TEXT: the window's title becomes TEXT within 5 s.
wait_title() {
  local got=
  for _ in $(seq 100); do
    got=$(xdotool getwindowname "$WIN" 2>/dev/null || true)
    [ "$got" = "$1" ] && return 0
    sleep 0.05
  done
  fail "window title '$got', expected '$1'"
}
wait_stderr() { wait_line watch.err "$1"; }

# Lines below text row 21, where no text of a run is ever written.
printf 'c2 bm100,300 r40\n' >draw.pwk
start_app "$APP" --watch draw.pwk </dev/null >/dev/null 2>watch.err
wait_window
# The pointer starts in the middle of the screen, over the window: below it, the title
# gives no coordinates (until later).
xdotool mousemove 5 1015
wait_colours "00AA00" 120,300
wait_title "Plotwhisk - draw.pwk: drawn"
FIRST_WIN=$WIN

# Written in place: a fresh start, so the first line is gone.
printf 'c14 bm200,300 r40\n' >draw.pwk
wait_colours "000000 FFFF55" 120,300 220,300
# Replaced through a rename.
printf 'c11 bm300,300 r40\n' >draw.tmp
mv draw.tmp draw.pwk
wait_colours "000000 55FFFF" 220,300 320,300
[ "$(xdotool search --onlyvisible --pid "$APP_PID" | head -1)" = "$FIRST_WIN" ] ||
  fail "the window did not stay open across runs"

# The keyboard at the prompt after the script's last line, as without --watch.
xdotool type --delay 20 'c4 bm400,300 r40'
xdotool key Return
wait_colours "55FFFF AA0000" 320,300 420,300

# A rejected line: the report waits for its key; title and stderr say so meanwhile.
printf 'c2 bm100,300 r40\nR5 Q7\n' >draw.pwk
wait_title "Plotwhisk - draw.pwk: line 2, column 4: Illegal function call"
wait_stderr "plotwhisk: draw.pwk:2:4: Illegal function call"
wait_text FFFFFF 9  # "Hit any key to return to system"
# A save ends that wait: no key is needed to draw again.
printf 'c5 bm500,300 r40\n' >draw.pwk
wait_colours "000000 AA00AA" 120,300 520,300
wait_title "Plotwhisk - draw.pwk: drawn"

# Gone: said once, the window stays with the last picture; back: drawn again.
rm draw.pwk
wait_stderr "plotwhisk: draw.pwk: no such file; waiting for it to be saved"
wait_title "Plotwhisk - draw.pwk: waiting for the file"
printf 'c2 bm100,300 r40\n' >draw.pwk
wait_colours "00AA00 000000" 120,300 520,300
[ "$(grep -c 'no such file' watch.err)" = 1 ] || fail "the missing file was said more than once"

# exit at the prompt ends the run, not the watch: the window stays for the next save.
xdotool type --delay 20 'exit'
xdotool key Return
wait_title "Plotwhisk - draw.pwk: drawn, ended"
printf 'c2 bm100,300 r40\n' >draw.tmp
mv draw.tmp draw.pwk
wait_title "Plotwhisk - draw.pwk: drawn"
# Ctrl+C at the prompt: "*Break*" and its key wait, which the title names; a save (the same
# text, renamed into place) ends it.
xdotool key ctrl+c
wait_title "Plotwhisk - draw.pwk: broken off"
cp draw.pwk draw.tmp
mv draw.tmp draw.pwk
wait_title "Plotwhisk - draw.pwk: drawn"

# Text that cannot be typed (here the 18th byte, after the 17 characters of the line): its
# place and reason in the title, nothing runs, the picture stays.
printf 'c14 bm100,300 r40\001\n' >draw.pwk
wait_title "Plotwhisk - draw.pwk: line 1, column 18: byte 1 (0x01) cannot be typed at the prompt"
wait_colours "00AA00" 120,300
printf 'c2 bm100,300 r40\n' >draw.pwk
wait_title "Plotwhisk - draw.pwk: drawn"

# pointer_cases WIDTHxHEIGHT X,Y=TITLE_END ...: in a window of that size, the pointer at
# each window point gives that end of the title ("" over a bar: no coordinates).
pointer_cases() {
  local size=$1 case point want
  shift
  xdotool windowsize "$WIN" "${size%x*}" "${size#*x}"
  sleep 0.3
  for case in "$@"; do
    point=${case%%=*} want=${case#*=}
    xdotool mousemove --window "$WIN" "${point%,*}" "${point#*,}"
    wait_title "Plotwhisk - draw.pwk: drawn${want:+ - $want}"
  done
}
# 1280x960: the picture fills the window, 2 window pixels a plane column and 960/350 window
# pixels a plane row (window row 480 is in plane row 480 * 350 / 960 = 175).
pointer_cases 1280x960 "640,480=x 320 y 175" "1279,959=x 639 y 349" "0,0=x 0 y 0"
# Wider than 4:3: the 800x600 picture stands between bars of 200 pixels. Taller: between
# bars of 150 above and below.
pointer_cases 1200x600 "199,300=" "200,0=x 0 y 0" "999,599=x 639 y 349"
pointer_cases 800x900 "400,149=" "400,150=x 320 y 0" "799,749=x 639 y 349"

kill -TERM "$APP_PID"  # as the window's close button
wait_exit 10
[ "$STATUS" = 0 ] || fail "exit status $STATUS after closing the window"

# A file that cannot be run from the start: a blank window whose title says why, drawn in
# at the first save that can be run.
printf 'u10\001\n' >late.pwk
start_app "$APP" --watch late.pwk </dev/null >/dev/null 2>late.err
wait_window
xdotool mousemove 5 1015
wait_title "Plotwhisk - late.pwk: line 1, column 4: byte 1 (0x01) cannot be typed at the prompt"
printf 'c2 bm100,300 r40\n' >late.pwk
wait_colours "00AA00" 120,300
wait_title "Plotwhisk - late.pwk: drawn"
kill -TERM "$APP_PID"
wait_exit 10
[ "$STATUS" = 0 ] || fail "exit status $STATUS after the late start"
echo "PASS: window watch"
