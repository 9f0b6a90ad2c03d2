#!/usr/bin/env bash
# The ways a headless run ends besides "exit": rejected lines and the end of the input
# (reports on standard output, status 255), bad command lines (status 2), a snapshot that
# cannot be written (status 3 instead of 0), and a reader that goes away.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"

expect_tail() {  # the end of standard output in cat -v form, as a glob pattern
  # shellcheck disable=SC2254
  case "$OUT" in *$1) ;; *) fail "$2: output ends '${OUT: -120}', expected '...$1'" ;; esac
}
ADDR='at address ????:????^M'  # the location is the shell's call site, four hex digits each

# The report follows the line on a row of its own: CR LF, message, module, address, CR LF.
run 'u20q\r\n' --headless
expect_status 255 "rejected line"
expect_tail "Command> u20q^M
^M
Illegal function call in module PWHSK    $ADDR" "rejected line"
[[ "$OUT" =~ address\ [0-9A-F]{4}:[0-9A-F]{4}\^M$ ]] || fail "address is not hex: ${OUT: -20}"

# Input that ends before a line is complete: the prompt is out, the line never is.
run '' --headless
expect_status 255 "empty input"
expect_tail "Command> ^M
Input past end of file in module PWHSK    $ADDR" "empty input"

# LF alone does not end a line: the whole file is one unfinished line.
run 'U10\nexit\n' --headless
expect_status 255 "LF line ends"
expect_tail "Command> ^M
Input past end of file in module PWHSK    $ADDR" "LF line ends"

# Command lines: one line on standard error and status 2 for anything unknown.
for bad in "--bogus" "--snapshot" "--record" "-x"; do
  run 'exit\r\n' $bad
  expect_status 2 "option $bad"
  [ "$(wc -l <"$WORK/err")" = 1 ] || fail "option $bad: expected one line, got: $ERR"
  [[ "$ERR" == *"usage: plotwhisk "* ]] || fail "option $bad: no usage in '$ERR'"
done
run '' --help
expect_status 0 "--help"
[[ "$OUT" == *"--snapshot FILE.png"* ]] || fail "--help does not list the options"
run '' --version
expect_status 0 "--version"
[[ "$OUT" =~ ^plotwhisk\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$OUT'"

# Headless needs redirected input; the null device counts as the console.
STATUS=0
"$APP" --headless </dev/null >"$WORK/out" 2>"$WORK/err" || STATUS=$?
ERR=$(cat "$WORK/err")
expect_status 2 "headless on the console"
[[ "$ERR" == *"standard input"* ]] || fail "headless on the console said '$ERR'"
[ ! -s "$WORK/out" ] || fail "headless on the console started the program"

# A snapshot that cannot be written at the end (here under a file-size limit of 0, with
# the text painted and stderr a pipe, so that only the snapshot meets it): said on stderr;
# status 3 where it would be 0, the program's own status otherwise.
unwritable() {
  printf "$1" >"$WORK/in"
  STATUS=0
  ERR=$(ulimit -f 0 && exec "$APP" --headless --snapshot "$WORK/out.png" <"$WORK/in" 2>&1 \
    >/dev/null) || STATUS=$?
}
unwritable 'exit\r\n'
expect_status 3 "unwritable snapshot"
[[ "$ERR" == *"out.png"*"File too large"* ]] || fail "snapshot error '$ERR'"
unwritable 'u20q\r\n'
expect_status 255 "unwritable snapshot after an error"

# A reader that stops reading does not kill the program: it ends as the script says.
printf 'U10\r\n%.0s' $(seq 2000) >"$WORK/long"
printf 'exit\r\n' >>"$WORK/long"
set +o pipefail
"$APP" --headless <"$WORK/long" 2>"$WORK/err" | head -c 10 >/dev/null
status=${PIPESTATUS[0]}
set -o pipefail
[ "$status" = 0 ] || fail "closed pipe: exit status $status ($(cat "$WORK/err"))"
echo "PASS: headless errors"
