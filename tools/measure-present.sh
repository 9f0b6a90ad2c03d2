#!/usr/bin/env bash
# Full-screen frames a second through the window backend at 1920x1080 under Xvfb, with the
# renderer the program uses (SDL's software renderer drawing straight into the window) and,
# for comparison, SDL's OpenGL renderer (Mesa's software OpenGL here), and how long each
# takes to show the start-up screen.
# Usage: tools/measure-present.sh [BUILD-DIR]   (default: build-bench)
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
BUILD=${1:-$MEASURE_ROOT/build-bench}
RATE=$BUILD/plotwhisk_present_rate
[ -x "$RATE" ] || { echo "no $RATE (build the bench preset)" >&2; exit 1; }
source "$MEASURE_ROOT/tests/e2e/lib/x11.bash"
start_xvfb 1920x1080

for config in "software 0" "opengl 1"; do
  read -r driver accel <<<"$config"
  echo "== $driver renderer (SDL_RENDER_DRIVER=$driver SDL_FRAMEBUFFER_ACCELERATION=$accel)"
  for _ in 1 2 3; do
    SDL_RENDER_DRIVER=$driver SDL_FRAMEBUFFER_ACCELERATION=$accel "$RATE" 1920 1080 300
  done
  : >"$WORK/shown"
  for _ in $(seq 9); do
    SDL_RENDER_DRIVER=$driver SDL_FRAMEBUFFER_ACCELERATION=$accel python3 \
      "$MEASURE_ROOT/tools/frame_watch.py" AA00AA 1,70 639,70 1,349 639,349 -- \
      "$BUILD/plotwhisk" >>"$WORK/shown"
  done
  echo "  start-up screen shown (ms after launch, 9 launches): $(cut -d' ' -f2 "$WORK/shown" | spread)"
done
