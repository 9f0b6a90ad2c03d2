#!/usr/bin/env bash
# A .pwk file opened from the desktop, as a file manager opens it: GLib finds its MIME type
# and the installed desktop entry, starts `plotwhisk FILE` with no terminal (standard input
# the null device), and the window draws the script at once; keys typed afterwards go on
# drawing.
set -euo pipefail
APP=$1
BUILD=$(cd "$(dirname "$APP")" && pwd)
source "$(dirname "$0")/lib/x11.bash"
for tool in gio update-mime-database update-desktop-database; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done
start_xvfb

cmake --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$WORK/install.log")"
in_prefix update-mime-database "$WORK/prefix/share/mime"
update-desktop-database "$WORK/prefix/share/applications"

# A green box filled with cyan, written with LF line ends as any text editor writes them.
printf 'C2 BM200,150 R200 D100 L200 U100\nBM+10,10 P3,2\n' >"$WORK/box.pwk"
in_prefix gio open "$WORK/box.pwk" </dev/null >"$WORK/gio.log" 2>&1 ||
  fail "gio open: $(cat "$WORK/gio.log")"

# The program is not our child: find its window by name, then its process. (The title
# goes on with the pointer's coordinates once the pointer is over the window.)
WIN=
for _ in $(seq 500); do
  WIN=$(xdotool search --onlyvisible --name '^Plotwhisk( - |$)' 2>/dev/null | head -1 || true)
  [ -n "$WIN" ] && break
  sleep 0.02
done
[ -n "$WIN" ] || fail "no window 10 s after gio open ($(cat "$WORK/gio.log"))"
APP_PID=$(xdotool getwindowpid "$WIN")
[ "$(tr '\0' ' ' <"/proc/$APP_PID/cmdline")" = "plotwhisk $WORK/box.pwk " ] ||
  fail "started as: $(tr '\0' ' ' <"/proc/$APP_PID/cmdline")"

# The script drew at once, without waiting out the five-second start-up pause: the green
# border (#00AA00) and the cyan fill (#00AAAA) within 3 s of the window.
start=$(date +%s%N)
wait_colours "00AA00 00AA00 00AAAA 000000" 200,150 400,250 300,200 100,100
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$elapsed" -lt 3000 ] || fail "the script drew only after $elapsed ms"

# The keyboard takes over: a red line typed by hand from (100,100) to (150,100).
xdotool type --delay 20 "C4 BM100,100 R50"
xdotool key Return
wait_colours "AA0000 AA0000 AA0000 00AAAA" 100,100 125,100 150,100 300,200
echo "PASS: a .pwk file opened from the desktop"
