# Sourced by the window tests: a private X server, the program's window, screenshots.
# Each test calls start_xvfb first; everything it started is stopped on exit.

E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_LIB/work.bash"
XVFB_PID=
APP_PID=

cleanup() {
  set +e
  if [ -n "$APP_PID" ] && kill -TERM "$APP_PID" 2>/dev/null; then
    # The program is not always our child (one started through the desktop), so its end is
    # waited for by looking: gone, or a zombie. Then the server can go.
    for _ in $(seq 100); do
      [ -e "/proc/$APP_PID" ] && [ "$(awk '{print $3}' "/proc/$APP_PID/stat")" != Z ] || break
      sleep 0.05
    done
    kill -KILL "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
  fi
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] && echo "work files kept in $WORK" >&2 && return
  rm -rf "$WORK"
}
trap cleanup EXIT

# start_xvfb [WIDTHxHEIGHT]: a 24-bit screen larger than the window (default 1280x1024), on
# a display number the server picks itself.
start_xvfb() {
  local screen=${1:-1280x1024}
  if ! command -v Xvfb >/dev/null; then
    # ctest reports exit status 77 as "skipped"; in CI a missing server is a failure.
    [ "${CI:-}" = true ] && fail "Xvfb is not installed (tools/install-deps.sh installs it)"
    echo "SKIP: Xvfb is not installed"
    exit 77
  fi
  for tool in xdotool xwd xset setxkbmap /usr/bin/convert python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
  done
  # Xvfb servers run side by side on one machine now and then refuse a new client for a
  # moment, which makes SDL fall back to its invisible driver. One window test at a time,
  # machine-wide: the lock is held until the test's shell exits.
  exec 6>"${TMPDIR:-/tmp}/plotwhisk-xvfb.lock"
  flock 6
  for _ in 1 2 3; do
    : >"$WORK/display"
    exec 5>"$WORK/display"
    Xvfb -displayfd 5 -screen 0 "${screen}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 6>&- &
    XVFB_PID=$!
    exec 5>&-
    for _ in $(seq 500); do [ -s "$WORK/display" ] && break; sleep 0.01; done
    [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=:$(tr -d '\n' <"$WORK/display")
    xdpyinfo >/dev/null 2>&1 && break
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  done
  [ -n "$XVFB_PID" ] || fail "Xvfb did not answer on $DISPLAY: $(cat "$WORK/xvfb.log")"
  unset XMODIFIERS WAYLAND_DISPLAY SDL_VIDEODRIVER
  export SDL_AUDIODRIVER=dummy
  setxkbmap us
  xset r off  # no stray auto-repeats on a loaded machine
}

# Starts the program (arguments: the command line; standard streams as redirected by the
# caller) and sets APP_PID.
start_app() {
  "$@" 6>&- &
  APP_PID=$!
}

# Waits for the program's window to be mapped and sets WIN.
wait_window() {
  WIN=
  for _ in $(seq 500); do
    WIN=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -1 || true)
    [ -n "$WIN" ] && return 0
    if ! kill -0 "$APP_PID" 2>/dev/null; then
      local status=0
      wait "$APP_PID" || status=$?
      # (Most tests send its standard error to $WORK/err: what it said is shown.)
      local said=
      [ -s "$WORK/err" ] && said=" ($(cat "$WORK/err"))"
      fail "the program ended with status $status before its window appeared$said"
    fi
    sleep 0.02
  done
  fail "no window after 10 s"
}

# screenshot NAME: NAME.rgb (raw RGB) of the window, and NAME.png to look at; sets SHOT_W
# and SHOT_H. (KEEP_WORK=1 keeps them after the test.)
screenshot() {
  xwd -id "$WIN" -silent >"$WORK/$1.xwd" || return 1
  read -r SHOT_W SHOT_H < <(/usr/bin/convert "xwd:$WORK/$1.xwd" -format '%w %h\n' \
    -write "png:$WORK/$1.png" -depth 8 -write "rgb:$WORK/$1.rgb" info:)
}

# shot_colours NAME X,Y ...: the window's colours at the centres of those plane pixels.
shot_colours() {
  local name=$1
  shift
  python3 "$E2E_LIB/picture.py" shot "$WORK/$name.rgb" "$SHOT_W" "$SHOT_H" "$@"
}

# wait_colours EXPECTED X,Y ...: screenshots until those plane pixels show EXPECTED.
wait_colours() {
  local expected=$1 got=
  shift
  for _ in $(seq 100); do
    if screenshot poll 2>/dev/null; then
      got=$(shot_colours poll "$@")
      [ "$got" = "$expected" ] && return 0
    else
      # The window has gone from under the shot (SDL's OpenGL renderer replaces the first
      # window it was given, at a moment a slow run can make late): take the one shown now.
      wait_window
    fi
    sleep 0.05
  done
  fail "window pixels $* show '$got', expected '$expected'"
}

# wait_exit SECONDS: waits for the program to end and sets STATUS.
wait_exit() {
  for _ in $(seq $(($1 * 20))); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end within $1 s"
  STATUS=0
  wait "$APP_PID" || STATUS=$?
  APP_PID=
}

# press_until_exit: presses Space every quarter second, for up to 10 s, while the program
# runs (a key wait may discard the keys that come too early), then wait_exit 5.
press_until_exit() {
  for _ in $(seq 40); do
    kill -0 "$APP_PID" 2>/dev/null || break
    xdotool key space
    sleep 0.25
  done
  wait_exit 5
}

# CPU time (in clock ticks) that the program has used so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }

# wait_text COLOUR ROW: screenshots until text row ROW (1-25) shows pixels of COLOUR.
wait_text() {
  local colour=$1 row=$2 n=0
  for _ in $(seq 100); do
    screenshot poll &&
      n=$(python3 "$E2E_LIB/picture.py" count "$WORK/poll.rgb" "$SHOT_W" "$SHOT_H" "$colour" \
        "2-638,$((14 * (row - 1)))-$((14 * row - 1))")
    [ "$n" -gt 0 ] && return 0
    sleep 0.05
  done
  fail "nothing in colour $colour on text row $row"
}
