#!/usr/bin/env bash
# Installs what the tests need, then builds the library from scratch and runs
# every test: a normal build, and an AddressSanitizer + UndefinedBehaviorSanitizer
# build in which any sanitizer report fails the run, and the 32-bit Windows
# DLL, cross-built, whose tests run under Wine and whose outputs are compared
# with the normal build's.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)

run_build() {
  local dir=$1
  shift
  rm -rf "$dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCATEGORIZER_BUILD_TESTS=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== normal build"
run_build build/release -DCATEGORIZER_BUILD_BENCH=ON

echo "== sanitizer build"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_build build/sanitize -DCATEGORIZER_SANITIZE=ON

echo "== Windows build, tested under Wine"
run_build build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-mingw.cmake \
  -DCATEGORIZER_NATIVE_BUILD="$PWD/build/release"
# Let the build's Wine server end before the script does.
WINEPREFIX="$PWD/build/windows/wineprefix" /usr/lib/wine/wineserver -w || true

echo "== all tests passed"

# Fuzzing: every fuzz target for CATEGORIZER_FUZZ_SECONDS seconds (default
# 120, 0 skips the stage); any finding fails the run.
if [[ "${CATEGORIZER_FUZZ_SECONDS:-120}" != 0 ]]; then
  echo "== fuzzing"
  fuzz/run.sh build/fuzz
fi
