#!/usr/bin/env bash
# Builds the library and the example host and categorizes the bundled breast
# cancer data set by its mean radius.
set -euo pipefail
cd "$(dirname "$0")/.."

CATEGORIZER_WINDOWS=0 scripts/install-deps.sh
cmake -S . -B build/example -DCMAKE_BUILD_TYPE=Release \
  -DCATEGORIZER_BUILD_TESTS=OFF -DCATEGORIZER_BUILD_BENCH=OFF > /dev/null
cmake --build build/example -j "$(nproc)" > /dev/null
build/example/examples/categorize_csv --library build/example/libcategorizer.so \
  --column mean_radius --max-categories 10 "$@" examples/data/breast_cancer_wisconsin.csv
