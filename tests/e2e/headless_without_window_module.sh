#!/usr/bin/env bash
# The program loads the window's libraries only when it opens a window: the executable does
# not link SDL, a headless run never loads it, and without the window module the program
# says so and ends with status 2 while --headless still works.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"

ldd "$APP" >"$WORK/ldd" || fail "ldd failed"
! grep -qi sdl "$WORK/ldd" || fail "the executable links SDL: $(grep -i sdl "$WORK/ldd")"

printf 'exit\r\n' >"$WORK/exit.txt"
# A headless run maps no SDL library at any point (the map is read as the program ends).
LD_DEBUG=files "$APP" --headless <"$WORK/exit.txt" >/dev/null 2>"$WORK/ld.log" ||
  fail "headless run of exit: status $?"
! grep -qi 'file=.*sdl' "$WORK/ld.log" || fail "a headless run loads SDL: $(grep -i sdl "$WORK/ld.log" | head -3)"

# The program copied away from its module: a window cannot open, headless still draws.
cp "$APP" "$WORK/plotwhisk"
status=0
"$WORK/plotwhisk" </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" = 2 ] || fail "without the module: status $status, expected 2 ($(cat "$WORK/err"))"
grep -q '^plotwhisk: cannot open the window: its module plotwhisk-sdl.so is not installed' \
  "$WORK/err" || fail "without the module: message '$(cat "$WORK/err")'"
[ ! -s "$WORK/out" ] || fail "without the module: standard output '$(cat "$WORK/out")'"
status=0
"$WORK/plotwhisk" --headless <"$WORK/exit.txt" >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" = 0 ] || fail "--headless without the module: status $status ($(cat "$WORK/err"))"
"$APP" --headless <"$WORK/exit.txt" >"$WORK/expected"
cmp -s "$WORK/out" "$WORK/expected" || fail "--headless without the module gives other output"

# A module that is not a shared object: the loader's reason, status 2.
mkdir -p "$WORK/lib/plotwhisk"
echo "not a module" >"$WORK/lib/plotwhisk/plotwhisk-sdl.so"
status=0
"$WORK/plotwhisk" </dev/null >/dev/null 2>"$WORK/err" || status=$?
[ "$status" = 2 ] || fail "broken module: status $status, expected 2"
grep -q '^plotwhisk: cannot load the window library: .*plotwhisk-sdl.so' "$WORK/err" ||
  fail "broken module: message '$(cat "$WORK/err")'"
echo "PASS: the window's libraries load only with a window"
