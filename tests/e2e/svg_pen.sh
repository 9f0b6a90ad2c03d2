#!/usr/bin/env bash
# --svg-pen FILE: the pen's path, a layer of stroked segments for each colour. Each segment,
# rasterised by the engine's line rule (lib/pen_path.py) and by librsvg's rsvg-convert, lies
# on pixels of the --snapshot of the same run that show its colour, for scripts with turns,
# scales, prefixes, clipped moves, fills and an error; where nothing is filled, the segments
# cover every pixel drawn. Its file follows the rules of every output: a path that cannot
# take it, or names another file of the run, is refused before the run starts; a write that
# fails is said, and ends a run that would end with 0 with 3, leaving an old file as it was
# and no temporary file; a file replaced keeps its mode; a signal that ends a headless run
# leaves no file and no temporary file; --watch writes it again after each save.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"
LIB=$(cd "$(dirname "$0")/lib" && pwd)
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$WORK"
for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null && continue
  echo "SKIP: $tool is missing (tools/install-deps.sh installs librsvg2-bin and imagemagick)"
  [ "${CI:-}" = true ] && exit 1
  exit 77
done

cp "$ROOT"/examples/{star,palette,house}.pwk .
printf 'S12 TA17 R30 U20 L30 D20\nTA-45 E10 F10 G10 H10\nS3 TA200 M+40,-7 R7\n' >turned.pwk
printf 'C10 A1 NU30 NR30\nA2 NU30 A3 NE20\nBM100,100 A0 S2 R80 N G15\n' >quarters.pwk
# Moves that leave the drawing area, one wholly outside it, and a line of colour 9 across
# one of colour 12.
printf 'C12 M-100,-100\nBM10,80 M700,400\nC9 M639,71 BM-5,200 R900\nC3 BM630,75 TA10 U40 R40\n' \
  >clipped.pwk
printf 'C14 BM100,300 NU40 NR40 NE30 BR60 U20 BU10 U20\nC13 BM400,300 NH20 NG20 BM+40,0 N F10 B\n' \
  >prefixes.pwk
# A box filled red, then a brown line and a rejected command.
printf 'C2 BM300,200 R40 D40 L40 U40 BM+5,5 P4,2\nC6 BM300,300 R5 Q\n' >fill-and-error.pwk

for script in star palette house turned quarters clipped prefixes fill-and-error; do
  status=0
  "$APP" --headless --snapshot "$script.png" --svg-pen "$script.svg" "$script.pwk" >/dev/null \
    2>/dev/null || status=$?
  want=0
  [ "$script" = fill-and-error ] && want=255  # its last line is rejected; the files are written
  [ "$status" = "$want" ] || fail "$script: exit status $status, expected $want"
  rsvg-convert -w 640 -h 350 "$script.svg" -o "$script.svg.png"
  convert "$script.svg.png" -depth 8 rgba:"$script.rgba"
  exact=--exact
  case $script in star | palette | house | fill-and-error) exact= ;; esac  # they fill
  checked=$(python3 "$LIB/pen_path.py" "$script.svg" "$script.png" $exact \
    --rendered "$script.rgba" 2>&1) || fail "$script: $checked"
done
# The fill is left out (no red layer); the box and the line before the error are there.
grep -q 'inkscape:label="4 red"' fill-and-error.svg && fail "the red fill is in the pen's path"
grep -q 'inkscape:label="2 green"' fill-and-error.svg || fail "the green box is missing"
grep -q 'd="M300.5 300.5L305.5 300.5"' fill-and-error.svg || fail "the brown line is missing"

