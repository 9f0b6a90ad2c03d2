#!/usr/bin/env bash
# How long a --gif plays. A short drawing: a tenth of a second a line. A 3,000-line
# script: 16 lines a frame (the smallest power of two that keeps it to 280 frames),
# about 21 seconds in all. Redirected input, whose number of lines is not known in advance, gives the same
# GIF as the same lines named as a script.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"
source "$(dirname "$0")/lib/gif.bash"
require_imagemagick
cd "$WORK"

# Line i sets two pixels where no other line does (12 characters at most, so that the
# prompt row is blank again after each), so every frame differs from the one before.
lines() { awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "BM%d,%d R1\n", 10 + (i % 60) * 10, 80 + int(i / 60) * 5 }'; }

# 20 lines: the start-up screen, a frame after each line, and the end, which shows the
# caret at the prompt that the frame after the last line does not (lib/gif.bash).
lines 20 >short.pwk
"$APP" --headless --gif short.gif short.pwk >/dev/null
frames=$(gif_frames short.gif short)
[ "$frames" = 22 ] || fail "20 lines: $frames frames, expected 22"
# 21 frames of 0.1 s and the 2 s hold.
[ "$(gif_play_time short.gif)" = 410 ] || fail "20 lines: $(gif_play_time short.gif) cs"

# 3,000 lines: 3,001 line inputs (0 is the start-up screen, 3,000 waits after the last
# line); a frame at inputs 0, 16, ..., 2992 (188 of them), then the end: 189 frames,
# 188 x 0.1 s + 2 s = 20.8 s.
lines 3000 >long.pwk
"$APP" --headless --gif long.gif long.pwk >/dev/null
frames=$(gif_frames long.gif long)
[ "$frames" = 189 ] || fail "3,000 lines: $frames frames, expected 189"
[ "$(gif_play_time long.gif)" = 2080 ] || fail "3,000 lines: $(gif_play_time long.gif) cs"
[ "$(gif_delays long.gif | sort -u | tr '\n' ' ')" = "10 200 " ] || fail "3,000 lines: delays"
[ "$(gif_delays long.gif | tail -1)" = 200 ] || fail "3,000 lines: the hold is not last"

# Redirected input (CR LF ends) against the same text as a script: the redirected run
# counts the lines as they come, doubling the lines a frame as the count grows, and paces
# the frames again at the end by the lines the prompt returned; the script's run knows the
# count from the start. 560 lines and "exit" are 561, one past where 2 lines a frame
# become 4, so a count that left out the "exit" would pace them otherwise. Line inputs
# 0 to 560 (the last reads "exit"), a frame at 0, 4, ..., 560 (141 of them), then the end,
# which shows the "exit" typed at the prompt: 142 frames.
{ lines 560; echo exit; } >exit.pwk
sed 's/$/\r/' exit.pwk >exit.crlf
"$APP" --headless --gif script.gif exit.pwk >/dev/null
"$APP" --headless --gif stdin.gif <exit.crlf >/dev/null
cmp -s script.gif stdin.gif || fail "redirected input gives another GIF than the script"
frames=$(gif_frames stdin.gif stdin)
[ "$frames" = 142 ] || fail "560 lines and exit: $frames frames, expected 142"
echo "PASS: a tenth of a second a line, and a long drawing within 30 seconds"
