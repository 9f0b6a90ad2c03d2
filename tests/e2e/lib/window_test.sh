#!/usr/bin/env bash
# Runs one window test (arguments: the test script, the program). Now and then an X server
# just started turns a client away, on a loaded machine more often: the program then ends
# before its window appears, which the test reports as such. A test that failed that way
# alone is run once more, after its first report; any other failure stands.
set -uo pipefail
out=$(bash "$@" 2>&1)
status=$?
if [ "$status" != 0 ] && [ "$status" != 77 ] && grep -q "before its window appeared" <<<"$out"; then
  printf '%s\n' "$out"
  echo "(the program found no window the first time; the test is run once more)"
  bash "$@"
  exit
fi
printf '%s\n' "$out"
exit "$status"
