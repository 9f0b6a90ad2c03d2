#!/usr/bin/env bash
# --headless --watch --snapshot: the snapshot is rewritten after every save of the file,
# whether written in place or replaced through a rename, and equals the snapshot of a plain
# run of the same text. A rejected line is named on stderr; a file that disappears is waited
# for and said once; text that cannot be typed, a directory and a pipe are said and nothing
# runs; SIGTERM ends the watch with the last run's status and leaves no temporary file.
# --watch with --record is refused.
set -euo pipefail
APP=$1
LIB=$(cd "$(dirname "$0")/lib" && pwd)
source "$(dirname "$0")/lib/work.bash"
cd "$WORK"
WATCH_PID=
trap '[ -n "$WATCH_PID" ] && kill -KILL "$WATCH_PID" 2>/dev/null; rm -rf "$WORK"' EXIT

# reference NAME TEXT: NAME.png, the snapshot of a plain headless run of TEXT (printf format).
reference() {
  printf "$2" >"$1.pwk"
  "$APP" --headless --snapshot "$1.png" "$1.pwk" >/dev/null 2>&1 || true
  [ -s "$1.png" ] || fail "no reference snapshot for $1"
}
# wait_picture NAME: out.png becomes the same as NAME.png within 5 s.
wait_picture() {
  for _ in $(seq 100); do
    [ -s out.png ] && python3 "$LIB/same_picture.py" out.png "$1.png" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "out.png did not become the picture of $1"
}
wait_stderr() { wait_line watch.err "$1"; }

reference first 'c2 u40 r40 d40 l40\n'
reference second 'c4 bm100,100 e30 f30\nc14 p14,4\n'
reference third 'S8 C15 BM100,200 R5 U5\n'
reference bad 'c2 u40\nR5 Q7\nr10\n'
reference fourth 'ta30 c5 e25 F25\n'

mkdir dir
cp first.pwk dir/drawing.pwk
"$APP" --headless --watch --snapshot out.png dir/drawing.pwk </dev/null >/dev/null 2>watch.err &
WATCH_PID=$!
wait_picture first

# Written in place.
cat second.pwk >dir/drawing.pwk
wait_picture second
# Replaced through a rename, as most editors save.
cp third.pwk dir/.drawing.tmp
mv dir/.drawing.tmp dir/drawing.pwk
wait_picture third

# A rejected line: named on stderr as a plain run names it; the picture is the plain run's.
cp bad.pwk dir/drawing.pwk
wait_stderr "plotwhisk: dir/drawing.pwk:2:4: Illegal function call"
wait_picture bad

# Gone: said once, and waited for; nothing is drawn meanwhile.
rm dir/drawing.pwk
wait_stderr "plotwhisk: dir/drawing.pwk: no such file; waiting for it to be saved"
touch dir/other.pwk
sleep 0.3
cp first.pwk dir/drawing.pwk
wait_picture first
[ "$(grep -c 'no such file' watch.err)" = 1 ] || fail "the missing file was said more than once"

# Text that cannot be typed: said with its place, nothing runs, out.png stays.
printf 'u10\001\n' >dir/drawing.pwk
wait_stderr "plotwhisk: dir/drawing.pwk:1:4: byte 1 (0x01) cannot be typed at the prompt"
python3 "$LIB/same_picture.py" out.png first.png || fail "refused text changed the picture"
# A file over the size limit is said by its size, without being read.
truncate -s $((1024 * 1024 * 1024 + 1)) dir/drawing.pwk
wait_stderr "plotwhisk: dir/drawing.pwk: the file is longer than 1073741824 bytes (1 GiB), the most a script may hold; waiting for it to be saved again"
# A directory, then a pipe: said, and the watch goes on.
rm dir/drawing.pwk
mkdir dir/drawing.pwk
wait_stderr "plotwhisk: dir/drawing.pwk: is a directory, not a script; waiting for it to be saved again"
rmdir dir/drawing.pwk
mkfifo dir/drawing.pwk
wait_stderr "plotwhisk: dir/drawing.pwk: is not a regular file (a pipe or a device may never end); waiting for it to be saved again"
rm dir/drawing.pwk
cp fourth.pwk dir/drawing.pwk
wait_picture fourth

