# Sourced by the tools/measure-*.sh scripts: the program to measure, timing and medians.

MEASURE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The program: the first argument of the script, or the bench preset's build.
measured_program() {
  local app=${1:-$MEASURE_ROOT/build-bench/plotwhisk}
  [ -x "$app" ] || { echo "no program at $app (build it: cmake --preset bench && cmake --build build-bench)" >&2; exit 1; }
  echo "$app"
}

# Microseconds since the epoch, without starting a process (bash's EPOCHREALTIME).
now_us() { echo "${EPOCHREALTIME/./}"; }

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; m = int((NR + 1) / 2); print (NR % 2) ? v[m] : (v[m] + v[m + 1]) / 2 }'; }

# min, median and max of the numbers on standard input, in one line: "min M median M max M".
spread() {
  local values
  values=$(cat)
  printf 'min %s, median %s, max %s' "$(sort -n <<<"$values" | head -1)" "$(median <<<"$values")" \
    "$(sort -n <<<"$values" | tail -1)"
}

machine_line() {
  printf '%s cores, %s\n' "$(nproc)" "$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
}

# The peak memory of a run is GNU time's %M: fails when /usr/bin/time is missing.
need_gnu_time() {
  [ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }
}

# WORK: a scratch directory, removed when the script exits.
make_work_dir() {
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
}
