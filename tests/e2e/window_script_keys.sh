#!/usr/bin/env bash
# Keys pressed in the window while a long script is typed: ordinary keys come after the
# script's last line, never inside its lines; Ctrl+C breaks in as soon as the line editor
# reads it. The record shows which lines the prompt returned, in order.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/x11.bash"
start_xvfb
cd "$WORK"

# 100,000 short drawing lines: long enough that keys typed in the first moments arrive
# while it is still being typed.
python3 - <<'PY'
import random
random.seed(7)
with open("long.pwk", "w") as f:
    for i in range(100000):
        f.write("c%d bm%d,%d r%d d%d\n" % (i % 15 + 1, random.randint(2, 600),
                                           random.randint(72, 340), random.randint(1, 30),
                                           random.randint(1, 30)))
PY

start_app "$APP" --record typed.pwk long.pwk </dev/null >/dev/null
wait_window
xdotool type --delay 10 'c15 bm10,80 r50'
xdotool key Return
sleep 0.2
[ "$(wc -l <typed.pwk)" -lt 100000 ] || echo "note: the script ended before the keys came"
for _ in $(seq 600); do [ "$(wc -l <typed.pwk)" -gt 100000 ] && break; sleep 0.1; done
[ "$(wc -l <typed.pwk)" = 100001 ] || fail "record holds $(wc -l <typed.pwk) lines"
head -n 100000 typed.pwk | cmp -s - long.pwk || fail "the typed keys got into the script's lines"
[ "$(tail -n 1 typed.pwk)" = 'c15 bm10,80 r50' ] || fail "last line: $(tail -n 1 typed.pwk)"
kill -TERM "$APP_PID"
wait_exit 10

start_app "$APP" --record broken.pwk long.pwk </dev/null >/dev/null
wait_window
xdotool key ctrl+c
wait_text FFFFFF 6  # "*Break*" on the prompt row, "Hit any key to return to system" below
lines=$(wc -l <broken.pwk)
[ "$lines" -lt 100000 ] || echo "note: the script ended before Ctrl+C came"
head -n "$lines" long.pwk | cmp -s - broken.pwk || fail "the record after the break is no prefix"
# The key wait after the break takes the user's keys again.
press_until_exit
[ "$STATUS" = 0 ] || fail "exit status $STATUS after the break"
[ "$(wc -l <broken.pwk)" = "$lines" ] || fail "lines were recorded after the break"
echo "PASS: window script keys"
