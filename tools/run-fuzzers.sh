#!/usr/bin/env bash
# Runs each libFuzzer target of build-fuzz for SECONDS (default 45) on a scratch copy of its
# seed corpus, so the committed corpora in fuzz/corpus stay as they are. A crash, a
# sanitizer report, a leak, an input slower than 10 s or above 2 GB of memory fails the run;
# the input that did it is kept in build-fuzz/artifacts/TARGET/.
#   usage: tools/run-fuzzers.sh [SECONDS]     (after: cmake --preset fuzz && cmake --build build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-45}
build=build-fuzz
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
# Every target of fuzz/*_fuzz.cpp, each with its seed corpus fuzz/corpus/TARGET.
for source in fuzz/*_fuzz.cpp; do
  target=${source##*/}
  target=${target%_fuzz.cpp}
  binary=$build/fuzz_$target
  [ -x "$binary" ] || { echo "run-fuzzers: $binary is missing; build the fuzz preset first" >&2; exit 2; }
  corpus=$scratch/$target
  artifacts=$build/artifacts/$target
  cp -r "fuzz/corpus/$target" "$corpus"
  mkdir -p "$artifacts"
  dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  echo "== fuzz_$target for ${seconds}s"
  if "$binary" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$scratch/$target.log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$scratch/$target.log" || true
  else
    echo "fuzz_$target FAILED; the end of its log:" >&2
    tail -n 60 "$scratch/$target.log" >&2
    status=1
  fi
done
exit $status
