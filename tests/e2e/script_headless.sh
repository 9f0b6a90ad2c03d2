#!/usr/bin/env bash
# Scripts named on the command line, run headless: every line-end kind, several files and
# "-", the end after the last line, refused and unreadable files, the record and its
# replay, and the stderr line naming a rejected line. Expected pictures come from the same
# lines read the existing way, from a redirected standard input with CR LF ends.
set -euo pipefail
APP=$1
LIB=$(cd "$(dirname "$0")/lib" && pwd)
source "$(dirname "$0")/lib/work.bash"
cd "$WORK"

same() { python3 "$LIB/same_picture.py" "$@" || fail "pictures differ: $*"; }
# run_named NAME ARGS...: status in $STATUS, stdout in NAME.out, stderr in NAME.err (and
# $ERR).
run_named() {
  local name=$1
  shift
  STATUS=0
  "$APP" "$@" >"$name.out" 2>"$name.err" || STATUS=$?
  ERR=$(cat "$name.err")
}
# draw NAME ARGS...: the same with standard output on the null device, which counts as the
# console, so the text is painted as in the reference run.
draw() {
  local name=$1
  shift
  STATUS=0
  "$APP" "$@" >/dev/null 2>"$name.err" || STATUS=$?
  ERR=$(cat "$name.err")
}
quiet() { [ -z "$ERR" ] || fail "$1: unexpected stderr: $ERR"; }

# The drawing: blank lines, a tab (typed as the Tab key: blanks to column 8), a fill,
# turns and a scale; then exit.
LINES=('c2 u40 r40 d40 l40' '' 'bm+10,-10 p14,2' $'\tta30 c4 e25 F25' 'S8 C15 BM100,200 R5 U5' 'exit')
joined() { local end=$1 l; for l in "${LINES[@]}"; do printf '%s%s' "$l" "$end"; done; }

# The reference, read the existing way. Output to the null device counts as the console,
# so the echo is painted in both runs.
joined $'\r\n' >ref.txt
"$APP" --headless --snapshot ref.png <ref.txt >/dev/null 2>ref.err || fail "reference run failed"

# Every line-end kind, and none after the last line.
joined $'\n' >lf.pwk
joined $'\r\n' >crlf.pwk
joined $'\r' >cr.pwk
printf '%s\r\n%s\n%s\r%s\n%s\r\n%s' "${LINES[@]}" >mixed.pwk
for kind in lf crlf cr mixed; do
  draw "$kind" --headless --snapshot "$kind.png" "$kind.pwk"
  expect_status 0 "$kind ends"
  quiet "$kind ends"
  same ref.png "$kind.png"
done
# Standard output gets what the redirected run writes: the lines as typed, with CR LF.
"$APP" --headless ref.txt >script.out
"$APP" --headless <ref.txt >redirected.out
cmp -s script.out redirected.out || fail "standard output of a script differs from the redirected run's"

# Several files in order, "-" among them, with a terminal-like standard input elsewhere.
printf '%s\n' "${LINES[@]:0:2}" >one.pwk
printf '%s\n' "${LINES[@]:2:2}" >two.pwk
printf '%s\n' "${LINES[@]:4:2}" >three.pwk
draw several --headless --snapshot several.png one.pwk - three.pwk <two.pwk
expect_status 0 "several files"
same ref.png several.png

# Without "exit" the run ends after the last line with status 0; the drawing is the same
# (the prompt row shows the unanswered prompt).
printf '%s\n' "${LINES[@]:0:5}" >noexit.pwk
draw noexit --headless --snapshot noexit.png noexit.pwk </dev/null
expect_status 0 "no exit line"
quiet "no exit line"
same ref.png noexit.png 70
# A line that ends the program first decides: exit gives 0 before the rest, an error 255.
printf 'u10\nexit\nq\n' >early.pwk
run_named early --headless early.pwk
expect_status 0 "exit before the end"
printf 'u10\nq\nexit\n' >bad.pwk
run_named bad --headless bad.pwk
expect_status 255 "a rejected line"

# Refused files: one line, status 2, nothing drawn or written; an existing record stays.
printf 'keep\n' >kept.pwk
refused() {  # FILE EXPECTED-STDERR
  run_named refused --headless --snapshot refused.png --record kept.pwk "$1"
  expect_status 2 "refused $1"
  [ "$ERR" = "$2" ] || fail "refused $1: stderr '$ERR', expected '$2'"
  [ ! -e refused.png ] || fail "refused $1: a snapshot was written"
  [ ! -s refused.out ] || fail "refused $1: the program started"
  [ "$(cat kept.pwk)" = keep ] || fail "refused $1: the record was touched"
}
printf 'u1\r\nr2\x1bx\r\n' >escape.pwk
refused escape.pwk "plotwhisk: escape.pwk:2:3: byte 27 (0x1B) cannot be typed at the prompt"
printf 'u1\n\x7f' >delete.pwk
refused delete.pwk "plotwhisk: delete.pwk:2:1: byte 127 (0x7F) cannot be typed at the prompt"
{ printf 'u1\n\n'; printf 'r%.0s' $(seq 256); printf '\n'; } >long.pwk
refused long.pwk "plotwhisk: long.pwk:3:256: line longer than 255 characters, the most the prompt takes"
refused missing.pwk "plotwhisk: missing.pwk: No such file or directory"
# 31 Tabs are typed as 248 blanks, and the 7th character after them is the 256th: refused at
# that character, the 39th of the file, as a line of 256 characters is.
{ printf '\t%.0s' $(seq 31); printf 'R1 U1234\n'; } >tabs.pwk
refused tabs.pwk "plotwhisk: tabs.pwk:1:39: line longer than 255 characters once its tabs are typed as blanks, the most the prompt takes"
mkdir adir
refused adir "plotwhisk: adir: Is a directory"
printf 'u1\x00' >nul.bin
run_named refused --headless --record kept.pwk - <nul.bin
expect_status 2 "refused standard input"
[ "$ERR" = "plotwhisk: <stdin>:1:3: byte 0 (0x00) cannot be typed at the prompt" ] || fail "stdin: '$ERR'"
# A record that cannot be created: the same, and the script is not run.
run_named norecord --headless --snapshot refused.png --record nodir/r.pwk lf.pwk
expect_status 2 "record in a missing directory"
[ "$ERR" = "plotwhisk: nodir/r.pwk: No such file or directory" ] || fail "record: '$ERR'"
[ ! -e refused.png ] || fail "uncreatable record: a snapshot was written"

