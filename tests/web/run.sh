#!/usr/bin/env bash
# The web page's tests: builds the page (the `web` presets), installs puppeteer-core from
# package-lock.json, serves build-web/ on 127.0.0.1 and drives Debian's Chromium over it.
# SUITE is `page` (the program in the page: page_test.mjs), `editor` (the editor and its
# language: language_test.mjs, then editor_test.mjs), `share` (links, the embed, PNG scripts,
# SVG and offline use: share_test.mjs), `steps` (stepping through a run and the pixel finder:
# step_test.mjs) or all of them, the default.
# Usage: tests/web/run.sh NATIVE_PLOTWHISK [SUITE]
# Exit status 77 (ctest's "skipped") when emscripten, Chromium or Node is missing; with
# CI=true that is a failure instead.
set -euo pipefail

native=$(realpath "$1")
suite=${2:-all}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

missing=""
for tool in emcc /usr/bin/chromium node npm python3; do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "web tests: missing$missing (tools/install-deps.sh installs them)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

cd "$source_dir"
cmake --preset web >/dev/null
cmake --build --preset web -j8 >/dev/null
node build-web/web_memchr_test.js
node build-web/web_memcmp_test.js

cd "$here"
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/plotwhisk-web.XXXXXX")
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$source_dir/build-web" \
  >"$scratch/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" \
    2>/dev/null && break
  sleep 0.1
done

status=0
if [ "$suite" = all ] || [ "$suite" = editor ]; then
  mkdir -p "$scratch/language"
  node language_test.mjs "$native" "$source_dir/build-web/gen/page_tables.js" "$scratch/language" || status=1
  node editor_test.mjs "http://127.0.0.1:$port/" "$native" "$scratch" || status=1
fi
if [ "$suite" = all ] || [ "$suite" = page ]; then
  node page_test.mjs "http://127.0.0.1:$port/" "$native" "$scratch" || status=1
  node link_test.mjs "$native" "$scratch" || status=1
fi
if [ "$suite" = all ] || [ "$suite" = share ]; then
  node share_test.mjs "http://127.0.0.1:$port/" "$native" "$scratch" || status=1
fi
if [ "$suite" = all ] || [ "$suite" = steps ]; then
  node step_test.mjs "http://127.0.0.1:$port/" "$native" "$scratch" || status=1
fi
exit $status
