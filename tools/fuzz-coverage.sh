#!/usr/bin/env bash
# Line coverage of the fuzz targets over their corpora. Builds the fuzz-coverage preset
# (clang source-based coverage, no sanitizers), runs every target once over each input of
# its corpus, merges the counts and prints llvm-cov's report by file for the program's
# own sources (src/). With --unreached, also lists every source line that no input ran.
#   usage: tools/fuzz-coverage.sh [--unreached] [CORPUS_ROOT]
#     CORPUS_ROOT holds one directory per target (default fuzz/corpus), for example the
#     corpora grown by a long run of tools/run-fuzzers.sh or of the targets themselves.
set -euo pipefail
cd "$(dirname "$0")/.."

unreached=0
if [ "${1:-}" = --unreached ]; then
  unreached=1
  shift
fi
root=${1:-fuzz/corpus}
build=build-fuzz-coverage
profdata=llvm-profdata-14
cov=llvm-cov-14
for tool in "$profdata" "$cov" clang++; do
  command -v "$tool" >/dev/null || { echo "fuzz-coverage: $tool is missing" >&2; exit 2; }
done

# Only the fuzz targets: without a sanitizer runtime the program itself does not link here.
targets=()
for source in fuzz/*_fuzz.cpp; do
  name=${source##*/}
  targets+=("fuzz_${name%_fuzz.cpp}")
done
cmake --preset fuzz-coverage >/dev/null
cmake --build "$build" -j8 --target "${targets[@]}" >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

binaries=()
for name in "${targets[@]}"; do
  binary=$build/$name
  target=${name#fuzz_}
  corpus=$root/$target
  if [ ! -d "$corpus" ]; then
    echo "fuzz-coverage: no corpus $corpus; fuzz_$target left out" >&2
    continue
  fi
  # -runs=0 runs each input once and mutates nothing. Every process writes its own file.
  LLVM_PROFILE_FILE="$scratch/$target-%p.profraw" "$binary" -runs=0 "$corpus" \
    >"$scratch/$target.log" 2>&1 || {
    echo "fuzz-coverage: fuzz_$target failed on its corpus; the end of its log:" >&2
    tail -n 30 "$scratch/$target.log" >&2
    exit 1
  }
  echo "fuzz_$target: $(find -L "$corpus" -type f | wc -l) inputs"
  binaries+=("$binary")
done
[ ${#binaries[@]} -gt 0 ] || { echo "fuzz-coverage: nothing ran" >&2; exit 1; }
# llvm-cov takes the first binary as is and every further one after -object.
objects=("${binaries[0]}")
for binary in "${binaries[@]:1}"; do objects+=(-object "$binary"); done

"$profdata" merge -sparse "$scratch"/*.profraw -o "$scratch/all.profdata"
# The program's own sources only: not the fuzz targets, the test support or libraries.
# llvm-cov warns of "mismatched data" for the functions that have one name in several
# targets but different bodies (each target's LLVMFuzzerTestOneInput); the sources under
# src/ are compiled once, into the libraries every target links, so their counts add up.
filter=(-ignore-filename-regex='(^|/)(fuzz|tests|usr)/')
"$cov" report "${objects[@]}" -instr-profile="$scratch/all.profdata" \
  "${filter[@]}" -show-region-summary=false -show-functions=false src

if [ "$unreached" = 1 ]; then
  echo
  echo "Lines no input reached (file:line: source):"
  "$cov" export -format=lcov "${objects[@]}" \
    -instr-profile="$scratch/all.profdata" "${filter[@]}" src |
    awk -F'[:,]' '
      /^SF:/ { file = substr($0, 4); next }
      /^DA:/ && $3 == 0 {
        if (!(file in lines)) { while ((getline text < file) > 0) lines[file, ++n[file]] = text
                                 lines[file] = 1 }
        name = file; sub(".*/src/", "src/", name)
        printf "%s:%d: %s\n", name, $2, lines[file, $2]
      }'
fi
