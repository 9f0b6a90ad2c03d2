#!/usr/bin/env bash
# The sizes of what a drawing is shared and kept as: the page's address of the tour in its
# two forms (#script= as the page writes it, and as encodeURIComponent writes it; #z= as
# --link prints it), and the tour's and a full-screen fill's PNG (with its script) and
# SVG, drawn with the text painted (standard output on the null device) and with standard
# output redirected (the drawing alone).
# Usage: tools/measure-share.sh [PROGRAM]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
make_work_dir
ROOT=$(cd "$(dirname "$0")/.." && pwd)

tour=$ROOT/examples/tour.pwk
python3 - "$tour" "$("$APP" --link "$tour")" <<'PY'
import sys, urllib.parse
text, link = open(sys.argv[1], "rb").read(), sys.argv[2]
page = urllib.parse.quote(text, safe="-._~!$&'()*+,;=:@/?")
component = urllib.parse.quote(text, safe="-_.!~*'()")
z = link.split("#z=", 1)[1]
print(f"tour ({len(text)} bytes): #script= {len(page)} characters as the page writes it, "
      f"{len(component)} by encodeURIComponent; #z= {len(z)} "
      f"({100 * len(z) / len(component):.0f}% and {100 * len(z) / len(page):.0f}% of them)")
PY
printf 'P1,15\n' >"$WORK/fill.pwk"
for script in "$tour" "$WORK/fill.pwk"; do
  name=$(basename "$script" .pwk)
  "$APP" --headless --snapshot "$WORK/a.png" --svg "$WORK/a.svg" "$script" >/dev/null
  "$APP" --headless --snapshot "$WORK/b.png" --svg "$WORK/b.svg" "$script" >"$WORK/out"
  echo "$name: text painted: PNG $(stat -c %s "$WORK/a.png") bytes, SVG $(stat -c %s "$WORK/a.svg");" \
    "drawing alone: PNG $(stat -c %s "$WORK/b.png"), SVG $(stat -c %s "$WORK/b.svg")"
done
