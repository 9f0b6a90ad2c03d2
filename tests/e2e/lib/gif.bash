# Sourced by the GIF tests: decodes animations with ImageMagick, which did not write them,
# and turns snapshots into the same raw form for comparing.
CONVERT=/usr/bin/convert
IDENTIFY=/usr/bin/identify
require_imagemagick() {
  if [ ! -x "$CONVERT" ] || [ ! -x "$IDENTIFY" ]; then
    echo "SKIP: ImageMagick is not installed (tools/install-deps.sh installs it)"
    exit 77
  fi
}

# gif_frames GIF PREFIX: writes every frame as the whole screen (each drawn over the ones
# before it) to PREFIX-0.rgb, PREFIX-1.rgb ...; prints how many.
gif_frames() {
  rm -f "$2"-*.rgb
  "$CONVERT" "$1" -coalesce -depth 8 "rgb:$2-%d.rgb"
  ls "$2"-*.rgb | wc -l
}

# gif_delays GIF: the frames' delays in hundredths of a second, one a line.
gif_delays() { "$IDENTIFY" -format '%T\n' "$1"; }

# gif_play_time GIF: the sum of the delays.
gif_play_time() { gif_delays "$1" | awk '{ s += $1 } END { print s }'; }

# png_rgb PNG RGB: the snapshot's pixels in the frames' raw form.
png_rgb() { "$CONVERT" "$1" -depth 8 "rgb:$2"; }

# png_rgb_without_caret PNG RGB: the same with the caret cell after "Command> " (text row 5,
# column 10: x 72-79, y 56-69) blank again. The line editor draws the caret after the
# prompt is printed, where a frame is taken, and the cell under it was blanked by the
# prompt: a frame shows the cell blank, a snapshot at the prompt shows the caret.
png_rgb_without_caret() {
  "$CONVERT" "$1" -fill black -draw 'rectangle 72,56 79,69' -depth 8 "rgb:$2"
}

# gif_aspect GIF: the header's pixel aspect ratio byte.
gif_aspect() { od -An -tu1 -j12 -N1 "$1" | tr -d ' '; }