# Saves in quick succession: whoever reads out.png meanwhile always finds a whole PNG
# (it ends with its IEND chunk), and the last save is what stays.
python3 - out.png <<'EOF' &
import sys, time
end = time.time() + 2
while time.time() < end:
    data = open(sys.argv[1], "rb").read()
    if not data.endswith(b"IEND\xaeB`\x82"):
        sys.exit("a torn out.png was read")
EOF
READER=$!
for i in $(seq 20); do
  if [ $((i % 2)) = 1 ]; then cat second.pwk >dir/drawing.pwk; else
    cp third.pwk dir/t.tmp && mv dir/t.tmp dir/drawing.pwk
  fi
  sleep 0.05
done
wait "$READER" || fail "a reader saw a half-written out.png"
wait_picture third

# A second watch that would write the same snapshot is refused while this one writes it,
# and the picture stays this one's.
STATUS=0
ERR=$(timeout 10 "$APP" --headless --watch --snapshot out.png fourth.pwk 2>&1 >/dev/null </dev/null) ||
  STATUS=$?
expect_status 2 "a second watch on the same snapshot"
[ "$ERR" = "plotwhisk: out.png: in use: another plotwhisk run is writing it" ] ||
  fail "a second watch on the same snapshot: '$ERR'"
python3 "$LIB/same_picture.py" out.png third.png || fail "the second watch changed the picture"

# A snapshot that cannot be written is said; the status follows the last run, so one that
# is written after it gives 0 again.
rm out.png
mkdir out.png
cat second.pwk >dir/drawing.pwk
wait_stderr "plotwhisk: snapshot not written: cannot write out.png: Is a directory"
rmdir out.png
cat fourth.pwk >dir/drawing.pwk
wait_picture fourth

# The file made a link to a device: said once, however often the device is written to.
ln -s dir/drawing.pwk dev.pwk
"$APP" --headless --watch dev.pwk </dev/null >/dev/null 2>dev.err &
DEV_PID=$!
sleep 0.3
ln -sfn /dev/null dev.pwk
wait_line dev.err "plotwhisk: dev.pwk: is not a regular file (a pipe or a device may never end); waiting for it to be saved again"
for _ in $(seq 5); do echo written >/dev/null; sleep 0.1; done
kill -TERM "$DEV_PID"
STATUS=0
wait "$DEV_PID" || STATUS=$?
ERR=$(cat dev.err)
expect_status 2 "a watch whose file became a device"
[ "$(grep -c 'not a regular file' dev.err)" = 1 ] || fail "the device was said more than once: $ERR"
rm dev.pwk dev.err

kill -TERM "$WATCH_PID"
for _ in $(seq 100); do kill -0 "$WATCH_PID" 2>/dev/null || break; sleep 0.02; done
kill -0 "$WATCH_PID" 2>/dev/null && fail "SIGTERM did not end the watch"
STATUS=0
wait "$WATCH_PID" || STATUS=$?
WATCH_PID=
expect_status 0 "the watch after SIGTERM"
[ -z "$(ls -A | grep -v -e '\.pwk$' -e '\.png$' -e '^dir$' -e '^watch.err$')" ] ||
  fail "files left beside out.png: $(ls -A)"

# Two watches started at once on a snapshot that is not there yet: one is refused.
"$APP" --headless --watch --snapshot pair.png first.pwk </dev/null >/dev/null 2>pair1.err &
PAIR1=$!
"$APP" --headless --watch --snapshot pair.png second.pwk </dev/null >/dev/null 2>pair2.err &
PAIR2=$!
for _ in $(seq 100); do
  kill -0 "$PAIR1" 2>/dev/null && kill -0 "$PAIR2" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$PAIR1" 2>/dev/null; then kept=$PAIR1 refused=$PAIR2 name=first; else kept=$PAIR2 refused=$PAIR1 name=second; fi
