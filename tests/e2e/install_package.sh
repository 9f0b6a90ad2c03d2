#!/usr/bin/env bash
# What `cmake --install` puts under a prefix and what the Debian package made by CPack
# holds: the program, its manual page, the desktop entry, the icon and the MIME type of
# *.pwk scripts; the manual page renders cleanly and names every option of --help; the
# desktop entry validates and is the application a file manager offers for a .pwk file;
# the package would install with its dependencies met.
set -euo pipefail
APP=$1
BUILD=$(cd "$(dirname "$APP")" && pwd)
source "$(dirname "$0")/lib/work.bash"

files=(bin/plotwhisk lib/plotwhisk/plotwhisk-sdl.so share/man/man6/plotwhisk.6
  share/applications/plotwhisk.desktop share/icons/hicolor/scalable/apps/plotwhisk.svg
  share/mime/packages/plotwhisk.xml)

cmake --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$WORK/install.log")"
for f in "${files[@]}"; do
  [ -f "$WORK/prefix/$f" ] || fail "not installed: $f"
done
[ -x "$WORK/prefix/bin/plotwhisk" ] || fail "the installed program is not executable"
[ "$("$WORK/prefix/bin/plotwhisk" --version)" = "$("$APP" --version)" ] ||
  fail "the installed program is not the built one"

# The installed program finds its window module: with no display it gets as far as SDL,
# which says there is no display (a missing module would be reported before that).
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$WORK/prefix/bin/plotwhisk" </dev/null \
  >/dev/null 2>"$WORK/window.err" || true
no_display="plotwhisk: no display to open the window on (DISPLAY is not set); use --headless"
no_display+=" with redirected input or a script file to draw without a window"
grep -qxF "$no_display" "$WORK/window.err" ||
  fail "installed window backend: $(cat "$WORK/window.err")"

# The manual page: groff reports no warning, and each option that --help lists is there.
man_page=$WORK/prefix/share/man/man6/plotwhisk.6
groff -man -Tutf8 -ww -z "$man_page" 2>"$WORK/groff.err" || fail "groff failed"
[ ! -s "$WORK/groff.err" ] || fail "groff warnings: $(cat "$WORK/groff.err")"
grep -q '^\.TH PLOTWHISK 6 ' "$man_page" || fail "the manual page is not in section 6"
# Its version is the program's: both come from the project's version in CMakeLists.txt.
version=$("$APP" --version | sed 's/^plotwhisk //')
grep -qF "\"Plotwhisk $version\"" "$man_page" || fail "the manual page is not of version $version"
options=$("$APP" --help | sed -n 's/^  \(--[a-z]*\).*/\1/p')
[ "$(echo "$options" | wc -l)" -ge 4 ] || fail "--help lists too few options: $options"
rendered=$(groff -man -Tascii -P-c -P-b -P-u "$man_page" 2>/dev/null)
for option in $options; do
  grep -q -- "$option" <<<"$rendered" || fail "the manual page does not name $option"
done

# The desktop entry validates and starts the program without a terminal.
desktop=$WORK/prefix/share/applications/plotwhisk.desktop
desktop-file-validate "$desktop" >"$WORK/desktop.err" 2>&1 ||
  fail "desktop-file-validate: $(cat "$WORK/desktop.err")"
for line in 'Exec=plotwhisk %f' Terminal=false Icon=plotwhisk 'MimeType=text/x-plotwhisk;'; do
  grep -qx "$line" "$desktop" || fail "desktop entry lacks $line"
done
grep -q '^Categories=\(.*;\)\?Graphics;' "$desktop" || fail "desktop entry is not in Graphics"
python3 -c 'import sys, xml.etree.ElementTree as t; t.parse(sys.argv[1])' \
  "$WORK/prefix/share/icons/hicolor/scalable/apps/plotwhisk.svg" || fail "the icon is not XML"

# The MIME type: the database built from the installed XML (as the package's triggers
# build it) gives a .pwk file the type text/x-plotwhisk, a kind of text/plain, and GLib,
# which file managers use, finds the desktop entry as the default application for it.
printf 'U10\n' >"$WORK/house.pwk"
in_prefix update-mime-database "$WORK/prefix/share/mime" 2>"$WORK/mime.err" ||
  fail "update-mime-database: $(cat "$WORK/mime.err")"
[ ! -s "$WORK/mime.err" ] || fail "update-mime-database warnings: $(cat "$WORK/mime.err")"
grep -qx 'text/x-plotwhisk text/plain' "$WORK/prefix/share/mime/subclasses" ||
  fail "text/x-plotwhisk is not a kind of text/plain"
update-desktop-database "$WORK/prefix/share/applications" ||
  fail "update-desktop-database failed"
type=$(in_prefix gio info -a standard::content-type "$WORK/house.pwk" |
  sed -n 's/^ *standard::content-type: //p')
[ "$type" = text/x-plotwhisk ] || fail "a .pwk file has the type '$type'"
in_prefix gio mime text/x-plotwhisk >"$WORK/gio-mime.txt" 2>&1 ||
  fail "gio mime: $(cat "$WORK/gio-mime.txt")"
grep -q '^Default application for .*: plotwhisk\.desktop$' "$WORK/gio-mime.txt" ||
  fail "plotwhisk.desktop does not open .pwk files: $(cat "$WORK/gio-mime.txt")"

# The Debian package: its fields, its dependencies on the shared libraries the program
# links (found by dpkg-shlibdeps) and the same files under /usr.
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$WORK/cpack.log")"
debs=("$WORK"/pkg/plotwhisk_*.deb)
[ -f "${debs[0]}" ] || fail "no .deb made: $(ls "$WORK/pkg")"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = plotwhisk ] || fail "Package: $(field Package)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
[ "$(field Maintainer)" = "Plotwhisk authors" ] || fail "Maintainer: $(field Maintainer)"
[ "$(field Version)" = "$("$APP" --version | sed 's/^plotwhisk //')" ] ||
  fail "Version $(field Version) is not the program's"
[ -n "$(field Description)" ] || fail "no Description"
# Exactly the run-time libraries that the README names (the C++ library for the window's
# module: the program carries its own), and a sanitizer build's runtimes.
depends=$(field Depends)
readme_libraries="libc6 libgcc-s1 libgif7 libpng16-16 libsdl2-2.0-0 libstdc++6 libx11-6 zlib1g"
libraries=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends" | grep -Ev '^lib(a|ub)san[0-9]*$' | sort | xargs)
[ "$libraries" = "$readme_libraries" ] ||
  fail "Depends is not the README's list ($readme_libraries): $depends"
listing=$(dpkg-deb -c "$deb")
for f in "${files[@]}"; do
  grep -q " \./usr/$f\$" <<<"$listing" || fail "the package lacks /usr/$f"
done
# apt would install it here: every dependency is met or can be (a dry run, which changes
# nothing on the machine).
apt-get install --simulate "$deb" >"$WORK/apt.log" 2>&1 || fail "apt-get: $(cat "$WORK/apt.log")"
grep -q '^Inst plotwhisk \|plotwhisk is already the newest' "$WORK/apt.log" ||
  fail "apt would not install it: $(cat "$WORK/apt.log")"
echo "PASS: install and package"
