#!/usr/bin/env bash
# Alt+Enter never reaches the program, not even its Alt press: during the five-second
# start-up pause, which any key press ends, Alt+Enter (with either Enter, released in
# either order) leaves the pause running. Alt alone, pressed and released, is a key like
# any other and ends the pause at once. The pause's end shows as the prompt reaching the
# redirected standard output, whatever the window's size after the full-screen switches.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/x11.bash"
start_xvfb

start_app "$APP" </dev/null >"$WORK/out" 2>/dev/null
wait_window
wait_colours "AA00AA" 1,70
t0=$(date +%s%N)
prompted() { grep -q "Command>" "$WORK/out"; }
xdotool key alt+Return alt+KP_Enter
xdotool keydown alt keydown Return keyup alt keyup Return  # Alt released first
xdotool keydown alt keydown Return keyup Return keyup alt
sleep 0.5
! prompted || fail "Alt+Enter ended the start-up pause"

xdotool key alt
for _ in $(seq 40); do
  prompted && break
  sleep 0.05
done
elapsed_ms=$((($(date +%s%N) - t0) / 1000000))
prompted || fail "Alt alone did not end the start-up pause"
# Well before the pause would have ended by itself (5 s from the start, before t0).
[ "$elapsed_ms" -lt 4000 ] || fail "the pause ended only after $elapsed_ms ms: by itself?"
xdotool type exit
xdotool key Return
wait_exit 10
[ "$STATUS" = 0 ] || fail "exit status $STATUS, expected 0"
echo "PASS: Alt+Enter stays away from the program; Alt alone ends the start-up pause"
