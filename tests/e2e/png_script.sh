#!/usr/bin/env bash
# A snapshot holds the lines that its run returned (its record), in a compressed iTXt chunk
# "Plotwhisk script", before the picture's data; the pixels are those of the screen. Named
# as a script (or watched), such a PNG draws the same picture again, its script under the
# checks of a script file. A PNG without the chunk is refused with a clear message.
set -euo pipefail
APP=$1
LIB=$(cd "$(dirname "$0")/lib" && pwd)
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/lib/work.bash"
cd "$WORK"
chunks() { python3 "$LIB/png_chunks.py" "$@"; }
same() { python3 "$LIB/same_picture.py" "$1" "$2" || fail "$3: $1 and $2 differ"; }
# refused FILE MESSAGE ARGS...: status 2 before anything starts, the one line on stderr.
refused() {
  local message=$1
  shift
  local status=0 err
  err=$("$APP" --headless "$@" 2>&1 >/dev/null) || status=$?
  [ "$status" = 2 ] || fail "$*: exit status $status, expected 2 ($err)"
  [ "$err" = "plotwhisk: $message" ] || fail "$*: stderr '$err', expected 'plotwhisk: $message'"
}

# The tour, reopened from its PNG: the same picture, and the same script inside.
"$APP" --headless --snapshot tour.png "$ROOT/examples/tour.pwk" >/dev/null
[ "$(chunks kinds tour.png)" = "IHDR PLTE iTXt IDAT IEND" ] ||
  fail "tour.png: chunks $(chunks kinds tour.png)"
chunks script tour.png >tour.script
# (the tour's file has CR LF ends; a record has LF ends)
tr -d '\r' <"$ROOT/examples/tour.pwk" | cmp -s tour.script - || fail "tour.png does not hold the tour's lines"
"$APP" --headless --snapshot again.png tour.png >/dev/null
same tour.png again.png "reopened tour"
chunks script again.png | cmp -s - tour.script || fail "again.png holds another script"
# Its pixels are the screen's: the tour's picture in the README (docs/tour.png), which
# was written without a script.
same tour.png "$ROOT/docs/tour.png" "the tour's snapshot against docs/tour.png"

# The record of a redirected input: lines end at CR there, and the PNG holds them with LF
# ends, "exit" included (it ends the reopened run as it ended this one, on the same screen).
printf 'C14 R40\r\nTA120 R40\r\n\r\nexit\r\n' | "$APP" --headless --snapshot piped.png >/dev/null
chunks script piped.png | cmp -s - <(printf 'C14 R40\nTA120 R40\n\nexit\n') ||
  fail "piped.png holds $(chunks script piped.png | od -An -c)"
"$APP" --headless --snapshot piped-again.png piped.png >/dev/null
same piped.png piped-again.png "the reopened record of a redirected input"

# A character of 128 to 255 is its code-page byte in the script, UTF-8 in the chunk: the é
# (byte 0x82) of a rejected line comes back as that byte and is rejected at the same place.
printf 'C2 R10\nR5 \202\n' >accent.pwk
STATUS=0
"$APP" --headless --snapshot accent.png accent.pwk >/dev/null 2>&1 || STATUS=$?
expect_status 255 "a line with é"
[ "$(chunks script accent.png)" = "$(printf 'C2 R10\nR5 \303\251\n')" ] ||
  fail "accent.png holds $(chunks script accent.png | od -An -tx1)"
STATUS=0
ERR=$("$APP" --headless --snapshot accent-again.png accent.png 2>&1 >/dev/null) || STATUS=$?
expect_status 255 "accent.png reopened"
[ "$ERR" = "plotwhisk: accent.png:2:4: Illegal function call" ] || fail "accent.png: '$ERR'"
same accent.png accent-again.png "the reopened é"

# Standard input may be such a PNG too, named "-".
"$APP" --headless --snapshot from-stdin.png - <tour.png >/dev/null
same tour.png from-stdin.png "the tour's PNG read from standard input"

# Refused before anything starts: a PNG without the chunk, one cut short inside it, and
# scripts inside that a script file could not hold.
cp "$ROOT/docs/tour.png" plain.png
refused "plain.png: the PNG holds no script (no \"Plotwhisk script\" text: only a picture saved by Save PNG or plotwhisk --snapshot holds one)" plain.png
head -c 80 tour.png >cut.png
refused "cut.png: cannot read the PNG: the file ends inside the picture" cut.png
chunks with-script plain.png control.png 'C2 R10\n\x01'
refused "control.png:2:1: byte 1 (0x01) cannot be typed at the prompt" control.png
chunks with-script plain.png euro.png 'C2 R\xe2\x82\xac'
refused "euro.png:1:5: character U+20AC is not in code page 437" euro.png
chunks with-script plain.png broken.png 'C2 R\xc3'
refused "broken.png:1:5: the text is not well-formed UTF-8" broken.png
# A snapshot may not replace the PNG it reads, as it may not replace any script.
refused "--snapshot ./tour.png names the script tour.png, which it would overwrite" \
  --snapshot ./tour.png tour.png
# Nor may a record, which may replace a script that it continues, replace a picture with
# text; recorded to another file, the PNG's script becomes a script file.
refused "--record tour.png names the picture ./tour.png, which it would replace with text; record to another file" \
  --record tour.png ./tour.png
"$APP" --headless --record tour-again.pwk tour.png >/dev/null
cmp -s tour-again.pwk tour.script || fail "the record of tour.png is not its script"

# --watch picture.png: its script is drawn, and drawn again when the picture is saved.
cp tour.png watched.png
"$APP" --headless --watch watched.png --snapshot watch-out.png >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do [ -s watch-out.png ] && break; sleep 0.05; done
same tour.png watch-out.png "--watch of a PNG"
cp accent.png watched.png.new && mv watched.png.new watched.png
for _ in $(seq 100); do
  python3 "$LIB/same_picture.py" accent.png watch-out.png >/dev/null 2>&1 && break
  sleep 0.05
done
same accent.png watch-out.png "--watch of a PNG saved again"
kill -TERM "$pid"
wait "$pid" || true
echo "PASS: a snapshot holds its script, and reopened draws the same picture"
