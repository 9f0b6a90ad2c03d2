#!/usr/bin/env bash
# --link SCRIPT prints the page's address of a script and runs nothing: the page's address
# (--link-base, or the one the README serves locally) and "#z=", then the script's bytes
# compressed with raw deflate at zlib's level 6 (what a browser's
# CompressionStream('deflate-raw') writes) in base64url without padding. Python's zlib
# inflates it back to the file's bytes, and its own deflate gives the same data.
set -euo pipefail
APP=$1
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/lib/work.bash"
cd "$WORK"

# check_link LINK FILE BASE: LINK is BASE#z= and the data of FILE's bytes.
check_link() {
  python3 - "$1" "$2" "$3" <<'PY' || fail "the link of $2 ($1)"
import base64, sys, zlib
link, path, base = sys.argv[1], sys.argv[2], sys.argv[3]
data = open(path, "rb").read()
assert link.startswith(base + "#z="), "the base"
encoded = link[len(base) + 3:]
assert "=" not in encoded, "no padding"
packed = base64.urlsafe_b64decode(encoded + "=" * (-len(encoded) % 4))
assert zlib.decompress(packed, -15) == data, "inflated"
deflater = zlib.compressobj(6, zlib.DEFLATED, -15, 8, zlib.Z_DEFAULT_STRATEGY)
assert packed == deflater.compress(data) + deflater.flush(), "the same deflate"
PY
}

link=$("$APP" --link "$ROOT/examples/tour.pwk")
check_link "$link" "$ROOT/examples/tour.pwk" "http://127.0.0.1:8000/"
# The script's part is at most a third of what encodeURIComponent writes of the same bytes
# for a #script= address (2,078 characters: it escapes each blank, comma, CR and LF as
# three).
python3 - "$link" "$ROOT/examples/tour.pwk" <<'PY' || fail "the tour's link is too long"
import sys, urllib.parse
link, text = sys.argv[1], open(sys.argv[2], "rb").read()
old = urllib.parse.quote(text, safe="-_.!~*'()")
assert len(old) == 2078, len(old)
new = link.split("#z=", 1)[1]
assert 3 * len(new) <= len(old), (len(new), len(old))
PY
link=$("$APP" --link=house.pwk --link-base https://example.org/draw/ 2>&1) && fail "a missing file: $link"
cp "$ROOT/examples/house.pwk" .
link=$("$APP" --link-base=https://example.org/draw/ --link house.pwk)
check_link "$link" house.pwk "https://example.org/draw/"

# A PNG gives the script it holds: the same link as a file of the same bytes (a record's
# LF ends).
printf 'C14 R40\nTA120 R40\nTA240 R40\n' >triangle.pwk
"$APP" --headless --snapshot triangle.png triangle.pwk >/dev/null
[ "$("$APP" --link triangle.png)" = "$("$APP" --link triangle.pwk)" ] ||
  fail "the PNG's link is not its script's"
# Standard input, named "-"; bytes of 128 to 255 are carried as they are.
printf 'C2 R10 \202\n' >accent.pwk
link=$("$APP" --link - <accent.pwk)
check_link "$link" accent.pwk "http://127.0.0.1:8000/"

# refused MESSAGE ARGS...: status 2, nothing on standard output, one line on standard error.
refused() {
  local message=$1
  shift
  local status=0
  "$APP" "$@" >out 2>err || status=$?
  [ "$status" = 2 ] || fail "$*: exit status $status, expected 2"
  [ ! -s out ] || fail "$*: printed $(cat out)"
  [ "$(cat err)" = "plotwhisk: $message" ] || fail "$*: stderr '$(cat err)'"
}
printf 'C2\nR1\001\n' >control.pwk
refused "control.pwk:2:3: byte 1 (0x01) cannot be typed at the prompt" --link control.pwk
refused "missing.pwk: No such file or directory" --link missing.pwk
cp "$ROOT/docs/tour.png" plain.png
refused "plain.png: the PNG holds no script (no \"Plotwhisk script\" text: only a picture saved by Save PNG or plotwhisk --snapshot holds one)" --link plain.png
usage=$("$APP" --bogus 2>&1 | sed 's/.*; usage: /usage: /') || true
refused "--link prints the script's link and runs nothing: it takes only --link-base; $usage" --link house.pwk --headless
refused "--link prints the script's link and runs nothing: it takes only --link-base; $usage" --link house.pwk --snapshot s.png
refused "--link prints the script's link and runs nothing: it takes only --link-base; $usage" --link house.pwk triangle.pwk
refused "--link-base is for --link; $usage" --link-base https://example.org/ house.pwk
refused "--link-base 'https://example.org/#x' is not a page's address: it holds a blank, a control character or '#'; $usage" --link house.pwk --link-base 'https://example.org/#x'
refused "--link needs a script; $usage" --link

# Standard output that cannot be written: said, status 3.
STATUS=0
ERR=$("$APP" --link house.pwk 2>&1 >/dev/full) || STATUS=$?
expect_status 3 "--link to a full device"
[ "$ERR" = "plotwhisk: cannot write the link to standard output: No space left on device" ] ||
  fail "--link to a full device: '$ERR'"
echo "PASS: --link prints the page's compressed address of a script"