# --- The output rules ----------------------------------------------------------------
printf 'C2 BM300,200 R40 D40 L40 U40\n' >box.pwk
mkdir dir
refused "dir: Is a directory" --svg-pen dir box.pwk
refused "none/a.svg: No such file or directory" --svg-pen none/a.svg box.pwk
refused "/dev/null: not a regular file" --svg-pen /dev/null box.pwk
refused "--svg-pen box.pwk names the script box.pwk, which it would overwrite" --svg-pen box.pwk box.pwk
refused "--svg a.svg and --svg-pen ./a.svg name the same file" --svg a.svg --svg-pen ./a.svg box.pwk
refused "--svg-pen a.svg and --gif dir/../a.svg name the same file" --svg-pen a.svg --gif dir/../a.svg box.pwk
STATUS=0
ERR=$("$APP" --headless --svg-pen a.svg --svg-pen b.svg box.pwk 2>&1) || STATUS=$?
expect_status 2 "--svg-pen given twice"
case $ERR in
  "plotwhisk: --svg-pen is given twice (a.svg and b.svg), and a run writes one; usage: "*) ;;
  *) fail "--svg-pen given twice: stderr '$ERR'" ;;
esac
STATUS=0
"$APP" --headless --watch box.pwk --snapshot a.svg --svg-pen ./a.svg 2>"$WORK/err" || STATUS=$?
expect_status 2 "--watch with one file for the snapshot and the pen"
[ "$(cat "$WORK/err")" = "plotwhisk: --snapshot a.svg and --svg-pen ./a.svg name the same file" ] ||
  fail "--watch with one file for both: $(cat "$WORK/err")"

# Enough segments for a pen's file of some 20 KB: 800 short lines, each with the pen lifted.
awk 'BEGIN { for (y = 80; y < 340; y += 13) for (x = 10; x < 630; x += 16) printf "BM%d,%dR3%s", x, y, (++n % 12 ? "" : "\n"); print "" }' >many.pwk
"$APP" --headless --svg-pen many.svg many.pwk >/dev/null
size=$(stat -c %s many.svg)
[ "$size" -gt 17000 ] || fail "many.svg is only $size bytes: the limits below would not be reached"

# A file-size limit below the file's size: said once, the snapshot still whole, status 3;
# the old file as it was, no temporary file left.
"$APP" --headless --snapshot unlimited.png many.pwk >/dev/null
echo "an older file" >big.svg
size_limited 16 "pen SVG" --svg-pen big.svg many.pwk unlimited.png

# A full disk (a file system of the test's own; needs root).
full_disk "pen SVG" --svg-pen full.svg many.pwk

# A file already there is replaced whole and keeps its mode.
echo "old" >kept.svg
chmod 640 kept.svg
"$APP" --headless --svg-pen kept.svg box.pwk >/dev/null
[ "$(stat -c %a kept.svg)" = 640 ] || fail "mode $(stat -c %a kept.svg), expected 640"
grep -q 'inkscape:label="2 green"' kept.svg || fail "kept.svg is not the new path"

# SIGTERM in the middle of a headless run (reading a redirected input that has not ended):
# status 143, no file of the unfinished drawing, the old file as it was, no temporary file.
term_while_reading --svg-pen kept.svg 'C4 BM300,200 R40'

# --watch writes each run's own path after each save: the first run's red line is gone from
# the second's file.
echo 'C4 BM100,100 R50' >watched.pwk
"$APP" --headless --watch watched.pwk --svg-pen watched.svg >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do [ -s watched.svg ] && break; sleep 0.05; done
grep -q 'inkscape:label="4 red"' watched.svg || fail "--watch: the first file has no red line"
echo 'C14 BM100,100 R50' >watched.pwk.new && mv watched.pwk.new watched.pwk
for _ in $(seq 100); do grep -q 'inkscape:label="14 yellow"' watched.svg && break; sleep 0.05; done
grep -q 'inkscape:label="14 yellow"' watched.svg || fail "--watch: the file did not follow the save"
grep -q 'inkscape:label="4 red"' watched.svg && fail "--watch: the first run's line is still there"
kill -TERM "$pid"
wait "$pid" || true
echo "PASS: --svg-pen lies on the picture drawn, under the rules of every output"
