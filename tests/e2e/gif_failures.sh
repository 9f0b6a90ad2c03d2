#!/usr/bin/env bash
# Where the --gif file cannot be written. A path that cannot take it, or that names another
# file of the run, is refused before anything starts: status 2, one line on standard
# error, nothing written. A write that fails later (the file-size limit) is said once,
# the drawing goes on, and a run that would end with 0 ends with 3; nothing is left under
# the name (a file already there stays as it was) and no temporary file stays beside it.
# Nor does one stay when a signal ends the run.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"
cd "$WORK"

printf 'C2 BM300,200 R40 D40 L40 U40\n' >box.pwk
mkdir dir
: >record.pwk
refused "dir: Is a directory" --gif dir box.pwk
refused "none/a.gif: No such file or directory" --gif none/a.gif box.pwk
refused "/dev/null: not a regular file" --gif /dev/null box.pwk
refused "--gif box.pwk names the script box.pwk, which it would overwrite" --gif box.pwk box.pwk
refused "--snapshot a.png and --gif ./a.png name the same file" \
  --snapshot a.png --gif ./a.png box.pwk
refused "--record record.pwk and --gif dir/../record.pwk name the same file" \
  --record record.pwk --gif dir/../record.pwk box.pwk
# A directory that cannot take the file is said to be read-only, not the GIF to be denied.
chmod 555 dir .
if ! as_user test -w dir; then
  AS=as_user refused "dir/a.gif: the directory dir is read-only (Permission denied)" \
    --gif dir/a.gif box.pwk
  AS=as_user refused "a.gif: the current directory is read-only (Permission denied)" \
    --gif a.gif box.pwk
fi
chmod 755 dir .

# The file-size limit of 20 blocks of 1024 bytes, below what 600 lines of boxes take: said
# once, the snapshot whole, status 3; the old file is as it was, and no temporary is left.
awk 'BEGIN { for (i = 0; i < 600; i++) printf "C%d BM%d,%d R30 D30 L30 U30 BM+2,2 P%d,%d\n", 1 + i % 15, 10 + (i % 20) * 31, 80 + int(i / 20) % 8 * 33, 1 + (i + 3) % 15, 1 + i % 15 }' >many.pwk
"$APP" --headless --snapshot reference.png many.pwk >/dev/null
echo "an older file" >big.gif
size_limited 20 GIF --gif big.gif many.pwk reference.png
# A run that ends with an error keeps its status 255.
printf 'U10 Q\n' >>many.pwk
STATUS=0
(ulimit -f 20 && exec "$APP" --headless --gif big.gif many.pwk >/dev/null 2>&1) || STATUS=$?
[ "$STATUS" = 255 ] || fail "file-size limit and an error: exit status $STATUS, expected 255"

# A file already there is replaced whole and keeps its mode.
chmod 640 big.gif
"$APP" --headless --gif big.gif box.pwk >/dev/null
[ "$(stat -c %a big.gif)" = 640 ] || fail "mode $(stat -c %a big.gif), expected 640"
[ "$(head -c 6 big.gif)" = GIF89a ] || fail "big.gif is not a GIF"

# A stop signal in the middle of a headless run ends it by the signal (128 + its number),
# and the temporary file that holds the frames so far goes with it: the old file stays as it
# was. SIGINT is put back to its default first, since a shell starts background jobs with
# it ignored (and an ignored signal stays ignored). Two runs: redirected input that never
# ends (the run waits for it), and a long script (the run is drawing).
temporaries() { ls -A | grep '^\.plotwhisk' || true; }
# stopped_mid_gif SIGNAL STATUS WHAT: the program running in the background as $pid, with a
# temporary file made, gets SIGNAL; it must end with STATUS and leave big.gif as it was.
stopped_mid_gif() {
  for _ in $(seq 100); do
    [ -n "$(temporaries)" ] && break
    sleep 0.05
  done
  [ -n "$(temporaries)" ] || fail "$3: no temporary file while the run goes on"
  kill -"$1" "$pid"
  STATUS=0
  wait "$pid" || STATUS=$?
  [ "$STATUS" = "$2" ] || fail "$3: exit status $STATUS, expected $2"
  [ -z "$(temporaries)" ] || fail "$3 left a temporary file: $(temporaries)"
  [ "$(head -c 6 big.gif)" = GIF89a ] && cmp -s big.gif old.gif || fail "$3: big.gif was touched"
}
cp big.gif old.gif
mkfifo feed
for signal_status in TERM:143 INT:130 HUP:129; do
  signal=${signal_status%:*}
  env --default-signal=INT "$APP" --headless --gif big.gif <feed >/dev/null 2>&1 &
  pid=$!
  exec 3>feed
  printf 'C2 BM300,200 R40\r\n' >&3
  stopped_mid_gif "$signal" "${signal_status#*:}" "SIG$signal while reading standard input"
  exec 3>&-
done
# 100,000 lines take seconds to draw, the frames written as they come.
for i in $(seq 100000); do echo "C$((i % 15 + 1)) BM$((i % 600 + 10)),$((i % 300 + 20)) R20 D5"; done >long.pwk
"$APP" --headless --gif big.gif long.pwk >/dev/null 2>&1 &
pid=$!
stopped_mid_gif TERM 143 "SIGTERM while drawing a script"
echo "PASS: a GIF that cannot be written is refused or said, and leaves nothing half-written"
