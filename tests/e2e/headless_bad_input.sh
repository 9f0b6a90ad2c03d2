#!/usr/bin/env bash
# Bad input of every kind gets a defined answer: binary bytes and NULs on standard input, a
# line far past 255 characters, standard output closed, and --snapshot paths that cannot
# be written (output that cannot be written: headless_output_failures.sh). The program never dies of a signal, and a
# snapshot is complete or absent.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"

expect_out() {  # a glob pattern that standard output (cat -v form) must match
  # shellcheck disable=SC2254
  case "$OUT" in $1) ;; *) fail "$2: output '${OUT: -160}' does not match '$1'" ;; esac
}
REPORT5='Illegal function call in module PWHSK    at address ????:????^M'

# A NUL byte only rings the bell and never enters the line: U1, two NULs, R2 is U1R2.
run 'U1\0\0R2\r\nexit\r\n' --headless
expect_status 0 "NUL bytes"
expect_out "*Command> U1R2^M
*Command> exit^M" "NUL bytes"

# Bytes 128-255 are characters: typed into the line, echoed as they are, then rejected by
# the drawing language (error 5) like any character that is no command.
run '\377\r\n' --headless
expect_status 255 "byte 255"
expect_out "*Command> M-^?^M
^M
$REPORT5" "byte 255"

# Byte 3 is Ctrl+C: the break path, "*Break*" on standard output right after the prompt
# (the unfinished line is never written there), no key wait, status 0.
run 'U10\003U20\r\n' --headless
expect_status 0 "Ctrl+C byte"
expect_out "*Command> \*Break\*" "Ctrl+C byte"

# A megabyte of NULs is one empty line that never ends: error 62 at the end of the input.
head -c 1048576 /dev/zero >"$WORK/zeros"
run_file "$WORK/zeros" --headless
expect_status 255 "NUL megabyte"
expect_out "*Command> ^M
Input past end of file in module PWHSK    at address ????:????^M" "NUL megabyte"

# Every byte value in one input. In order: 0 rings the bell, 1 is typed, 2 is a word move,
# and 3 (Ctrl+C) takes the break path: "*Break*", status 0.
# Reversed: 255 down to 32 are 224 characters (14 groups of 16, all placed); 31 and 30
# ring the bell, 29 and 28 move the caret, 27 (Esc) erases the line, 26 to 22 are typed,
# 21 (Ctrl+U) erases them, 20 switches the key line, 19 is typed, 18 (Ins) places it and
# switches to insert, 17 16 15 are typed, 14 (End) places them after it, and 13 ends the
# line: the four bytes 19 17 16 15, of which 19 is no command (error 5).
bytes_from() { for v in "$@"; do printf "\\$(printf %03o "$v")"; done; }
bytes_from $(seq 0 255) >"$WORK/in"
run_file "$WORK/in" --headless
expect_status 0 "bytes 0 to 255"
expect_out "*Command> \*Break\*" "bytes 0 to 255"
bytes_from $(seq 255 -1 0) >"$WORK/in"
run_file "$WORK/in" --headless
expect_status 255 "bytes 255 to 0"
expect_out "*Command> ^S^Q^P^O^M
^M
$REPORT5" "bytes 255 to 0"

# A line of 100,000 characters. Redirected input places typed characters 16 at a time,
# and a group that would take the line past 255 is refused whole: 15 groups fit (240),
# the 16th would make 256. 100,000 - 240 = 6235 groups of 16, all refused, so the line
# is 240 u's. With 100,005 characters 5 are left at Enter, and 245 fit.
for count in 100000:240 100005:245; do
  typed=${count%:*} kept=${count#*:}
  { head -c "$typed" /dev/zero | tr '\0' u; printf '\r\nexit\r\n'; } >"$WORK/long"
  run_file "$WORK/long" --headless
  expect_status 0 "line of $typed"
  line=$(grep -a '^Command> u' "$WORK/out" | tr -d '\r')
  [ "$line" = "Command> $(head -c "$kept" /dev/zero | tr '\0' u)" ] ||
    fail "line of $typed: kept ${#line} - 9 characters, expected $kept"
done

# Output is written in blocks, but never held while the program waits for input: whoever
# feeds the lines through a pipe sees each prompt before sending the next line.
mkfifo "$WORK/to-app" "$WORK/from-app"
"$APP" --headless <"$WORK/to-app" >"$WORK/from-app" 2>/dev/null &
app_pid=$!
exec {to_app}>"$WORK/to-app" {from_app}<"$WORK/from-app"
prompt_seen() {  # reads the program's output up to the next prompt; false after 10 s
  local text="" ch
  while [[ $text != *"Command> " ]]; do
    IFS= read -r -N 1 -t 10 ch <&"$from_app" || return 1
    text+=$ch
  done
}
prompt_seen || fail "pipe driver: no first prompt"
printf 'U10\r\n' >&"$to_app"
prompt_seen || fail "pipe driver: no second prompt"
printf 'exit\r\n' >&"$to_app"
STATUS=0
wait "$app_pid" || STATUS=$?
exec {to_app}>&- {from_app}<&-
expect_status 0 "pipe driver"

# The script of the output cases: a square, then exit.
SCRIPT='C2 BM300,200 R40 D40 L40 U40\r\nexit\r\n'
run "$SCRIPT" --headless --snapshot "$WORK/to-file.png"
expect_status 0 "reference run"
cp "$WORK/out" "$WORK/reference.out"

# Standard output closed counts as the console, like the null device: the same run,
# status 0, and the same picture as with the null device.
printf "$SCRIPT" >"$WORK/in"
STATUS=0
"$APP" --headless --snapshot "$WORK/closed.png" <"$WORK/in" >&- 2>"$WORK/err" || STATUS=$?
expect_status 0 "stdout closed"
"$APP" --headless --snapshot "$WORK/null.png" <"$WORK/in" >/dev/null
cmp -s "$WORK/closed.png" "$WORK/null.png" || fail "stdout closed: another picture than with /dev/null"

# Snapshot paths that cannot be written: one line on stderr with the path and the reason,
# status 2, and the run does not start (nothing on standard output).
mkdir "$WORK/a-directory"
mkfifo "$WORK/a-fifo"
for case in "no-such-dir/x.png:No such file or directory" "a-directory:Is a directory" \
  "a-fifo:not a regular file" "/proc/x.png:No such file or directory"; do
  path=${case%%:*} reason=${case#*:}
  [[ $path = /* ]] || path=$WORK/$path
  run "$SCRIPT" --headless --snapshot "$path"
  expect_status 2 "snapshot $path"
  [ "$ERR" = "plotwhisk: $path: $reason" ] || fail "snapshot $path: stderr '$ERR'"
  [ ! -s "$WORK/out" ] || fail "snapshot $path: the run started"
done
[ -p "$WORK/a-fifo" ] || fail "the FIFO in the way was replaced"
[ -d "$WORK/a-directory" ] && [ -z "$(ls -A "$WORK/a-directory")" ] ||
  fail "the directory in the way was changed"
# A dangling symbolic link: the picture is made where the link points, and the link stays.
ln -s dangling-target.png "$WORK/dangling.png"
run "$SCRIPT" --headless --snapshot "$WORK/dangling.png"
expect_status 0 "snapshot through a dangling link"
[ -L "$WORK/dangling.png" ] || fail "the dangling link was replaced"
cmp -s "$WORK/dangling-target.png" "$WORK/to-file.png" ||
  fail "the file the dangling link names is not the picture"
echo "PASS: headless bad input"