STATUS=0
wait "$refused" || STATUS=$?
ERR=$(cat pair1.err pair2.err)
expect_status 2 "two watches started at once on one snapshot"
[ "$ERR" = "plotwhisk: pair.png: in use: another plotwhisk run is writing it" ] ||
  fail "two watches at once: '$ERR'"
for _ in $(seq 100); do [ -s pair.png ] && break; sleep 0.05; done
python3 "$LIB/same_picture.py" pair.png "$name.png" || fail "two watches at once: another picture"
kill -TERM "$kept"
STATUS=0
wait "$kept" || STATUS=$?
expect_status 0 "the watch that kept the snapshot"
rm pair1.err pair2.err

# SIGINT (Ctrl+C in a terminal) ends it too. (A background job of a script starts with
# SIGINT ignored, which the program keeps: this one is started with it as a terminal has it.)
python3 - "$APP" <<'EOF' || fail "SIGINT did not end the watch cleanly"
import os, signal, subprocess, sys, time
proc = subprocess.Popen([sys.argv[1], "--headless", "--watch", "--snapshot", "int.png",
                         "first.pwk"], stdout=subprocess.DEVNULL,
                        preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
end = time.time() + 5
while not os.path.exists("int.png") and time.time() < end:
    time.sleep(0.02)
proc.send_signal(signal.SIGINT)
sys.exit(proc.wait(timeout=5))
EOF

# --watch with --record, or without exactly one file, is a usage error.
run '' --watch --record r.pwk first.pwk
expect_status 2 "--watch with --record"
[[ $ERR == *--watch*--record* ]] || fail "the refusal names neither option: $ERR"
[ ! -e r.pwk ] || fail "the record was made"
run '' --headless --watch first.pwk second.pwk
expect_status 2 "--watch of two files"
run '' --headless --watch -
expect_status 2 "--watch of standard input"
# The snapshot must not overwrite the watched file, under any of its names.
ln -s first.pwk alias.pwk
run '' --headless --watch --snapshot alias.pwk first.pwk
expect_status 2 "--snapshot over the watched file"
[ "$ERR" = "plotwhisk: --snapshot alias.pwk names the script first.pwk, which it would overwrite" ] ||
  fail "snapshot over the watched file: $ERR"
cmp -s first.pwk <(printf 'c2 u40 r40 d40 l40\n') || fail "the watched file was overwritten"
# Nor may standard output go into the watched file, where each write would be a save.
cp first.pwk appended.pwk
STATUS=0
timeout 10 "$APP" --headless --watch appended.pwk </dev/null >>appended.pwk 2>err || STATUS=$?
ERR=$(head -c 300 err)
expect_status 2 "--watch with standard output into the watched file"
[ "$ERR" = "plotwhisk: standard output goes to the script appended.pwk, which the run would write into" ] ||
  fail "standard output into the watched file: $ERR"
cmp -s appended.pwk first.pwk || fail "the watched file was written into"
# Nor is a directory, a pipe or a device, which would never run: refused as a missing file
# is, before anything is written.
mkfifo pipe.pwk
for case in "dir:is a directory, not a script" \
  "pipe.pwk:is not a regular file (a pipe or a device may never end)" \
  "/dev/null:is not a regular file (a pipe or a device may never end)"; do
  file=${case%%:*} reason=${case#*:}
  STATUS=0
  ERR=$(timeout 10 "$APP" --headless --watch --snapshot never.png "$file" 2>&1 >/dev/null </dev/null) ||
    STATUS=$?
  expect_status 2 "--watch of $file"
  [ "$ERR" = "plotwhisk: $file: $reason" ] || fail "--watch of $file: '$(head -c 300 <<<"$ERR")'"
  [ ! -e never.png ] || fail "--watch of $file: a snapshot was written"
done
rm pipe.pwk
# A file that is not there to begin with is a name mistyped, not one to wait for.
run '' --headless --watch --snapshot never.png nowhere.pwk
expect_status 2 "--watch of a file that is not there"
[ "$ERR" = "plotwhisk: nowhere.pwk: No such file or directory" ] || fail "missing file: $ERR"
[ ! -e never.png ] || fail "a snapshot was written"
echo "PASS: watch headless"
