#!/usr/bin/env bash
# Builds the fuzz targets with clang and the sanitizers and runs each of them,
# side by side, for CATEGORIZER_FUZZ_SECONDS seconds (default 120) on its
# seed corpus, each in its own scratch directory. Any finding (a crash, a
# sanitizer report, a failed invariant, an input slower than the per-input
# timeout, an exit from inside the library) fails the run; the inputs that
# caused it are copied to <build>/findings/.
#
#   fuzz/run.sh [build-dir]        (default build/fuzz)
#   CATEGORIZER_FUZZ_SECONDS=10 fuzz/run.sh     a quick local run
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${CATEGORIZER_FUZZ_SECONDS:-120}
build=$(realpath -m "${1:-build/fuzz}")
targets=(categorize format decimal numerics trace)
jobs=$(nproc)

rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCATEGORIZER_FUZZ=ON -DCATEGORIZER_BUILD_TESTS=OFF -DCATEGORIZER_BUILD_EXAMPLES=OFF \
  -DCATEGORIZER_BUILD_BENCH=OFF
cmake --build "$build" --target fuzzers -j "$jobs"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/categorizer-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

pids=()
for target in "${targets[@]}"; do
  dir="$scratch/$target"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1
           -artifact_prefix="$dir/artifacts/")
  if [[ -f fuzz/$target.dict ]]; then options+=(-dict="$root/fuzz/$target.dict"); fi
  (
    cd "$dir"
    exec "$build/fuzz/fuzz_$target" "${options[@]}" "$dir/corpus" "$root/fuzz/corpus/$target" \
      >"$dir/log" 2>&1
  ) &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  dir="$scratch/$target"
  status=0
  wait "${pids[$i]}" || status=$?
  summary=$(grep -E '^#[0-9]+' "$dir/log" | tail -n 1 || true)
  execs=$(grep -E '^stat::number_of_executed_units' "$dir/log" | awk '{print $2}' || true)
  echo "fuzz_$target: ${execs:-?} executions; ${summary:-no progress line}"
  if [[ $status -ne 0 ]] || ls "$dir/artifacts" | grep -q .; then
    failed=1
    echo "fuzz_$target: FINDING (exit status $status)"
    tail -n 60 "$dir/log"
    mkdir -p "$build/findings/$target"
    cp -r "$dir/artifacts/." "$build/findings/$target/" 2>/dev/null || true
    for artifact in "$dir/artifacts"/*; do
      [[ -e $artifact ]] || continue
      echo "input $(basename "$artifact") (hex):"
      od -An -tx1 -v "$artifact" | head -n 40
    done
  fi
done

if [[ $failed -ne 0 ]]; then
  echo "fuzzing found faults; the inputs are in $build/findings/"
  exit 1
fi
echo "fuzzing: no finding in ${#targets[@]} targets, ${seconds} s each"
