#!/usr/bin/env bash
# The example scripts of examples/, named as scripts, run headless to their last line,
# draw what they were written to draw and leave the prompt row clean, and the README's
# picture is the tour exactly as the program draws it.
set -euo pipefail
APP=$1
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
LIB=$ROOT/tests/e2e/lib
source "$(dirname "$0")/lib/work.bash"

shopt -s nullglob
examples=("$ROOT"/examples/*.pwk)
[ ${#examples[@]} -ge 4 ] || fail "expected at least four examples, found ${#examples[@]}"

# Opened in the window, an example must leave its drawing on the screen for the user to
# go on with: no line is a prompt word ("exit" would close the window at once, "help"
# would cover the picture). No line may be longer than the 70 characters that fit after
# the prompt on its row: the 71st would end in column 80, and the line end would then
# paint over the frame's top-left corner on the row below.
for script in "${examples[@]}"; do
  name=$(basename "$script")
  python3 - "$script" <<'PY' || fail "$name: lines (see above)"
import re, sys
data = open(sys.argv[1], "rb").read()
for number, line in enumerate(re.split(rb"\r\n|\r|\n", data), 1):
    if line in (b"exit", b"EXIT", b"help", b"HELP"):
        sys.exit(f"line {number} is the prompt word {line.decode()}")
    if len(line) > 70:
        sys.exit(f"line {number}: {len(line)} characters")
PY
done

# Each runs to its last line (status 0) with nothing on standard error: no drawing line
# is rejected, since a rejected line would end the run with status 255. The output goes
# to the null device, which counts as the console, so the text is painted as on the
# screen.
for script in "${examples[@]}"; do
  name=$(basename "$script" .pwk)
  status=0
  "$APP" --headless --snapshot "$WORK/$name.png" "$script" </dev/null >/dev/null \
    2>"$WORK/$name.err" || status=$?
  [ "$status" = 0 ] || fail "$name: exit status $status ($(cat "$WORK/$name.err"))"
  [ ! -s "$WORK/$name.err" ] || fail "$name: standard error: $(cat "$WORK/$name.err")"
done

# Each ends with a line of blanks, so the prompt row holds only the last prompt and its
# caret: before each prompt only cells 1 to 24 of the row are blanked, and a longer line
# would leave its end standing there. Row 5 is pixel rows 56-69; "Command> " and the
# caret fill columns 1 to 10 (pixels 0-79), and every pixel after them is black.
for script in "${examples[@]}"; do
  name=$(basename "$script" .pwk)
  python3 - "$LIB" "$WORK/$name.png" <<'PY' || fail "$name: leftovers on the prompt row"
import sys
sys.path.insert(0, sys.argv[1])
import picture
palette, rows = picture.read_snapshot(sys.argv[2])
lit = [x for y in range(56, 70) for x in range(80, 640) if palette[rows[y][x]] != 0]
if lit:
    sys.exit(f"{len(lit)} pixels lit on the prompt row after the caret, from x = {min(lit)}")
PY
done

# Pixels each script was written to paint, read off its commands (colours by the
# palette: 0 #000000, 1 #0000AA, 2 #00AA00, 3 #00AAAA, 4 #AA0000, 5 #AA00AA, 6 #AA5500,
# 7 #AAAAAA, 8 #555555, 9 #5555FF, 10 #55FF55, 11 #55FFFF, 12 #FF5555, 13 #FF55FF,
# 14 #FFFF55, 15 #FFFFFF).
check() {
  local name=$1 points=$2 want=$3 got
  got=$(python3 "$LIB/picture.py" snap "$WORK/$name.png" $points)
  [ "$got" = "$want" ] || fail "$name: pixels $points: got '$got', expected '$want'"
}

# palette: a white grid of 8 x 2 cells 72 pixels wide, each filled with P k,15 from its
# centre, colours 0 to 7 on the top row and 8 to 15 below; the grid lines stay white.
check palette "68,155 140,155 212,155 284,155 356,155 428,155 500,155 572,155" \
  "000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA"
check palette "68,245 140,245 212,245 284,245 356,245 428,245 500,245 572,245" \
  "555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF"
check palette "32,150 104,150 320,110 320,200 320,290 20,150" "FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF 000000"

# house: walls filled grey (7) inside the white outline, the roof red (4), the chimney
# light red (12), the door brown (6), the windows light cyan (11); outside stays black.
check house "270,290 320,200 356,190 320,280 286,252 354,252 260,300 200,200" \
  "AAAAAA AA0000 FF5555 AA5500 55FFFF 55FFFF FFFFFF 000000"

# star: the big star's centre pentagon light red (12) inside its yellow (14) points; the
# four small stars' centres filled 9, 4, 2 and 5; the corners of the area stay black.
check star "320,215 320,152 402,195 371,266 269,266 238,195" \
  "FF5555 FFFF55 FFFF55 FFFF55 FFFF55 FFFF55"
check star "92,140 548,140 92,290 550,290 10,80 630,340" \
  "5555FF AA0000 00AA00 AA00AA 000000 000000"

# tour: the sky (1) above the horizon at y 262 and the ground (2) below it, the house's
# walls (7), roof (4), door (6) and window (11), the tree's trunk (6) and crown (10), the
# sun (14), the kite (12) and the frame (5) around the drawing area.
check tour "320,100 320,262 320,330 110,290 160,235 160,285 118,262" \
  "0000AA 00AA00 00AA00 AAAAAA AA0000 AA5500 55FFFF"
check tour "290,270 290,220 540,120 395,118 1,70 639,349" \
  "AA5500 55FF55 FFFF55 FF5555 AA00AA AA00AA"

# The README's picture is the tour as this build draws it: every pixel of docs/tour.png
# equals the fresh snapshot. After a change that alters the drawing, render it again with
#   build/plotwhisk --headless --snapshot docs/tour.png examples/tour.pwk > /dev/null
# (standard output on /dev/null, which counts as the screen, paints the prompts as a terminal
# does; a file or a pipe would take them instead)
python3 - "$LIB" "$ROOT/docs/tour.png" "$WORK/tour.png" <<'PY' ||
import sys
sys.path.insert(0, sys.argv[1])
import picture
old, new = picture.read_snapshot(sys.argv[2]), picture.read_snapshot(sys.argv[3])
old_rgb = [[old[0][i] for i in row] for row in old[1]]
new_rgb = [[new[0][i] for i in row] for row in new[1]]
if old_rgb != new_rgb:
    sys.exit("docs/tour.png is not the picture that examples/tour.pwk draws now")
PY
  fail "docs/tour.png is stale"
echo "PASS: examples"
