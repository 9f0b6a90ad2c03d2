#!/usr/bin/env bash
# The files that keep a user's work, tried with the faults users and their machines make:
# closed standard streams, one file under two names, a full disk and a file-size limit,
# two runs on one record, outputs that cannot be written, unending and huge scripts, a
# planted link, a byte-order mark, names with control characters and '-' misused. Each
# case checks the message, the status and the files left behind.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"
cd "$WORK"

printf 'C14 R40 U20 L40\nC2 BM10,10 D20\n' >s.pwk
RECORDED=$'C14 R40 U20 L40\nC2 BM10,10 D20'
# run_args ARGS...: the program with no standard input of its own (the scripts are its
# input), STATUS, OUT and ERR set as run sets them.
run_args() { run '' "$@"; }
# expect_err TEXT WHAT: standard error was exactly TEXT.
expect_err() { [ "$ERR" = "$1" ] || fail "$2: stderr '$ERR', expected '$1'"; }

# 1. A closed standard stream is never handed to the record: it is opened on the null
# device first, so the record holds the lines alone and a closed output counts as
# /dev/null does. With stderr closed the report of a rejected line goes nowhere, not into
# the record.
STATUS=0
"$APP" --headless --record c.rec s.pwk <s.pwk >&- 2>err || STATUS=$?
ERR=$(cat err)
expect_status 0 "stdout closed with a record"
[ "$(cat c.rec)" = "$RECORDED" ] || fail "stdout closed: the record holds '$(cat -v c.rec)'"
printf 'U20Q\n' >bad.pwk
STATUS=0
"$APP" --headless --record c2.rec bad.pwk <s.pwk >out 2>&- || STATUS=$?
expect_status 255 "stderr closed with a record"
[ "$(cat c2.rec)" = "U20Q" ] || fail "stderr closed: the record holds '$(cat -v c2.rec)'"

# 2. One file for the record and the snapshot, by its name, through ./ or a link: refused
# before start-up with both options named, and nothing made.
for snapshot in same.png ./same.png link.png; do
  rm -f same.png link.png
  ln -s same.png link.png
  run_args --headless --record same.png --snapshot "$snapshot" s.pwk
  expect_status 2 "record and snapshot $snapshot"
  expect_err "plotwhisk: --record same.png and --snapshot $snapshot name the same file" \
    "record and snapshot $snapshot"
  [ ! -e same.png ] && [ ! -s out ] || fail "record and snapshot $snapshot: the run started"
done

# Nor may an output be the file a redirected standard stream reads or writes.
printf 'exit\r\n' >in.txt
STATUS=0
"$APP" --headless --record o.txt <in.txt >o.txt 2>err || STATUS=$?
ERR=$(cat err)
expect_status 2 "record into standard output's file"
expect_err "plotwhisk: --record o.txt names the file standard output goes to, which it would overwrite" \
  "record into standard output's file"
run_file in.txt --headless --snapshot in.txt
expect_status 2 "snapshot over standard input's file"
[ "$(cat in.txt)" = $'exit\r' ] || fail "snapshot over standard input's file: it changed"
# Nor may standard output go into a script, or into the file standard input is read from as
# the run goes: the run would write into what it reads.
cp s.pwk into.pwk
STATUS=0
"$APP" --headless into.pwk </dev/null >>into.pwk 2>err || STATUS=$?
ERR=$(cat err)
expect_status 2 "standard output appended to its script"
expect_err "plotwhisk: standard output goes to the script into.pwk, which the run would write into" \
  "standard output appended to its script"
cmp -s into.pwk s.pwk || fail "standard output appended to its script: the script changed"
STATUS=0
"$APP" --headless <in.txt >>in.txt 2>err || STATUS=$?
ERR=$(cat err)
expect_status 2 "standard output appended to standard input's file"
expect_err "plotwhisk: standard output goes to the file standard input is read from, which the run would write into" \
  "standard output appended to standard input's file"
[ "$(cat in.txt)" = $'exit\r' ] || fail "standard output appended to standard input's file: it changed"

# 3. A snapshot over a script is refused, and the script stays; a record over the script
# it continues stays allowed (the record is written as the lines come, the script was read
# before).
cp s.pwk ss.pwk
run_args --headless --snapshot ss.pwk ss.pwk
expect_status 2 "snapshot over its script"
expect_err "plotwhisk: --snapshot ss.pwk names the script ss.pwk, which it would overwrite" \
  "snapshot over its script"