# The record: every returned line as returned (the tab typed as blanks), LF ends.
printf '%s\n' "${LINES[@]:0:5}" 'help' >rec-in.pwk
draw record --headless --snapshot record.png --record session.pwk rec-in.pwk
expect_status 0 "recording"
printf '%s\n' 'c2 u40 r40 d40 l40' '' 'bm+10,-10 p14,2' '        ta30 c4 e25 F25' \
  'S8 C15 BM100,200 R5 U5' 'help' >want.pwk
cmp -s session.pwk want.pwk || fail "record: $(od -c session.pwk | head -5)"
# Replayed, the record redraws the identical plane; recording a replay of itself keeps the
# old lines and adds the new ones.
draw replay --headless --snapshot replay.png session.pwk
expect_status 0 "replay"
same record.png replay.png
printf 'c9 r30\n' >more.pwk
draw again --headless --snapshot again.png --record session.pwk session.pwk more.pwk
expect_status 0 "going on with a record"
{ cat want.pwk; printf 'c9 r30\n'; } >want2.pwk
cmp -s session.pwk want2.pwk || fail "continued record: $(cat session.pwk)"
# Recording from redirected standard input keeps its lines too.
run_named piped --headless --record piped.pwk <ref.txt
expect_status 0 "record of redirected input"
head -n 5 want.pwk | { cat; echo exit; } | cmp -s - piped.pwk || fail "record of redirected input: $(cat piped.pwk)"
# A record that fails later: said once, the run goes on, 3 where it would end with 0.
draw full --headless --snapshot full.png --record /dev/full lf.pwk
expect_status 3 "record on a full device"
[ "$(wc -l <full.err)" = 1 ] && [[ "$ERR" == "plotwhisk: "*"/dev/full"* ]] || fail "full: '$ERR'"
same ref.png full.png
run_named fullbad --headless --record /dev/full bad.pwk
expect_status 255 "record on a full device, rejected line"

# A rejected line is named on stderr; the column is where the line was found wrong.
printf 'u10\nR5 Q7\n' >q.pwk
run_named q --headless q.pwk
expect_status 255 "rejected script line"
[ "$ERR" = "plotwhisk: q.pwk:2:4: Illegal function call" ] || fail "script line: '$ERR'"
printf 'u10\r\nR5 Q7\r\n' >q.txt
run_named qtyped --headless <q.txt
[ "$ERR" = "plotwhisk: <stdin>:2:4: Illegal function call" ] || fail "typed line: '$ERR'"
# The report itself is unchanged: standard output is the same either way.
cmp -s q.out qtyped.out || fail "the report of a rejected script line differs"
# The column counts the characters of the file: the prompt got R1 and 20 Tabs as 160
# characters, but the Q is the 23rd character of the line in the file.
{ printf 'R1'; printf '\t%.0s' $(seq 20); printf 'QQQ\n'; } >tabq.pwk
run_named tabq --headless --record tabq.rec tabq.pwk
expect_status 255 "rejected script line with Tabs"
[ "$ERR" = "plotwhisk: tabq.pwk:1:23: Illegal function call" ] || fail "Tabs: '$ERR'"
[ "$(cat tabq.rec)" = "R1$(printf '%158s' '')QQQ" ] || fail "Tabs: the record holds '$(cat tabq.rec)'"
printf 'U5 BM2,9999 BD9999 BD9999 BD3 M1,-20000\n' >overflow.pwk
run_named overflow --headless overflow.pwk
[ "$ERR" = "plotwhisk: overflow.pwk:1:39: Overflow" ] || fail "overflow: '$ERR'"

# Redirected input that ends in an unfinished line holding LFs: the report, then a hint.
printf 'U10\nexit\n' >lfin.txt
run_named hint --headless <lfin.txt
expect_status 255 "LF ends on standard input"
[ "$(wc -l <hint.err)" = 1 ] && [[ "$ERR" == *"end at CR"*"as an argument"* ]] || fail "hint: '$ERR'"
grep -q 'Input past end of file' hint.out || fail "hint: no report on standard output"
printf 'U10\r\nexit' >nolf.txt
run_named nohint --headless <nolf.txt
expect_status 255 "unfinished line without LF"
quiet "unfinished line without LF"
echo "script_headless: all passed"
