#!/usr/bin/env bash
# --svg FILE: the screen as an SVG picture that another renderer (librsvg's rsvg-convert)
# draws at 640x350 with exactly the pixels of --snapshot, for scripts with turns, scales,
# fills, prefixes, clipped moves, help pages and an error report. The picture is 640x480 on
# a page, for the 4:3 screen. Its file follows the rules of every output: a path that
# cannot take it, or names another file of the run, is refused before the run starts; a
# write that fails is said, and ends a run that would end with 0 with 3, leaving an old file
# as it was and no temporary file; a file replaced keeps its mode; a signal that ends a
# headless run leaves no SVG and no temporary file.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$WORK"
# Without the renderer the comparison cannot be made: skipped, but a failure in CI, whose
# machine tools/install-deps.sh has set up.
for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null && continue
  echo "SKIP: $tool is missing (tools/install-deps.sh installs librsvg2-bin and imagemagick)"
  [ "${CI:-}" = true ] && exit 1
  exit 77
done

cp "$ROOT"/examples/{tour,star,palette,house}.pwk .
printf 'P1,15\n' >fill.pwk  # the whole drawing area filled
printf 'S12 TA17 R30 U20 L30 D20\nTA-45 E10 F10 G10 H10\nS3 TA200 M+40,-7 R7\n' >turned.pwk
printf 'C10 A1 NU30 NR30\nA2 NU30 A3 NE20\nBM100,100 A0 S2 R80 N G15\n' >quarters.pwk
awk 'BEGIN { printf "C3"; for (x = 60; x < 600; x += 7) printf "%sBM%d,90 D%d", (x % 42 == 18 ? "\n" : " "), x, 40 + x % 90; print ""; print "C14 BM63,95 P14,3 C12 BM580,95 P6,3" }' >hatched.pwk
printf 'C12 M-100,-100\nBM10,80 M700,400\nC9 M639,71 BM-5,200 R900\n' >clipped.pwk
printf 'C2 BM100,100 R300 D150 L300 U150\nhelp\n\nBM200,150 P4,2\nR10 Q\n' >help-and-error.pwk

# Each picture, drawn with its banner and prompts painted (standard output on the null
# device, which counts as the screen), rasterised by librsvg at 640x350, is the snapshot.
for script in tour star palette house fill turned quarters hatched clipped help-and-error; do
  status=0
  "$APP" --headless --snapshot "$script.png" --svg "$script.svg" "$script.pwk" >/dev/null \
    2>/dev/null || status=$?
  want=0
  [ "$script" = help-and-error ] && want=255  # its last line is rejected; both are written
  [ "$status" = "$want" ] || fail "$script: exit status $status, expected $want"
  head -c 200 "$script.svg" | grep -q 'width="640" height="480" viewBox="0 0 640 350"' ||
    fail "$script.svg: not a 640x480 picture of the 640x350 screen"
  grep -q 'shape-rendering="crispEdges"' "$script.svg" || fail "$script.svg: edges not crisp"
  rsvg-convert -w 640 -h 350 "$script.svg" -o "$script.svg.png"
  convert "$script.png" -depth 8 rgb:"$script.want.rgb"
  convert "$script.svg.png" -alpha off -depth 8 rgb:"$script.got.rgb"
  cmp -s "$script.want.rgb" "$script.got.rgb" ||
    fail "$script: the SVG, rasterised, differs from the snapshot"
done

# --- The output rules ----------------------------------------------------------------
printf 'C2 BM300,200 R40 D40 L40 U40\n' >box.pwk
mkdir dir
refused "dir: Is a directory" --svg dir box.pwk
refused "none/a.svg: No such file or directory" --svg none/a.svg box.pwk
refused "/dev/null: not a regular file" --svg /dev/null box.pwk
refused "--svg box.pwk names the script box.pwk, which it would overwrite" --svg box.pwk box.pwk
refused "--snapshot a.png and --svg ./a.png name the same file" --snapshot a.png --svg ./a.png box.pwk
refused "--svg a.svg and --gif dir/../a.svg name the same file" --svg a.svg --gif dir/../a.svg box.pwk
STATUS=0
"$APP" --headless --watch box.pwk --snapshot a.svg --svg ./a.svg 2>"$WORK/err" || STATUS=$?
expect_status 2 "--watch with one file for both pictures"
[ "$(cat "$WORK/err")" = "plotwhisk: --snapshot a.svg and --svg ./a.svg name the same file" ] ||
  fail "--watch with one file for both pictures: $(cat "$WORK/err")"

# A file-size limit below the SVG's size: said once, the snapshot still whole, status 3;
# the old file as it was, no temporary file left. (tour.svg is some 30 KB.)
echo "an older file" >big.svg
size_limited 8 SVG --svg big.svg tour.pwk tour.png

# A full disk (a file system of the test's own; needs root).
full_disk SVG --svg full.svg tour.pwk

# A file already there is replaced whole and keeps its mode.
echo "old" >kept.svg
chmod 640 kept.svg
"$APP" --headless --svg kept.svg box.pwk >/dev/null
[ "$(stat -c %a kept.svg)" = 640 ] || fail "mode $(stat -c %a kept.svg), expected 640"
grep -q '^<svg ' kept.svg || fail "kept.svg is not the new picture"

# SIGTERM in the middle of a headless run (reading a redirected input that has not ended):
# status 143, no SVG of the unfinished picture, the old file as it was, no temporary file.
term_while_reading --svg kept.svg 'C2 BM300,200 R40'

# --watch rewrites the SVG after each save, as it does the snapshot.
echo 'C4 BM100,100 R50' >watched.pwk
"$APP" --headless --watch watched.pwk --svg watched.svg >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do [ -s watched.svg ] && break; sleep 0.05; done
grep -q 'fill="#AA0000"' watched.svg || fail "--watch: the first SVG has no red line"
echo 'C14 BM100,100 R50' >watched.pwk.new && mv watched.pwk.new watched.pwk
for _ in $(seq 100); do grep -q 'fill="#FFFF55"' watched.svg && break; sleep 0.05; done
grep -q 'fill="#FFFF55"' watched.svg || fail "--watch: the SVG did not follow the save"
kill -TERM "$pid"
wait "$pid" || true
echo "PASS: --svg is the snapshot's picture, under the rules of every output"
