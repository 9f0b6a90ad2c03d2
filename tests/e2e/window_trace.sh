#!/usr/bin/env bash
# --trace and --gif-step command in the real window: a script, then a line typed on the
# keyboard, then the window closed (as SIGTERM closes it). The trace holds every command of
# both, in order, with the console's text between them painted on the screen; the GIF has
# a frame after each command that changed the screen, and ends with the window's snapshot.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/gif.bash"
require_imagemagick
start_xvfb
cd "$WORK"

printf 'c2 bm100,300 r40\nc14 bm200,300 r40\n' >draw.pwk
start_app "$APP" --trace window.jsonl --gif window.gif --gif-step command --snapshot window.png \
  draw.pwk </dev/null >/dev/null
wait_window
wait_colours "FFFF55" 220,300
xdotool type --delay 20 'c11 bm300,300 r40'
xdotool key Return
wait_colours "55FFFF" 320,300
kill -TERM "$APP_PID"
wait_exit 10
[ "$STATUS" = 0 ] || fail "exit status $STATUS after closing the window"

python3 - window.jsonl <<'PY' || fail "the trace is not the session's"
import json, sys
steps = [json.loads(line) for line in open(sys.argv[1])]
assert [s["step"] for s in steps] == list(range(1, len(steps) + 1)), "steps out of order"
commands = [(s["line"], s["text"]) for s in steps if s["kind"] == "command"]
want = [(1, "c2"), (1, "bm100,300"), (1, "r40"), (2, "c14"), (2, "bm200,300"), (2, "r40"),
        (3, "c11"), (3, "bm300,300"), (3, "r40")]
assert commands == want, commands
console = [(s["line"], s["what"]) for s in steps if s["kind"] == "console"]
assert console[0] == (0, "start-up screen") and (3, "echo") in console, console
# On the console the prompt and the typed line are painted: their steps changed pixels.
echo3 = next(s for s in steps if s["kind"] == "console" and s["what"] == "echo" and s["line"] == 3)
assert echo3["changed"] is not None and echo3["changed"]["top"] >= 56, echo3
r40 = [s for s in steps if s["kind"] == "command" and s["text"] == "r40"][-1]
assert r40["changed"] == {"left": 300, "top": 300, "right": 340, "bottom": 300}, r40
PY

# The start, each command that changed the screen (the first of each line shows its echo;
# the moves without drawing change nothing), and the end, whose next prompt blanked the
# last echo: 1 + 6 + 1.
frames=$(gif_frames window.gif frame)
[ "$frames" = 8 ] || fail "$frames frames, expected 8"
png_rgb window.png end.rgb
cmp -s "frame-7.rgb" end.rgb || fail "the last frame is not the window's snapshot"
echo "PASS: the window traces every command and takes a GIF frame after each"
