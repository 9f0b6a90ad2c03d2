#!/usr/bin/env bash
# The web page beside the native program on the same work, as a ratio from one run:
#  1. a whole-viewport fill repeated (3,000 lines, each filling the 637x278 viewport with
#     the other of two colours, so every fill repaints it all);
#  2. the batch script with fills and scales, 10,000 lines.
# Both as scripts ending with "exit", opened on the page and typed at the prompt, and their
# Save GIF beside --headless --gif (see tests/web/measure_page.mjs). With BEFORE_PAGE_DIR,
# a folder of another build of the page (such as build-web/ of a checkout of main), that
# page is measured in the same run, in turns with this one.
# Then the editor's change-to-picture time, for the batch script of 1,000 and of 10,000
# lines: a key typed in the editor runs the whole text afresh (tests/web/measure_editor.mjs);
# and keys typed at the end of a pasted text of 420,000 lines (5 MB): each key to the frame
# that shows it in the editor. Then the page's load to the first picture of a link
# (tests/web/measure_load.mjs), beside the page of BEFORE_PAGE_DIR when it is given, and the
# page's size, gzipped. Then stepping through a drawing (tests/web/measure_steps.mjs): the
# batch script of 10,000 lines, and a drawing of 300,000 short lines with a fill every 50th:
# the time to make its steps, a step to its frame, and the page's memory.
# Usage: tools/measure-web.sh [NATIVE_PROGRAM [BEFORE_PAGE_DIR]]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
BEFORE=${2:+$(cd "$2" && pwd)}
GEN="$(dirname "$APP")/plotwhisk_batch_script"
WORK=$(mktemp -d)
servers=()
trap 'for s in "${servers[@]}"; do kill "$s" 2>/dev/null; done; rm -rf "$WORK"' EXIT

cd "$MEASURE_ROOT"
cmake --preset web >/dev/null
cmake --build --preset web -j3 >/dev/null
(cd tests/web && { [ -d node_modules/puppeteer-core ] ||
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null; })

python3 - "$WORK/fills.pwk" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    for k in range(3000):
        f.write(b"BM320,200 P%d,5\r\n" % (1 + k % 2))  # the frame (colour 5) bounds the fill
    f.write(b"exit\r\n")
PY
"$GEN" 10000 >"$WORK/batch-10000.pwk"
"$GEN" 1000 >"$WORK/batch-1000.pwk"

python3 - "$WORK/lines-300000.pwk" <<'PY'
import random, sys
random.seed(25)
with open(sys.argv[1], "wb") as f:
    for k in range(300000):
        x, y, n = random.randrange(2, 639), random.randrange(71, 349), random.randrange(1, 40)
        if k % 50 == 49:
            f.write(b"BM%d,%d P%d,%d\n" % (x, y, k % 16, (k + 5) % 16))
        else:
            f.write(b"C%dBM%d,%dR%dD%dL%d\n" % (k % 16, x, y, n, n, n))
PY

# Serves a folder on a free port of 127.0.0.1; sets `port`.
serve() {
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$1" >/dev/null 2>&1 &
  servers+=($!)
}
before_page=()
before_site=()
if [ -n "$BEFORE" ]; then
  serve "$BEFORE"
  before_page=(--before="http://127.0.0.1:$port/")
  before_site=("http://127.0.0.1:$port/")
fi
serve build-web
sleep 0.5
echo "== the web page beside the native program"
node tests/web/measure_page.mjs "http://127.0.0.1:$port/" "$APP" "${before_page[@]}" \
  "$WORK/fills.pwk" "$WORK/batch-10000.pwk"
echo "== the editor: a change, then the picture of the whole text run afresh"
node tests/web/measure_editor.mjs "http://127.0.0.1:$port/" "$WORK/batch-1000.pwk" "$WORK/batch-10000.pwk"
echo "== the editor with a text of megabytes: each key to the frame that shows it"
node tests/web/measure_editor.mjs "http://127.0.0.1:$port/" --long=420000
echo "== stepping through a drawing: its steps made, a step to its frame, the page's memory"
node tests/web/measure_steps.mjs "http://127.0.0.1:$port/" "$WORK/batch-10000.pwk" "$WORK/lines-300000.pwk"
echo "== the page's load: to the first picture of a link (examples/house.pwk), and to its editor"
[ -n "$BEFORE" ] && echo "  (first: $BEFORE)"
node tests/web/measure_load.mjs examples/house.pwk "${before_site[@]}" "http://127.0.0.1:$port/"
echo "== the page's size, gzipped (gzip -9), the files a site publishes"
total=0
for file in index.html page.css page.js editor.js plotwhisk.js plotwhisk.wasm sw.js manifest.webmanifest icon-192.png; do
  size=$(gzip -9c "build-web/$file" | wc -c)
  total=$((total + size))
  printf '  %-15s %7d bytes (%d unpacked)\n' "$file" "$size" "$(wc -c <"build-web/$file")"
done
printf '  %-15s %7d bytes (the budget: 260 KB)\n' "all" "$total"
embed=0
for file in embed.html embed.js; do embed=$((embed + $(gzip -9c "build-web/$file" | wc -c))); done
printf '  %-15s %7d bytes (embed.html and embed.js, with plotwhisk.js and .wasm above)\n' "the embed" "$embed"
