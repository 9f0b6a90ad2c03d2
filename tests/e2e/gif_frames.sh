#!/usr/bin/env bash
# --gif headless: a frame for the start-up screen, one for each line that changed the
# screen, and the end, held two seconds. Decoded by ImageMagick, each frame is the screen
# after its line: the snapshot of a run of the lines up to it (with the caret cell blank,
# see lib/gif.bash), and the last frame is the run's own snapshot, pixel for pixel.
set -euo pipefail
APP=$1
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/lib/work.bash"
source "$(dirname "$0")/lib/gif.bash"
require_imagemagick
cd "$WORK"

# Lines, turns, a fill, a line that draws nothing (empty), a help line (it erases the part of
# the drawing its pages covered), and an error.
lines=('C14 R40' 'TA120 R40' 'TA240 R40' '' 'TA0 C2 BM300,150' 'R60 D40 L60 U40' 'BM+5,5 P4,2'
  'A1 C11 U30' 'help' 'A0 C15 BM100,300 R50' 'U10 Q')
printf '%s\n' "${lines[@]}" >draw.pwk
STATUS=0
"$APP" --headless --gif draw.gif --snapshot draw.png draw.pwk >/dev/null 2>err || STATUS=$?
[ "$STATUS" = 255 ] || fail "exit status $STATUS, expected 255 for the error ($(cat err))"
[ -s draw.gif ] || fail "no GIF written"

# What each frame must show: the screen after 0, 1, ... lines up to the one before the
# error (each a run of its own), a screen that a line left as it was dropped, then the end.
expected=()
previous=""
for n in $(seq 0 $((${#lines[@]} - 1))); do
  printf '%s\n' "${lines[@]:0:n}" >"prefix$n.pwk"
  [ "$n" -gt 0 ] || : >prefix0.pwk
  "$APP" --headless --snapshot "prefix$n.png" "prefix$n.pwk" >/dev/null ||
    fail "the run of the first $n lines failed"
  png_rgb_without_caret "prefix$n.png" "want$n.rgb"
  if [ -z "$previous" ] || ! cmp -s "$previous" "want$n.rgb"; then expected+=("want$n.rgb"); fi
  previous="want$n.rgb"
done
png_rgb draw.png end.rgb
expected+=(end.rgb)
# The start-up screen, the ten lines before the error less the empty one, and the end.
[ "${#expected[@]}" = 11 ] || fail "${#expected[@]} different screens, expected 11"
frames=$(gif_frames draw.gif frame)
[ "$frames" = 11 ] || fail "$frames frames, expected 11"
for i in $(seq 0 $((frames - 1))); do
  cmp -s "frame-$i.rgb" "${expected[$i]}" || fail "frame $i is not ${expected[$i]%.rgb}"
done

# A tenth of a second a frame, two seconds on the last.
delays=$(gif_delays draw.gif | tr '\n' ' ')
want="$(printf '10 %.0s' $(seq $((frames - 1))))200 "
[ "$delays" = "$want" ] || fail "delays $delays, expected $want"
# The 640x350 screen's pixels, shown at 4:3, are 0.729 as wide as high: (32 + 15) / 64.
[ "$(gif_aspect draw.gif)" = 32 ] || fail "pixel aspect byte $(gif_aspect draw.gif), expected 32"
[ "$("$IDENTIFY" -format '%W %H\n' draw.gif | head -1)" = "640 350" ] || fail "not 640x350"

# The README's animation is the tour as the program draws it now: the same frames, decoded,
# with the same delays.
"$APP" --headless --gif tour.gif "$ROOT/examples/tour.pwk" >/dev/null
[ "$(gif_frames tour.gif now)" = "$(gif_frames "$ROOT/docs/tour.gif" docs)" ] ||
  fail "docs/tour.gif has another number of frames than the tour now gives"
for frame in now-*.rgb; do
  cmp -s "$frame" "docs-${frame#now-}" || fail "docs/tour.gif: frame ${frame#now-} differs"
done
[ "$(gif_delays tour.gif)" = "$(gif_delays "$ROOT/docs/tour.gif")" ] || fail "docs/tour.gif: delays"
echo "PASS: the GIF's frames are the screens after the lines, and the last is the snapshot"
