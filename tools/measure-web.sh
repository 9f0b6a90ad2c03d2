#!/usr/bin/env bash
# The web page beside the native program on the same work, as a ratio from one run:
#  1. a whole-viewport fill repeated (3,000 lines, each filling the 637x278 viewport with
#     the other of two colours, so every fill repaints it all);
#  2. the batch script with fills and scales, 10,000 lines.
# Both as scripts ending with "exit", typed at the prompt (see tests/web/measure_page.mjs).
# Then the editor's change-to-picture time, for the batch script of 1,000 and of 10,000
# lines: a key typed in the editor runs the whole text afresh (tests/web/measure_editor.mjs);
# and keys typed at the end of a pasted text of 420,000 lines (5 MB): each key to the frame
# that shows it in the editor. Then the page's load to the first picture of a link
# (tests/web/measure_load.mjs), beside another build of the page when --before DIR names
# its folder (such as build-web/ of an older checkout), and the page's size, gzipped.
# Usage: tools/measure-web.sh [--before DIR] [NATIVE_PROGRAM]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
before=""
if [ "${1:-}" = --before ]; then
  before=$(realpath "$2")
  shift 2
fi
APP=$(measured_program "${1:-}")
GEN="$(dirname "$APP")/plotwhisk_batch_script"
WORK=$(mktemp -d)
server=""
before_server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; [ -n "$before_server" ] && kill "$before_server" 2>/dev/null; rm -rf "$WORK"' EXIT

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

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web >/dev/null 2>&1 &
server=$!
sleep 0.5
echo "== the web page beside the native program"
node tests/web/measure_page.mjs "http://127.0.0.1:$port/" "$APP" "$WORK/fills.pwk" "$WORK/batch-10000.pwk"
echo "== the editor: a change, then the picture of the whole text run afresh"
node tests/web/measure_editor.mjs "http://127.0.0.1:$port/" "$WORK/batch-1000.pwk" "$WORK/batch-10000.pwk"
echo "== the editor with a text of megabytes: each key to the frame that shows it"
node tests/web/measure_editor.mjs "http://127.0.0.1:$port/" --long=420000
echo "== the page's load: to the first picture of a link (examples/house.pwk), and to its editor"
sites=("http://127.0.0.1:$port/")
if [ -n "$before" ]; then
  before_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$before_port" --bind 127.0.0.1 --directory "$before" >/dev/null 2>&1 &
  before_server=$!
  sleep 0.5
  sites=("http://127.0.0.1:$before_port/" "${sites[@]}")
  echo "  (first: $before)"
fi
node tests/web/measure_load.mjs examples/house.pwk "${sites[@]}"
echo "== the page's size, gzipped (gzip -9), the files a site publishes"
total=0
for file in index.html page.css page.js editor.js plotwhisk.js plotwhisk.wasm; do
  size=$(gzip -9c "build-web/$file" | wc -c)
  total=$((total + size))
  printf '  %-15s %7d bytes (%d unpacked)\n' "$file" "$size" "$(wc -c <"build-web/$file")"
done
printf '  %-15s %7d bytes (the budget: 260 KB, 266,240 bytes)\n' "all" "$total"