cmp -s ss.pwk s.pwk || fail "snapshot over its script: the script changed"
run_args --headless --record ss.pwk ss.pwk
expect_status 0 "record over its script"
[ "$(cat ss.pwk)" = "$RECORDED" ] || fail "record over its script: '$(cat -v ss.pwk)'"

# 4. A record write that fails keeps only whole lines: under a file-size limit of one
# block, and on a full 64 KiB file system. Every line that is left is one of the script's,
# in order, so the record replays a part of the drawing and never another picture.
for i in $(seq 5000); do echo "C14 R40 U20 L40 D20"; done >long.pwk
# whole_lines_of_long FILE WHAT: FILE ends with LF and is a prefix of long.pwk.
whole_lines_of_long() {
  local size
  size=$(stat -c %s "$1")
  [ "$size" -gt 0 ] || fail "$2: nothing recorded"
  [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' ] || fail "$2: a torn last line"
  cmp -s "$1" <(head -c "$size" long.pwk) || fail "$2: the record is not the script's lines"
}
STATUS=0
ERR=$(ulimit -f 1 && exec "$APP" --headless --record limit.rec long.pwk 2>&1 >/dev/null) ||
  STATUS=$?
expect_status 3 "record under a file-size limit"
[[ "$ERR" == "plotwhisk: record not complete: cannot write limit.rec: File too large"* ]] ||
  fail "record under a file-size limit: stderr '$ERR'"
whole_lines_of_long limit.rec "record under a file-size limit"
[ "$(stat -c %s limit.rec)" -le 1024 ] || fail "record under a file-size limit: too long"
mkdir small
if unshare -m true 2>/dev/null; then
  STATUS=0
  unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs small || exit 77
    "$1" --headless --record small/full.rec long.pwk >/dev/null 2>err; status=$?
    cp small/full.rec full.rec; exit $status' sh "$APP" || STATUS=$?
  if [ "$STATUS" != 77 ]; then
    ERR=$(cat err)
    expect_status 3 "record on a full disk"
    expect_err "plotwhisk: record not complete: cannot write small/full.rec: No space left on device" \
      "record on a full disk"
    whole_lines_of_long full.rec "record on a full disk"
  fi
fi

# 5. Two runs on one record: the second is refused before start-up while the first runs,
# and the first's record is its own lines alone.
mkfifo feed
"$APP" --headless --record shared.rec <feed >/dev/null 2>first.err &
first=$!
exec {to_first}>feed
printf 'C14 R40 U20 L40\r\n' >&"$to_first"
for _ in $(seq 100); do [ -s shared.rec ] && break; sleep 0.05; done
run_args --headless --record shared.rec s.pwk
expect_status 2 "second run on a record in use"
expect_err "plotwhisk: shared.rec: in use: another plotwhisk run is recording to it" \
  "second run on a record in use"
[ ! -s out ] || fail "second run on a record in use: it started"
printf 'C2 BM10,10 D20\r\nexit\r\n' >&"$to_first"
exec {to_first}>&-
STATUS=0
wait "$first" || STATUS=$?
ERR=$(cat first.err)
expect_status 0 "first run on a shared record"
[ "$(cat shared.rec)" = "$RECORDED"$'\nexit' ] || fail "shared record: '$(cat -v shared.rec)'"

# 6. Outputs are checked before start-up in the window as well: a snapshot or a record that
# cannot be written ends it with status 2 before any window opens (here with no display,
# which would otherwise be the reason given).
for option in --snapshot --record; do
  STATUS=0
  ERR=$(DISPLAY='' WAYLAND_DISPLAY='' "$APP" "$option" nodir/pic.png 2>&1 </dev/null) || STATUS=$?
  expect_status 2 "window $option in a missing directory"
  expect_err "plotwhisk: nodir/pic.png: No such file or directory" "window $option nodir/pic.png"
done
# A directory without write permission is said to be read-only.
mkdir locked && chmod 500 locked
if ! as_user test -w locked; then
  for option in --snapshot --record; do
    STATUS=0
    ERR=$(as_user "$APP" --headless "$option" locked/pic.png s.pwk 2>&1 >/dev/null) || STATUS=$?
    expect_status 2 "$option in a directory without write permission"
    expect_err "plotwhisk: locked/pic.png: the directory locked is read-only (Permission denied)" \
      "$option in locked/"
    [ -z "$(ls -A locked)" ] || fail "$option in locked/: files made"
  done
fi

# A run refused by its backend leaves no record it made, and a record that was there as
# it was.
STATUS=0
ERR=$("$APP" --headless --record new.rec 2>&1 </dev/null) || STATUS=$?
expect_status 2 "headless with nothing to read and a record"
[ ! -e new.rec ] || fail "a run that did not start left the record it made"
echo 'old line' >old.rec
STATUS=0
ERR=$("$APP" --headless --record old.rec 2>&1 </dev/null) || STATUS=$?
expect_status 2 "headless with nothing to read and an old record"
[ "$(cat old.rec)" = 'old line' ] || fail "a run that did not start changed the old record"

# 7. Scripts that never end or are huge are refused at their first bad byte, at once and
# in little memory; one whose lines do not fit in memory says so and ends with status 2.
STATUS=0
ERR=$(timeout 10 "$APP" --headless /dev/zero 2>&1 </dev/null) || STATUS=$?
expect_status 2 "/dev/zero as a script"
expect_err "plotwhisk: /dev/zero:1:1: byte 0 (0x00) cannot be typed at the prompt" "/dev/zero"
STATUS=0
ERR=$(timeout 10 "$APP" --headless /dev/urandom 2>&1 </dev/null) || STATUS=$?
expect_status 2 "/dev/urandom as a script"
[[ "$ERR" == "plotwhisk: /dev/urandom:"*"cannot be typed at the prompt" ]] || fail "urandom: '$ERR'"
# A file of the limit's size, 1 GiB, is read, and refused at its first bad byte.
truncate -s 1G sparse.pwk
STATUS=0
/usr/bin/time -f %M -o peak "$APP" --headless sparse.pwk </dev/null 2>err || STATUS=$?
expect_status 2 "a 1 GiB sparse script"
[ "$(head -1 err)" = "plotwhisk: sparse.pwk:1:1: byte 0 (0x00) cannot be typed at the prompt" ] ||
  fail "sparse script: '$(cat err)'"
[ "$(tail -1 peak)" -lt 100000 ] || fail "sparse script: a peak of $(tail -1 peak) KiB"
# A longer one is refused by its size before a byte is read, named or as standard input
# (its text would be read up to the limit first): here 1 GiB + 3 bytes, text up to a hole.
printf 'U1\n' >sparse.pwk
truncate -s $((1024 * 1024 * 1024 + 3)) sparse.pwk
TOO_LONG="the file is longer than 1073741824 bytes (1 GiB), the most a script may hold"
for argument in sparse.pwk -; do
  STATUS=0
  /usr/bin/time -f %M -o peak "$APP" --headless --record r.pwk "$argument" <sparse.pwk 2>err ||
    STATUS=$?
  name=$([ "$argument" = - ] && echo '<stdin>' || echo sparse.pwk)
  expect_status 2 "a script over 1 GiB as $argument"
  [ "$(head -1 err)" = "plotwhisk: $name: $TOO_LONG" ] || fail "script over 1 GiB: '$(cat err)'"
  [ "$(tail -1 peak)" -lt 100000 ] || fail "script over 1 GiB: a peak of $(tail -1 peak) KiB"
  [ ! -e r.pwk ] || fail "script over 1 GiB: a record was made"
done
rm sparse.pwk
if [[ "$(ldd "$APP")" != *libasan* ]]; then  # (the address sanitizer cannot run under ulimit -v)
  # 100 MiB of 3-byte lines take about 114 MB as lines; a bad byte at the end makes sure
  # that a reader that fits them anyway does not run 35 million of them.
  { head -c 100M <(yes U1); printf '\x01'; } >big.pwk
  STATUS=0
  ERR=$(ulimit -v 100000 && exec "$APP" --headless big.pwk 2>&1 </dev/null) || STATUS=$?
  expect_status 2 "a script too large for the memory"
  expect_err "plotwhisk: big.pwk: not enough memory to hold its lines" "script too large"
  rm big.pwk
fi

# 8. The snapshot's temporary file is made fresh, never through a link planted at the name
# it once had (.plotwhisk-PID.tmp; exec keeps the PID the link was made for), and an
# overwritten picture keeps its mode.
echo victim >victim
printf 'C2 U20\nexit\n' >draw.pwk
STATUS=0
sh -c 'ln -s victim ".plotwhisk-$$.tmp" && exec "$1" --headless --snapshot pic.png draw.pwk' sh \
  "$APP" </dev/null >/dev/null 2>err || STATUS=$?
ERR=$(cat err)
expect_status 0 "snapshot beside a planted link"
[ "$(cat victim)" = victim ] || fail "planted link: the file it names was written"
[ "$(head -c 4 pic.png | tail -c 3)" = PNG ] || fail "planted link: no picture"
rm .plotwhisk-*.tmp
chmod 600 pic.png
run_args --headless --snapshot pic.png draw.pwk
expect_status 0 "snapshot over a picture of mode 600"
[ "$(stat -c %a pic.png)" = 600 ] || fail "overwritten picture: mode $(stat -c %a pic.png)"
[ -z "$(find . -name '.plotwhisk-*')" ] || fail "a temporary file was left"

# A headless run stopped by SIGTERM ends by it (143) as a batch command does: no snapshot
# of the unfinished picture and no temporary file, and the record keeps the line it read.
rm -f feed
mkfifo feed
"$APP" --headless --record stopped.rec --snapshot stopped.png <feed >/dev/null 2>&1 &
stopped=$!
exec {to_stopped}>feed
printf 'C2 U20\r\n' >&"$to_stopped"
for _ in $(seq 100); do [ -s stopped.rec ] && break; sleep 0.05; done
kill -TERM "$stopped"
STATUS=0
wait "$stopped" || STATUS=$?
exec {to_stopped}>&-
ERR=''
expect_status 143 "headless run stopped by SIGTERM"
[ "$(cat stopped.rec)" = "C2 U20" ] || fail "stopped run: the record holds '$(cat -v stopped.rec)'"
[ ! -e stopped.png ] && [ -z "$(find . -name '.plotwhisk-*')" ] ||
  fail "stopped run: a snapshot or a temporary file was left"

# 9. A byte-order mark opening a script draws the picture the script without it draws.
printf '\xEF\xBB\xBFC2 U20\nexit\n' >marked.pwk
run_args --headless --snapshot marked.png marked.pwk
expect_status 0 "script with a byte-order mark"
cmp -s marked.png pic.png || fail "script with a byte-order mark: another picture"
# A script of two marks and a Tab: the first mark is dropped, the second is three
# characters typed (the first is no command: error 5 at column 1). Its record replays it:
# the same rejected line, not a blank one.
printf '\xEF\xBB\xBF\xEF\xBB\xBF\t' >twomarks.pwk
run_args --headless --record twomarks.rec twomarks.pwk
expect_status 255 "a script of two marks"
expect_err "plotwhisk: twomarks.pwk:1:1: Illegal function call" "a script of two marks"
run_args --headless twomarks.rec
expect_status 255 "the record of a script of two marks"
expect_err "plotwhisk: twomarks.rec:1:1: Illegal function call" "the record of two marks"
# So does the script its snapshot holds.
run_args --headless --snapshot twomarks.png twomarks.pwk
expect_status 255 "the snapshot of a script of two marks"
run_args --headless twomarks.png
expect_status 255 "the script of the snapshot of two marks"
expect_err "plotwhisk: twomarks.png:1:1: Illegal function call" "the snapshot of two marks"

# 10. Names from the command line are shown with their control characters escaped, in the
# reasons a file is refused and in the report of a rejected line.
name=$(printf 'two\nlines\e[31m.pwk')
run_args --headless "$name"
expect_status 2 "a name with control characters"
expect_err 'plotwhisk: two\nlines\x1B[31m.pwk: No such file or directory' "escaped name"
cp bad.pwk "$name"
run_args --headless "$name"
expect_status 255 "a rejected line in a script with control characters in its name"
expect_err 'plotwhisk: two\nlines\x1B[31m.pwk:1:4: Illegal function call' "escaped script name"

# An output option given twice is refused, as the first file would be dropped unwritten.
for option in --snapshot --gif --record; do
  run_args --headless "$option" one.out "$option=two.out" s.pwk
  expect_status 2 "$option twice"
  [[ "$ERR" == "plotwhisk: $option is given twice (one.out and two.out), and a run writes one; usage: plotwhisk "* ]] ||
    fail "$option twice: '$ERR'"
  [ ! -e one.out ] && [ ! -e two.out ] && [ ! -s out ] || fail "$option twice: the run started"
done

# 11. '-' twice, and '-' as an output, are refused before start-up, and no file '-' is made.
for args in "- -" "--snapshot -" "--record -"; do
  # shellcheck disable=SC2086 # the words are the arguments
  run 'exit\r\n' --headless $args
  expect_status 2 "plotwhisk $args"
  [[ "$ERR" == "plotwhisk: "*"; usage: plotwhisk "* ]] || fail "plotwhisk $args: '$ERR'"
  [ ! -e ./- ] && [ ! -s out ] || fail "plotwhisk $args: the run started or made '-'"
done
echo "PASS: the files of a run keep the user's work"
