# Sourced by every end-to-end test (x11.bash sources it for the window tests): a scratch
# directory removed on exit, fail, and the helpers the tests share. APP is the program.
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# run_file FILE ARGS...: the program on standard input FILE with STATUS, OUT (cat -v form,
# CR as ^M) and ERR set; run INPUT ARGS... the same on INPUT in printf format.
run_file() {
  local input=$1
  shift
  STATUS=0
  "$APP" "$@" <"$input" >"$WORK/out" 2>"$WORK/err" || STATUS=$?
  OUT=$(cat -v "$WORK/out")
  ERR=$(cat "$WORK/err")
}
run() {
  local input=$1
  shift
  printf "$input" >"$WORK/in"
  run_file "$WORK/in" "$@"
}
# wait_line FILE TEXT: FILE (a program's output as it runs) gets the line TEXT within 5 s.
wait_line() {
  for _ in $(seq 100); do
    grep -qxF -- "$2" "$1" && return 0
    sleep 0.05
  done
  fail "$1 did not get the line '$2': $(cat "$1")"
}
# expect_status STATUS WHAT: the last run ended with STATUS.
expect_status() { [ "$STATUS" = "$1" ] || fail "$2: exit status $STATUS, expected $1 ($ERR)"; }

# refused REASON ARGS...: a headless run with ARGS is refused before it starts: status 2,
# the one line "plotwhisk: REASON" on standard error, and no file made here or in ./dir.
# With AS=as_user it runs held to the files' permissions.
refused() {
  local reason=$1
  shift
  local before status=0 err
  before=$(ls -A . dir 2>/dev/null)
  err=$(${AS:-} "$APP" --headless "$@" 2>&1 >/dev/null) || status=$?
  [ "$status" = 2 ] || fail "$*: exit status $status, expected 2 ($err)"
  [ "$err" = "plotwhisk: $reason" ] || fail "$*: stderr '$err', expected 'plotwhisk: $reason'"
  [ "$(ls -A . dir 2>/dev/null)" = "$before" ] || fail "$*: files were made: $(ls -A . dir)"
}

# size_limited BLOCKS WHAT OPTION FILE SCRIPT REFERENCE: a headless run of SCRIPT writing
# FILE (already there) by OPTION, and the snapshot limited.png, under a file-size limit of
# BLOCKS KiB that FILE goes over: status 3, the one line "plotwhisk: WHAT not written:
# cannot write FILE: File too large", FILE as it was, the snapshot still the picture of
# REFERENCE, and no temporary file left. Runs in the current directory.
size_limited() {
  local blocks=$1 what=$2 option=$3 file=$4 script=$5 reference=$6 old
  old=$(cat "$file")
  STATUS=0
  ERR=$(ulimit -f "$blocks" && exec "$APP" --headless "$option" "$file" --snapshot limited.png \
    "$script" 2>&1 >/dev/null) || STATUS=$?
  expect_status 3 "file-size limit"
  [ "$ERR" = "plotwhisk: $what not written: cannot write $file: File too large" ] ||
    fail "file-size limit: stderr '$ERR'"
  [ "$(cat "$file")" = "$old" ] || fail "file-size limit: $file was touched"
  cmp -s limited.png "$reference" || fail "file-size limit: the drawing stopped"
  [ -z "$(ls -A | grep '^\.plotwhisk' || true)" ] || fail "a temporary file is left: $(ls -A)"
}

# full_disk WHAT OPTION NAME SCRIPT: a headless run of SCRIPT writing NAME by OPTION on a
# 16 KiB file system of its own (a tmpfs in a mount namespace; left out where that needs
# the root the test lacks), where NAME already holds a line: status 3, the one line
# "plotwhisk: WHAT not written: cannot write PATH: No space left on device", the old line
# still in NAME, and no other file left there.
full_disk() {
  local what=$1 option=$2 name=$3 script=$4 small=$WORK/full-disk
  unshare -m true 2>/dev/null || return 0
  mkdir "$small"
  STATUS=0
  unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs "$1" || exit 77
    echo "an older file" >"$1/$8"
    "$2" --headless "$7" "$1/$8" "$3" >/dev/null 2>"$4"; status=$?
    cat "$1/$8" >"$5"; ls -A "$1" >"$6"; exit $status' sh \
    "$small" "$APP" "$script" "$WORK/full-err" "$WORK/full-kept" "$WORK/full-left" "$option" \
    "$name" || STATUS=$?
  [ "$STATUS" = 77 ] && return 0
  ERR=$(cat "$WORK/full-err")
  expect_status 3 "full disk"
  [ "$ERR" = "plotwhisk: $what not written: cannot write $small/$name: No space left on device" ] ||
    fail "full disk: stderr '$ERR'"
  [ "$(cat "$WORK/full-kept")" = "an older file" ] || fail "full disk: the old file was touched"
  [ "$(cat "$WORK/full-left")" = "$name" ] || fail "full disk: files left: $(cat "$WORK/full-left")"
}

# term_while_reading OPTION FILE LINE: a headless run writing FILE by OPTION, ended by
# SIGTERM while it waits for more of a redirected input (after LINE): status 143, FILE as
# it was before, and no temporary file left. Runs in the current directory.
term_while_reading() {
  local option=$1 file=$2 line=$3 pid
  cp "$file" "$WORK/term-before"
  rm -f "$WORK/feed" && mkfifo "$WORK/feed"
  "$APP" --headless "$option" "$file" <"$WORK/feed" >"$WORK/term-out" 2>&1 &
  pid=$!
  exec 3>"$WORK/feed"
  printf '%s\r\n' "$line" >&3
  for _ in $(seq 100); do grep -qF -- "$line" "$WORK/term-out" && break; sleep 0.05; done
  grep -qF -- "$line" "$WORK/term-out" || fail "SIGTERM: the line was not read: $(cat "$WORK/term-out")"
  kill -TERM "$pid"
  STATUS=0
  wait "$pid" || STATUS=$?
  exec 3>&-
  expect_status 143 "SIGTERM while reading standard input"
  cmp -s "$file" "$WORK/term-before" || fail "SIGTERM: $file was touched"
  [ -z "$(ls -A | grep '^\.plotwhisk' || true)" ] || fail "SIGTERM left a temporary file"
}

# as_user COMMAND...: COMMAND held to the files' permissions as every user is, also when the
# tests run as root (who may otherwise write into any directory), where setpriv may drop
# root's override. Tests of permissions ask `as_user test -w DIR` first.
as_user() {
  if [ "$(id -u)" = 0 ] && setpriv --bounding-set=-dac_override,-dac_read_search true 2>/dev/null; then
    setpriv --bounding-set=-dac_override,-dac_read_search \
      --inh-caps=-dac_override,-dac_read_search -- "$@"
  else
    "$@"
  fi
}

# in_prefix COMMAND...: COMMAND as a desktop runs it with the program installed under
# $WORK/prefix: its bin first on the PATH, its share first of the data directories, and no
# user data of its own.
in_prefix() {
  env PATH="$WORK/prefix/bin:$PATH" XDG_DATA_HOME="$WORK/no-home" \
    XDG_DATA_DIRS="$WORK/prefix/share:/usr/share" "$@"
}
