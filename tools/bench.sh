#!/usr/bin/env bash
# Builds the bench preset (Release) and measures everything: the Google Benchmark programs
# (drawing language, region fill, text output, in-process batch run, the same runs watched
# by observers), then the built program from outside (batch run, fill and short moves,
# start-up, memory, idle CPU in the window, --watch's save-to-redraw, the observer's cost
# against the main branch and --trace's).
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

# The region fill beside the plain fill of the same rectangle, and the short moves, from
# the same run.
python3 - build-bench/bench-results.json <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
fill, box = runs.get("BM_FillEmptyViewport"), runs.get("BM_FillBoxSameRectangle")
if fill and box:
    print(f"fill of the empty 637x278 viewport in process: {fill['cpu_time']:.0f} ns against "
          f"{box['cpu_time']:.0f} ns for the memset row fill of the same rectangle: "
          f"{fill['cpu_time'] / box['cpu_time']:.2f}x")
moves = runs.get("BM_ShortMoves")
if moves:
    print(f"255-character line of one-pixel moves in process: {moves['cpu_time']:.0f} ns for 128 "
          f"commands, {128e3 / moves['cpu_time']:.1f} M commands/s")
# Batch runs in-process beside their targets.
for name, counter, target, unit in (("BM_MixedLinesInProcess", "lines/s", 1e6, "lines/s"),
                                    ("BM_ShortMoveLinesInProcess", "commands/s", 20e6, "commands/s")):
    if name in runs:
        rate = runs[name][counter]
        print(f"{name}: {rate / 1e6:.2f} M {unit}, {rate / target:.2f}x the {target / 1e6:g} M target")
# The whole run of short-move lines beside executing the same line alone: what reading,
# echoing and writing the lines leave of the drawing's speed.
whole, alone = runs.get("BM_ShortMoveLinesInProcess"), runs.get("BM_ShortMoves")
if whole and alone:
    drawing = 1 / alone["per_command"]
    print(f"short moves executed alone: {drawing / 1e6:.1f} M commands/s; the whole run of such "
          f"lines reaches {whole['commands/s'] / drawing:.2f}x of that")
# Runs watched by observers beside the same runs watched by nobody: every record (the watch
# itself) and the pixel map, whose target is at most 2x.
for script in Batch Mixed ShortMoves BatchToFile MixedToFile:
    plain = runs.get(f"BM_Watch{script}Nobody")
    if not plain:
        continue
    line = f"{script} lines watched: nobody {plain['cpu_time']:.1f} ms"
    for watched in ("Records", "PixelMap"):
        if (run := runs.get(f"BM_Watch{script}{watched}")):
            line += f", {watched} {run['cpu_time']:.1f} ms ({run['cpu_time'] / plain['cpu_time']:.2f}x)"
    print(line)
# A full screen of text painted in runs beside a memset of the same 224,000 bytes.
text, plain = runs.get("BM_TextFullScreenRuns"), runs.get("BM_PlaneMemsetBaseline")
if text and plain:
    print(f"a full screen of text (2,000 cells painted in runs): {text['cpu_time'] / 1000:.1f} us "
          f"against {plain['cpu_time'] / 1000:.1f} us for a memset of the same bytes: "
          f"{text['cpu_time'] / plain['cpu_time']:.2f}x")
PY

echo "== the built program"
tools/measure-batch.sh build-bench/plotwhisk
tools/measure-drawing.sh build-bench/plotwhisk
tools/measure-startup.sh build-bench/plotwhisk
tools/measure-present.sh build-bench
tools/measure-memory.sh build-bench/plotwhisk
tools/measure-reader.sh build-bench/plotwhisk
tools/measure-gif.sh build-bench/plotwhisk
tools/measure-idle-cpu.sh build-bench/plotwhisk
tools/measure-watch.sh build-bench/plotwhisk
if git rev-parse --verify -q main >/dev/null; then tools/measure-observer.sh build-bench/plotwhisk main; fi
tools/measure-web.sh build-bench/plotwhisk
