#!/usr/bin/env bash
# Builds the library from the project as the README's CMake line does (tests
# and benchmarks left out, as they are unless asked for) with GoogleTest and
# Google Benchmark hidden from it, installs it into a scratch prefix, then
# configures, builds and runs a host project that finds it with find_package.
set -euo pipefail
project_dir=$1
source_dir=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs a command with its output kept in a log, shown only when it fails.
quiet() {
  if ! "$@" > "$scratch/log" 2>&1; then
    cat "$scratch/log"
    echo "FAIL: $*"
    exit 1
  fi
}

quiet cmake -S "$project_dir" -B "$scratch/build" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
for dir in tests bench fuzz; do
  if [[ -e "$scratch/build/$dir" ]]; then
    echo "FAIL: the default configuration builds $dir/"
    exit 1
  fi
done
quiet cmake --build "$scratch/build" -j "$(nproc)"
quiet cmake --install "$scratch/build" --prefix "$scratch/prefix"
test -f "$scratch/prefix/include/categorizer.h"
quiet cmake -S "$source_dir" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$scratch/prefix"
quiet cmake --build "$scratch/consumer"
LD_LIBRARY_PATH="$scratch/prefix/lib:$scratch/prefix/lib64:${LD_LIBRARY_PATH:-}" "$scratch/consumer/consumer"
