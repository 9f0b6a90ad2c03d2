#!/usr/bin/env bash
# A script with LF ends opened in the real window: it draws at once (its first key ends
# the start-up pause), a help page in it waits for real keys (which stay out of the
# script's next line), typed keys follow the script, and the session is recorded. The
# record replayed headless gives the window's plane, and reopened in the window it shows
# the same picture again.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/x11.bash"
start_xvfb
cd "$WORK"

# Below text row 21, where the help pages never write: green, then yellow after the help.
printf 'c2 bm100,300 r40\nhelp\nc14 bm200,300 r40\n' >draw.pwk
start_app "$APP" --record session.pwk --snapshot window.png draw.pwk </dev/null >/dev/null
wait_window
started=$(date +%s%N)
wait_colours "00AA00" 120,300
elapsed=$((($(date +%s%N) - started) / 1000000))
# The start-up pause, which begins as the window appears, lasts 5 s unless a key ends it.
[ "$elapsed" -lt 4500 ] || fail "the script drew $elapsed ms after the window appeared"

wait_text FFFFFF 7  # the first help page
shot_colours poll 220,300 | grep -qx 000000 || fail "the line after help ran before the pages"
# q turns the pages. Typed into the script's next line it would make that line an error.
for _ in $(seq 6); do
  xdotool key q
  sleep 0.3
done
wait_colours "FFFF55" 220,300

# The keyboard takes over after the last line.
xdotool type --delay 20 'c11 bm300,300 r40'
xdotool key Return
wait_colours "55FFFF" 320,300
screenshot session

kill -TERM "$APP_PID"  # as the window's close button
wait_exit 10
[ "$STATUS" = 0 ] || fail "exit status $STATUS after closing the window"
printf '%s\n' 'c2 bm100,300 r40' help 'c14 bm200,300 r40' 'c11 bm300,300 r40' >want.pwk
cmp -s session.pwk want.pwk || fail "record: $(od -c session.pwk | head)"

# Replayed headless, the record gives the plane the window had when it closed.
"$APP" --headless --snapshot replay.png session.pwk >/dev/null || fail "headless replay failed"
python3 "$E2E_LIB/same_picture.py" window.png replay.png || fail "replay differs from the window"

# Reopened in the window, the record draws the same picture (its help page waits for the
# pages to be turned again) and waits at the prompt.
start_app "$APP" session.pwk </dev/null >/dev/null
wait_window
wait_text FFFFFF 7
for _ in $(seq 6); do
  xdotool key q
  sleep 0.3
done
wait_colours "55FFFF" 320,300
sleep 0.3
screenshot reopened
python3 "$E2E_LIB/picture.py" same "$WORK/reopened.rgb" "$SHOT_W" "$SHOT_H" replay.png ||
  fail "the reopened window differs from the replay"
xdotool type exit
xdotool key Return
wait_exit 10
[ "$STATUS" = 0 ] || fail "exit status $STATUS after exit"

# A rejected script line with lines after it: the report waits for a real key, which the
# script's remaining lines do not hold back; stderr names the line.
printf 'u10\nR5 Q7\nr10\n' >bad.pwk
start_app "$APP" bad.pwk </dev/null >/dev/null 2>bad.err
wait_window
wait_text FFFFFF 9  # "Hit any key to return to system"
press_until_exit
[ "$STATUS" = 255 ] || fail "exit status $STATUS after a rejected line"
[ "$(cat bad.err)" = "plotwhisk: bad.pwk:2:4: Illegal function call" ] ||
  fail "stderr after a rejected line: $(cat bad.err)"
echo "PASS: window script"
