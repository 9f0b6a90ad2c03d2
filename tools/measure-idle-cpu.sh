#!/usr/bin/env bash
# CPU used by the built program while it waits at the prompt in its window under Xvfb:
# launched with nothing typed, it is left past the five-second start-up pause, then its
# user and system time (all threads, from /proc/PID/stat) is sampled over SECONDS. The
# X server's time over the same span is shown beside it, since frames presented for
# nothing would cost there. Fails when the program uses 1% of one core or more.
# Usage: tools/measure-idle-cpu.sh [PROGRAM] [SECONDS]
set -euo pipefail
source "$(dirname "$0")/measure-lib.bash"
APP=$(measured_program "${1:-}")
SECONDS_SAMPLED=${2:-10}
source "$MEASURE_ROOT/tests/e2e/lib/x11.bash"

ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Voluntary context switches of all the process's threads: how often it went to sleep.
sleeps_of() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }

start_xvfb
start_app "$APP" </dev/null >/dev/null
wait_window
sleep 6  # past the start-up pause: the program now waits at the prompt

hz=$(getconf CLK_TCK)
app0=$(ticks_of "$APP_PID") x0=$(ticks_of "$XVFB_PID") s0=$(sleeps_of "$APP_PID") t0=$(now_us)
sleep "$SECONDS_SAMPLED"
app1=$(ticks_of "$APP_PID") x1=$(ticks_of "$XVFB_PID") s1=$(sleeps_of "$APP_PID") t1=$(now_us)
threads=$(awk '/^Threads:/ { print $2 }' "/proc/$APP_PID/status")

percent() { awk -v d="$1" -v hz="$hz" -v us=$((t1 - t0)) 'BEGIN { printf "%.2f", 100 * d / hz / (us / 1e6) }'; }
app_pct=$(percent $((app1 - app0)))
echo "idle at the prompt under Xvfb, sampled over $(awk -v us=$((t1 - t0)) 'BEGIN { printf "%.1f", us / 1e6 }') s:" \
  "program $app_pct% of one core ($((app1 - app0)) ticks of 1/$hz s, $threads threads," \
  "$(awk -v n=$((s1 - s0)) -v us=$((t1 - t0)) 'BEGIN { printf "%.1f", n / (us / 1e6) }') sleeps/s)," \
  "X server $(percent $((x1 - x0)))%"
awk -v p="$app_pct" 'BEGIN { exit !(p < 1.0) }' || fail "idle CPU $app_pct% is not under 1%"
