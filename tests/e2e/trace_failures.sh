#!/usr/bin/env bash
# Where the --trace file cannot be written. A path that cannot take it, or that names another
# file of the run, is refused before anything starts: status 2, one line on standard error,
# nothing written. A write that fails later (the file-size limit) is said once, the drawing
# goes on, and a run that would end with 0 ends with 3; nothing is left under the name (a
# file already there stays as it was) and no temporary file stays beside it. Nor does one
# stay when a signal ends a headless run, which keeps no trace, as it keeps no picture.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"
cd "$WORK"

printf 'C2 BM300,200 R40 D40 L40 U40\n' >box.pwk
mkdir dir
: >record.pwk
refused "dir: Is a directory" --trace dir box.pwk
refused "none/t.jsonl: No such file or directory" --trace none/t.jsonl box.pwk
refused "/dev/null: not a regular file" --trace /dev/null box.pwk
refused "--trace box.pwk names the script box.pwk, which it would overwrite" --trace box.pwk box.pwk
refused "--gif t.gif and --trace ./t.gif name the same file" --gif t.gif --trace ./t.gif box.pwk
refused "--record record.pwk and --trace dir/../record.pwk name the same file" \
  --record record.pwk --trace dir/../record.pwk box.pwk
refused "--watch and --trace cannot be used together (each save starts afresh); $("$APP" --help | head -1)" \
  --watch box.pwk --trace t.jsonl

# A trace written whole: a file already there is replaced and keeps its mode.
echo "an older trace" >big.jsonl
chmod 640 big.jsonl
"$APP" --headless --trace big.jsonl box.pwk >/dev/null
[ "$(stat -c %a big.jsonl)" = 640 ] || fail "mode $(stat -c %a big.jsonl), expected 640"
[ "$(grep -c '"kind":"command"' big.jsonl)" = 6 ] || fail "the box's six commands are not traced"
echo "an older trace" >big.jsonl

# The file-size limit of 20 blocks of 1024 bytes, far below the trace of 600 lines: said
# once, the drawing whole, status 3; the old file is as it was, and no temporary is left.
awk 'BEGIN { for (i = 0; i < 600; i++) printf "C%d BM%d,%d R30 D30 L30 U30\n", 1 + i % 15, 10 + (i % 20) * 31, 80 + int(i / 20) % 8 * 33 }' >many.pwk
"$APP" --headless --snapshot reference.png many.pwk >/dev/null
size_limited 20 trace --trace big.jsonl many.pwk reference.png
# A run that ends with an error keeps its status 255.
printf 'U10 Q\n' >>many.pwk
STATUS=0
(ulimit -f 20 && exec "$APP" --headless --trace big.jsonl many.pwk >/dev/null 2>&1) || STATUS=$?
[ "$STATUS" = 255 ] || fail "file-size limit and an error: exit status $STATUS, expected 255"

# A stop signal in the middle of a headless run ends it by the signal (128 + its number),
# and the temporary file with the trace so far goes with it: the old file stays. SIGINT is
# put back to its default first, since a shell starts background jobs with it ignored.
temporaries() { ls -A | grep '^\.plotwhisk' || true; }
stopped_mid_trace() {  # SIGNAL STATUS WHAT: the program runs in the background as $pid
  kill -"$1" "$pid"
  STATUS=0
  wait "$pid" || STATUS=$?
  [ "$STATUS" = "$2" ] || fail "$3: exit status $STATUS, expected $2"
  [ -z "$(temporaries)" ] || fail "$3 left a temporary file: $(temporaries)"
  [ "$(cat big.jsonl)" = "an older trace" ] || fail "$3: big.jsonl was touched"
}
mkfifo feed
for signal_status in TERM:143 INT:130 HUP:129; do
  signal=${signal_status%:*}
  env --default-signal=INT "$APP" --headless --trace big.jsonl <feed >out 2>&1 &
  pid=$!
  exec 3>feed
  printf 'C2 BM300,200 R40\r\n' >&3
  # The prompt after the line is written once the line has been drawn and traced.
  for _ in $(seq 100); do [ "$(grep -c 'Command>' out)" -ge 2 ] && break; sleep 0.05; done
  [ -n "$(temporaries)" ] || fail "SIG$signal: no temporary file while the run goes on"
  stopped_mid_trace "$signal" "${signal_status#*:}" "SIG$signal while reading standard input"
  exec 3>&-
done
# 100,000 lines take seconds to draw, the trace written as they come.
for i in $(seq 100000); do echo "C$((i % 15 + 1)) BM$((i % 600 + 10)),$((i % 300 + 20)) R20 D5"; done >long.pwk
"$APP" --headless --trace big.jsonl long.pwk >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do [ -n "$(temporaries)" ] && break; sleep 0.05; done
sleep 0.3
stopped_mid_trace TERM 143 "SIGTERM while drawing a script"
echo "PASS: a trace that cannot be written is refused or said, and leaves nothing half-written"
