#!/usr/bin/env bash
# Time and peak memory of --gif beside the same run without it: the generated 10,000-line
# batch script (with fills and scales; 10,001 lines with its "exit"), headless, standard
# output on the null device so that the typed text is painted. Three runs each way, taking
# turns: named as a script (the number of lines known from the start), the same with
# --gif, and with --gif from redirected input (the count not known: the lines a frame
# double as the count grows, then the file is made again at the end with 64 lines a frame). Then a 300,000-line script
# once each way: named as a script (which the script reader holds whole, with or without
# --gif) and redirected, where the peak memory of --gif stays that of a short drawing.
# Usage: tools/measure-gif.sh [PROGRAM]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
need_gnu_time
make_work_dir

"$(dirname "$APP")/plotwhisk_batch_script" 10000 >"$WORK/script.pwk"
run() {  # run NAME ARGS... (standard input from $WORK/stdin): seconds and KiB to NAME.runs
  local name=$1
  shift
  /usr/bin/time -f '%e %M' -o "$WORK/time" "$@" <"$WORK/stdin" >/dev/null ||
    { echo "$name: exit status $?" >&2; exit 1; }
  cat "$WORK/time" >>"$WORK/$name.runs"
}
: >"$WORK/stdin"
for _ in 1 2 3; do
  cp "$WORK/script.pwk" "$WORK/stdin"
  run plain "$APP" --headless "$WORK/script.pwk"
  run gif "$APP" --headless --gif "$WORK/a.gif" "$WORK/script.pwk"
  run stdin "$APP" --headless --gif "$WORK/b.gif"
done
machine_line
report() {  # report NAME TEXT
  printf '%-44s %s s (median of 3), max RSS %s KiB\n' "$2" \
    "$(cut -d' ' -f1 "$WORK/$1.runs" | median)" "$(cut -d' ' -f2 "$WORK/$1.runs" | median)"
}
report plain "10,001 lines, no --gif:"
report gif "10,001 lines, --gif (count known):"
report stdin "10,001 lines, --gif from stdin (count not):"
echo "GIF: $(stat -c %s "$WORK/a.gif") bytes, $(/usr/bin/identify "$WORK/a.gif" | wc -l) frames"
cmp -s "$WORK/a.gif" "$WORK/b.gif" && echo "the two GIFs are the same file" ||
  echo "the two GIFs differ"

"$(dirname "$APP")/plotwhisk_batch_script" 300000 >"$WORK/long.pwk"
: >"$WORK/stdin"
run long-plain "$APP" --headless "$WORK/long.pwk"
run long "$APP" --headless --gif "$WORK/a.gif" "$WORK/long.pwk"
cp "$WORK/long.pwk" "$WORK/stdin"
run long-stdin-plain "$APP" --headless
run long-stdin "$APP" --headless --gif "$WORK/b.gif"
once() {  # once NAME TEXT
  printf '%-44s %s s, max RSS %s KiB\n' "$2" "$(cut -d' ' -f1 "$WORK/$1.runs")" \
    "$(cut -d' ' -f2 "$WORK/$1.runs")"
}
once long-plain "300,001 lines, no --gif:"
once long "300,001 lines, --gif (count known):"
once long-stdin-plain "300,001 lines from stdin, no --gif:"
once long-stdin "300,001 lines from stdin, --gif:"
