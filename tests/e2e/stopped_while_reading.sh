#!/usr/bin/env bash
# A run still reading its script ends at once by SIGTERM, SIGHUP or SIGINT, with 143, 129 or
# 130, as a run that draws does: a named pipe with nothing to read yet (said on standard
# error, without a window and before one opens), and standard input held open by a writer
# that sends nothing. Nothing is opened for writing before the scripts are read, so no
# record, snapshot, GIF or temporary file is left.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"
cd "$WORK"
PID=
trap '[ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null; rm -rf "$WORK"' EXIT

# stop PID SIGNAL WHAT: the program ends within 2 s of SIGNAL; STATUS is its exit status.
stop() {
  kill -"$2" "$1"
  for _ in $(seq 40); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$1" 2>/dev/null && fail "$3: still running 2 s after SIG$2"
  STATUS=0
  wait "$1" 2>/dev/null || STATUS=$?  # (bash would name the signal)
  PID=
}
# nothing_left WHAT: the scratch directory holds the pipe and standard error's file alone.
nothing_left() {
  [ -z "$(ls -A | grep -v -e '^feed$' -e '^err$')" ] || fail "$1: files left: $(ls -A)"
}
OUTPUTS=(--record r.pwk --snapshot s.png --gif g.gif)
WAITING="plotwhisk: feed: a pipe with nothing to read yet; waiting for its writer"

mkfifo feed
# (A background job of a script starts with SIGINT ignored, which the program keeps:
# env gives it back the default, as a terminal has it.)
for case in TERM:143 HUP:129 INT:130; do
  signal=${case%:*} expected=${case#*:}
  env --default-signal=INT "$APP" --headless "${OUTPUTS[@]}" feed </dev/null >/dev/null 2>err &
  PID=$!
  wait_line err "$WAITING"
  stop "$PID" "$signal" "headless on a pipe with no writer"
  ERR=$(cat err)
  expect_status "$expected" "headless on a pipe with no writer, SIG$signal"
  nothing_left "headless on a pipe with no writer, SIG$signal"
done

# The window reads its scripts before it opens, and says so the same way.
DISPLAY='' WAYLAND_DISPLAY='' "$APP" "${OUTPUTS[@]}" feed </dev/null >/dev/null 2>err &
PID=$!
wait_line err "$WAITING"
stop "$PID" TERM "the window on a pipe with no writer"
ERR=$(cat err)
expect_status 143 "the window on a pipe with no writer"
nothing_left "the window on a pipe with no writer"

# Standard input as a script, its writer silent (as `sleep 20 | plotwhisk --headless -`).
for case in TERM:143 INT:130; do
  signal=${case%:*} expected=${case#*:}
  env --default-signal=INT "$APP" --headless "${OUTPUTS[@]}" - <feed >/dev/null 2>err &
  PID=$!
  exec {writer}>feed
  sleep 0.2
  stop "$PID" "$signal" "standard input with a silent writer"
  exec {writer}>&-
  ERR=$(cat err)
  expect_status "$expected" "standard input with a silent writer, SIG$signal"
  [ -z "$ERR" ] || fail "standard input with a silent writer: stderr '$ERR'"
  nothing_left "standard input with a silent writer, SIG$signal"
done

# Once a writer comes, its lines are the script.
"$APP" --headless --record r.pwk feed </dev/null >/dev/null 2>err &
PID=$!
wait_line err "$WAITING"
printf 'C2 U20\nexit\n' >feed
STATUS=0
wait "$PID" || STATUS=$?
PID=
ERR=$(cat err)
expect_status 0 "a pipe whose writer came late"
[ "$(cat r.pwk)" = $'C2 U20\nexit' ] || fail "a pipe whose writer came late: record '$(cat r.pwk)'"
echo "PASS: a run reading its script stops at once"
