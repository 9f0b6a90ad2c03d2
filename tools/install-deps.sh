#!/usr/bin/env bash
# Installs everything Plotwhisk needs to build, run and test on Debian 12: the compiler,
# CMake, SDL2, libpng, giflib, zlib (the compressed page links), GoogleTest, Google Benchmark, the X tools of the window tests,
# clang with its runtime libraries for the libFuzzer targets, clang-format for the format
# check, and the tools that build and check the Debian package, the manual page, the
# desktop entry and the MIME type; python3 runs the end-to-end tests' picture and pipe
# helpers, and librsvg's rsvg-convert draws the --svg pictures that the tests compare with
# the snapshots. The web page builds with emscripten, with giflib, libpng and zlib built
# from Debian's source packages (tools/fetch-debian-source.sh fetches them with apt-get and
# unpacks them with dpkg-dev's dpkg-source) and its editor's libraries and bundler from npm
# (web/package-lock.json), and is tested in chromium through puppeteer-core (npm, from
# tests/web/package-lock.json).
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  libsdl2-dev libx11-dev libpng-dev libgif-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth xdotool x11-apps x11-utils x11-xserver-utils x11-xkb-utils imagemagick
  librsvg2-bin
  dpkg-dev file groff-base desktop-file-utils time python3
  shared-mime-info libglib2.0-bin
  emscripten chromium nodejs
)
# A nodejs from outside Debian may bring its own npm, which Debian's npm package conflicts
# with: ask for npm only when there is none.
command -v npm >/dev/null || packages+=(npm)

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ ${#sudo[@]} -gt 0 ] && ! command -v sudo >/dev/null; then
    echo "install-deps.sh: sudo is not installed; run this as root (su -c tools/install-deps.sh)" >&2
    exit 1
  fi
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
