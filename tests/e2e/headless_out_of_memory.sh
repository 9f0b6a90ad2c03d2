#!/usr/bin/env bash
# Memory that runs out during a run ends it with one line on standard error and status 3,
# never an abort: standard output is written out, and the unfinished picture is not (an
# old GIF stays as it was, and no temporary file is left). The address-space limit is
# raised step by step from where the program cannot even be loaded to where the run
# succeeds, so that every allocation of the start-up and the run fails at some step, the
# GIF's frames (made as the first line is read) among them. Just above the limits at which
# the loader gives up, the C++ runtime may fail to set aside its own reserve for exceptions
# as it loads, and then aborts at the first one ("terminate called without an active
# exception"): that is allowed only below the first limit at which the program speaks.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/work.bash"
cd "$WORK"
# (Not `ldd | grep -q`: grep leaving at the first match can end ldd with SIGPIPE, which
# pipefail then takes for no match.)
if [[ "$(ldd "$APP")" == *libasan* ]]; then
  echo "SKIP: the address sanitizer cannot run under ulimit -v"
  exit 77
fi

printf 'C2 BM300,200 R40 D40 L40 U40\n' >box.pwk
"$APP" --headless box.pwk >full.out
ran_out=0
written_out=0
spoke=0
for limit in $(seq 2000 100 40000); do
  echo "an older file" >box.gif
  STATUS=0
  (ulimit -v "$limit" && exec "$APP" --headless --gif box.gif box.pwk >out 2>err) || STATUS=$?
  ERR=$(cat err)
  [ "$STATUS" = 127 ] || [ "$STATUS" = 134 ] || spoke=1
  case $STATUS in
    0) break ;;
    134) [ "$spoke" = 0 ] && [ "$ERR" = "terminate called without an active exception" ] ||
      fail "limit $limit KiB: aborted ($ERR)" ;;
    # The dynamic loader gives up: on a library, or on the first thread's TLS (which
    # depends on where the address space's layout puts things).
    127) [[ "$ERR" == *"error while loading shared libraries"* ||
      "$ERR" == *"cannot allocate TLS data structures for initial thread"* ]] ||
      fail "limit $limit KiB: status 127 ($ERR)" ;;
    2) [[ "$ERR" == "plotwhisk: "* ]] || fail "limit $limit KiB: status 2 without a word" ;;
    3)
      if [ "$ERR" = "plotwhisk: out of memory: the run ended there" ]; then
        ran_out=$((ran_out + 1))
        # What the run wrote before (held in blocks until the end) is written out.
        cmp -s out <(head -c "$(stat -c %s out)" full.out) ||
          fail "limit $limit KiB: standard output is not the run's"
        [ ! -s out ] || written_out=$((written_out + 1))
      else
        [[ "$ERR" == "plotwhisk: GIF not written: "* ]] || fail "limit $limit KiB: stderr '$ERR'"
      fi
      [ "$(cat box.gif)" = "an older file" ] || fail "limit $limit KiB: the old GIF was touched"
      [ -z "$(ls -A | grep '^\.plotwhisk' || true)" ] ||
        fail "limit $limit KiB: a temporary file was left"
      ;;
    *) fail "limit $limit KiB: exit status $STATUS ($ERR)" ;;
  esac
done
[ "$STATUS" = 0 ] || fail "no limit up to 40000 KiB let the run succeed"
[ "$ran_out" -gt 0 ] || fail "no limit made the memory run out during the run"
[ "$written_out" -gt 0 ] || fail "no run that ran out of memory wrote out its standard output"
echo "PASS: memory that runs out during a run is said, with status 3, and leaves no half file"
