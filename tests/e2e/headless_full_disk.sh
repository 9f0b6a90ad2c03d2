#!/usr/bin/env bash
# A full disk: standard output to a file on a 64 KiB file system (a tmpfs mounted in a
# mount namespace of this test alone). The transcript is cut short: said once with the
# reason, the drawing goes on, status 3. The same for a --trace file there: said once, no
# file and no temporary file left. Needs root (or the right to make a namespace); without
# it the test reports "skipped".
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"

mkdir "$WORK/small"
if ! unshare -m true 2>/dev/null; then
  echo "SKIP: cannot make a mount namespace for a small file system (needs root)"
  exit 77
fi
{ printf 'U10\r\n%.0s' $(seq 10000); printf 'C2 BM300,200 R40 D40 L40 U40\r\nexit\r\n'; } >"$WORK/in"
"$APP" --headless --snapshot "$WORK/reference.png" <"$WORK/in" >"$WORK/reference.out"

STATUS=0
unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs "$1" || exit 77
  "$2" --headless --snapshot "$3" <"$4" >"$1/out" 2>"$5"; status=$?
  stat -c %s "$1/out" >"$6"; exit $status' sh \
  "$WORK/small" "$APP" "$WORK/full.png" "$WORK/in" "$WORK/err" "$WORK/size" || STATUS=$?
[ "$STATUS" != 77 ] || { echo "SKIP: cannot mount a tmpfs here"; exit 77; }
ERR=$(cat "$WORK/err")
expect_status 3 "full disk"
[ "$ERR" = "plotwhisk: standard output cut short: No space left on device; the drawing goes on, the rest of its output is dropped" ] ||
  fail "full disk: stderr '$ERR'"
size=$(cat "$WORK/size")
[ "$size" -gt 0 ] && [ "$size" -le 65536 ] || fail "full disk: $size bytes written"
cmp -s "$WORK/full.png" "$WORK/reference.png" || fail "full disk: the drawing stopped"

# The trace of 10,000 lines takes some 3 MB: it cannot be written there.
STATUS=0
unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs "$1" || exit 77
  "$2" --headless --snapshot "$3" --trace "$1/trace.jsonl" <"$4" >"$3.out" 2>"$5"; status=$?
  ls -A "$1" >"$6"; exit $status' sh \
  "$WORK/small" "$APP" "$WORK/traced.png" "$WORK/in" "$WORK/err" "$WORK/left" || STATUS=$?
ERR=$(cat "$WORK/err")
expect_status 3 "full disk under the trace"
[ "$ERR" = "plotwhisk: trace not written: cannot write $WORK/small/trace.jsonl: No space left on device" ] ||
  fail "full disk under the trace: stderr '$ERR'"
[ -z "$(cat "$WORK/left")" ] || fail "full disk under the trace: files left: $(cat "$WORK/left")"
cmp -s "$WORK/traced.png" "$WORK/reference.png" || fail "full disk under the trace: the drawing stopped"
echo "PASS: a full disk is said, with status 3"
