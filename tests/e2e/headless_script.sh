#!/usr/bin/env bash
# The built program run headless on a redirected script: the bytes on standard output,
# the exit status and the PNG snapshot.
set -euo pipefail
APP=$1
LIB=$(cd "$(dirname "$0")/lib" && pwd)
source "$(dirname "$0")/lib/work.bash"

# Script lines end in CR LF: a line is read up to its CR and the LF is ignored.
printf 'U10\r\nexit\r\n' >"$WORK/script.txt"
status=0
"$APP" --headless --snapshot "$WORK/out.png" <"$WORK/script.txt" >"$WORK/out.bin" 2>"$WORK/err.txt" ||
  status=$?
[ "$status" = 0 ] || fail "exit status $status, expected 0 ($(cat "$WORK/err.txt"))"
[ ! -s "$WORK/err.txt" ] || fail "unexpected standard error: $(cat "$WORK/err.txt")"

# With standard output redirected, every printed line goes to it with CR LF: the title,
# three credit lines of 20, 28 and 19 characters and the hint; then, for each prompt, the
# 24 blanks that clear the prompt row, the prompt "Command> ", the line as typed (written
# again when Enter ends it) and its line end.
python3 - "$WORK/out.bin" <<'PY' || fail "standard output differs (see above)"
import re, sys
out = open(sys.argv[1], "rb").read()
blanks = b" " * 24 + b"\r\n"
pattern = (rb"Plotwhisk 2\.0\r\n" rb"[ -~]{20}\r\n" rb"[ -~]{28}\r\n" rb"[ -~]{19}\r\n"
           rb"Enter 'HELP' to get help\r\n"
           + re.escape(blanks + b"Command> U10\r\n" + blanks + b"Command> exit\r\n") + rb"\Z")
if not re.fullmatch(pattern, out, re.S):
    print(repr(out))
    sys.exit(1)
PY

# The snapshot: the frame in colour 5 (#AA00AA) from (1,70) to (639,349), pixel column 0
# left black; U10 drew from the cursor's start (320,210) straight up to (320,200), also in
# colour 5, and nothing beside it.
got=$(python3 "$LIB/picture.py" snap "$WORK/out.png" 1,70 639,70 1,349 639,349 0,70 \
  320,210 320,205 320,200 320,199 319,205 321,205)
want="AA00AA AA00AA AA00AA AA00AA 000000 AA00AA AA00AA AA00AA 000000 000000 000000"
[ "$got" = "$want" ] || fail "snapshot pixels: got '$got', expected '$want'"

# With standard output on the console (the null device counts as one) the text is painted
# instead: the title's row in colour 2 (#00AA00), the credit rows in colour 3 (#00AAAA),
# the prompt row in colour 4 (#AA0000).
status=0
"$APP" --headless --snapshot "$WORK/console.png" <"$WORK/script.txt" >/dev/null || status=$?
[ "$status" = 0 ] || fail "exit status $status with output on the console"
python3 - "$LIB" "$WORK/console.png" <<'PY' || fail "banner colours"
import sys
sys.path.insert(0, sys.argv[1])
import picture
palette, rows = picture.read_snapshot(sys.argv[2])
def colours(y0, y1):
    return {palette[rows[y][x]] for y in range(y0, y1 + 1) for x in range(640)}
assert colours(0, 13) == {0x000000, 0x00AA00}, colours(0, 13)
assert colours(14, 55) == {0x000000, 0x00AAAA}, colours(14, 55)
assert colours(56, 69) == {0x000000, 0xAA0000}, colours(56, 69)
PY

# A pipe is redirected input too, and the snapshot replaces an older file.
echo "old" >"$WORK/out.png"
status=0
printf 'exit\r\n' | "$APP" --headless --snapshot "$WORK/out.png" >/dev/null || status=$?
[ "$status" = 0 ] || fail "piped script: exit status $status"
python3 "$LIB/picture.py" snap "$WORK/out.png" 1,70 >/dev/null || fail "snapshot not replaced"
echo "PASS: headless script"
