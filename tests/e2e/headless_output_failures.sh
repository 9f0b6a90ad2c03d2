#!/usr/bin/env bash
# Standard streams that fail never look like success. Output that cannot be written (the
# file-size limit here; a full disk in headless_full_disk.sh) is said once on standard
# error with the reason, the drawing goes on (the snapshot is whole), and a run that would
# end with 0 ends with 3. A reader that goes away is the user's choice: nothing is said
# and the status stays. Standard input that cannot be read is said, and ends the input.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"

CUT_SHORT='the drawing goes on, the rest of its output is dropped'

# 10,000 lines of 14 bytes each ("Command> U10" CR LF) and the drawing of a box; its
# transcript and picture with output to a file are the reference.
{ printf 'U10\r\n%.0s' $(seq 10000); printf 'C2 BM300,200 R40 D40 L40 U40\r\nexit\r\n'; } >"$WORK/in"
"$APP" --headless --snapshot "$WORK/reference.png" <"$WORK/in" >"$WORK/reference.out"
[ "$(stat -c %s "$WORK/reference.out")" -gt 200000 ] || fail "the reference transcript is too short"

# The file-size limit of 100 blocks of 1024 bytes: the file holds the first 102,400 bytes
# of the transcript, one line on stderr names the reason, the picture is whole, status 3.
# (stderr is a pipe, which the limit does not touch; the PNG is far below the limit.)
STATUS=0
ERR=$(ulimit -f 100 && exec "$APP" --headless --snapshot "$WORK/limited.png" <"$WORK/in" \
  2>&1 >"$WORK/limited.out") || STATUS=$?
expect_status 3 "file-size limit"
[ "$ERR" = "plotwhisk: standard output cut short: File too large; $CUT_SHORT" ] ||
  fail "file-size limit: stderr '$ERR'"
[ "$(stat -c %s "$WORK/limited.out")" = 102400 ] ||
  fail "file-size limit: $(stat -c %s "$WORK/limited.out") bytes written, expected 102400"
cmp -s "$WORK/limited.out" <(head -c 102400 "$WORK/reference.out") ||
  fail "file-size limit: the bytes written are not the transcript's first ones"
cmp -s "$WORK/limited.png" "$WORK/reference.png" || fail "file-size limit: the drawing stopped"

# A run that ends with an error keeps its status 255 (the input ends without "exit").
head -n 10000 "$WORK/in" >"$WORK/no-exit"
STATUS=0
ERR=$(ulimit -f 100 && exec "$APP" --headless <"$WORK/no-exit" 2>&1 >"$WORK/limited.out") ||
  STATUS=$?
expect_status 255 "file-size limit, then the end of the input"
[ "$ERR" = "plotwhisk: standard output cut short: File too large; $CUT_SHORT" ] ||
  fail "file-size limit, then the end of the input: stderr '$ERR'"

# Nothing can be written at all, and the snapshot fails too: both are said, status 3.
STATUS=0
ERR=$(ulimit -f 0 && exec "$APP" --headless --snapshot "$WORK/none.png" <"$WORK/in" \
  2>&1 >"$WORK/none.out") || STATUS=$?
expect_status 3 "file-size limit 0 with a snapshot"
[ "$ERR" = "plotwhisk: standard output cut short: File too large; $CUT_SHORT
plotwhisk: snapshot not written: cannot write $WORK/none.png: File too large" ] ||
  fail "file-size limit 0: stderr '$ERR'"
[ ! -s "$WORK/none.out" ] || fail "file-size limit 0: bytes were written"

# A reader that goes away after 10 bytes: nothing on stderr, status 0, the picture whole.
set +o pipefail
"$APP" --headless --snapshot "$WORK/pipe.png" <"$WORK/in" 2>"$WORK/err" | head -c 10 >/dev/null
STATUS=${PIPESTATUS[0]}
set -o pipefail
ERR=$(cat "$WORK/err")
expect_status 0 "reader gone"
[ -z "$ERR" ] || fail "reader gone: stderr '$ERR'"
cmp -s "$WORK/pipe.png" "$WORK/reference.png" || fail "reader gone: the drawing stopped"

# Standard input open for writing only: the first read fails (EBADF). That is said, and
# the input ends there: error 62 on standard output, status 255.
: >"$WORK/write-only"
STATUS=0
"$APP" --headless 0>"$WORK/write-only" >"$WORK/out" 2>"$WORK/err" || STATUS=$?
ERR=$(cat "$WORK/err")
expect_status 255 "unreadable standard input"
[ "$ERR" = "plotwhisk: cannot read standard input: Bad file descriptor; it ends there" ] ||
  fail "unreadable standard input: stderr '$ERR'"
grep -q "^Input past end of file in module" "$WORK/out" ||
  fail "unreadable standard input: no end-of-input report: $(cat -v "$WORK/out")"
echo "PASS: failed output and input are said, with the status they call for"
