#!/usr/bin/env bash
# Peak memory (maximum resident set, GNU time's %M) and time of the script reader for
# scripts of 1 GiB less a byte, the most a script may hold: one of 255-character lines,
# one of 2-character lines and one of empty lines. The last byte of each is one no key
# types, so the program reads and keeps the whole file, refuses it at that byte (status
# 2) and ends without running a line: the figures are the reader's alone. The scripts are
# made in a temporary directory and removed after.
# Usage: tools/measure-reader.sh [PROGRAM]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
need_gnu_time
make_work_dir

SIZE=$((1 << 30))  # the size limit; each script is one byte less
# make_script LINE: SIZE - 2 bytes of lines of LINE with LF ends (the last one cut where
# the size comes), then byte 1.
make_script() {
  head -c $((SIZE - 2)) <(yes "$1") >"$WORK/script"
  printf '\x01' >>"$WORK/script"
}

for kind in long short empty; do
  case $kind in
    long) line=$(head -c 255 <(yes U | tr -d '\n')) ;;
    short) line=U1 ;;
    empty) line='' ;;
  esac
  make_script "$line"
  [ "$(stat -c %s "$WORK/script")" = $((SIZE - 1)) ] || { echo "script of the wrong size" >&2; exit 1; }
  status=0
  /usr/bin/time -f '%e %M' -o "$WORK/measured" "$APP" --headless "$WORK/script" </dev/null \
    >/dev/null 2>"$WORK/err" || status=$?
  [ "$status" = 2 ] && grep -q 'cannot be typed' "$WORK/err" ||
    { echo "the $kind script was not refused at its last byte: status $status, $(cat "$WORK/err")" >&2; exit 1; }
  read -r seconds kib < <(tail -1 "$WORK/measured")
  awk -v kind="$kind" -v n=${#line} -v s="$seconds" -v k="$kib" -v size="$SIZE" 'BEGIN {
    printf "reader, 1 GiB of %s lines (%d characters): %.1f s, peak %d MiB (%.2f times the file)\n",
      kind, n, s, k / 1024, k * 1024 / size }'
  rm "$WORK/script"
done
