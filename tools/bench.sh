#!/usr/bin/env bash
# Builds the bench preset (Release) and measures everything: the Google Benchmark programs
# (drawing language, region fill, text output, in-process batch run), then the built
# program from outside (batch run, start-up, memory, idle CPU in the window).
# Usage: tools/bench.sh [extra Google Benchmark flags, e.g. --benchmark_filter=Fill]
# The benchmark results are kept in build-bench/bench-results.json.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/measure-lib.bash

cmake --preset bench >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null

echo "== machine: $(machine_line)"
echo "== benchmarks (median of 5 repetitions)"
build-bench/plotwhisk_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out=build-bench/bench-results.json --benchmark_out_format=json "$@" |
  grep -E '^(BM_|-|Benchmark)' | grep -Ev '_(mean|stddev|cv) '

# The region fill beside the plain fill of the same rectangle, from the same run.
python3 - build-bench/bench-results.json <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
fill, box = runs.get("BM_FillEmptyViewport"), runs.get("BM_FillBoxSameRectangle")
if fill and box:
    ratio = fill["cpu_time"] / box["cpu_time"]
    verdict = "within" if ratio <= 4 else "NOT within"
    print(f"fill of the empty 637x278 viewport: {fill['cpu_time']:.0f} ns against "
          f"{box['cpu_time']:.0f} ns for the plain row-by-row fill: {ratio:.2f}x ({verdict} 4x)")
# A full screen of text painted in runs beside a memset of the same 224,000 bytes.
text, plain = runs.get("BM_TextFullScreenRuns"), runs.get("BM_PlaneMemsetBaseline")
if text and plain:
    print(f"a full screen of text (2,000 cells painted in runs): {text['cpu_time'] / 1000:.1f} us "
          f"against {plain['cpu_time'] / 1000:.1f} us for a memset of the same bytes: "
          f"{text['cpu_time'] / plain['cpu_time']:.2f}x")
PY

echo "== the built program"
tools/measure-batch.sh build-bench/plotwhisk
tools/measure-startup.sh build-bench/plotwhisk
tools/measure-present.sh build-bench
tools/measure-memory.sh build-bench/plotwhisk
tools/measure-idle-cpu.sh build-bench/plotwhisk
