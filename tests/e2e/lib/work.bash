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
