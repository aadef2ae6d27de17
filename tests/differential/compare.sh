#!/usr/bin/env bash
# Runs the differential host of two builds over the same data sets and
# fails on the first byte in which their outputs differ.
#   compare.sh NATIVE_HOST NATIVE_LIBRARY WINDOWS_HOST WINDOWS_DLL WORK_DIR MODE ARGS...
# The Windows host runs under $WINE (default: wine), in $WINEPREFIX (default:
# the prefix of the build that made the DLL, never the home folder's).
set -euo pipefail
if [[ $# -lt 6 ]]; then
  echo "usage: $0 NATIVE_HOST NATIVE_LIBRARY WINDOWS_HOST WINDOWS_DLL WORK_DIR MODE ARGS..." >&2
  exit 2
fi
native_host=$1 native_library=$2 windows_host=$3 windows_dll=$4 work=$5
shift 5
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$windows_dll")" && pwd)/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}

rm -rf "$work"
mkdir -p "$work"
"$native_host" --library "$native_library" --work "$work/native-run" \
  --output "$work/native.txt" "$@"
${WINE:-wine} "$windows_host" --library "$windows_dll" --work "$work/windows-run" \
  --output "$work/windows.txt" "$@"

sets=$(grep -c -E '^(set|numerics) ' "$work/native.txt" || true)
windows_sets=$(grep -c -E '^(set|numerics) ' "$work/windows.txt" || true)
files=$(grep -c '^file ' "$work/native.txt" || true)
if ! tail -n 1 "$work/native.txt" | grep -qx end || ! tail -n 1 "$work/windows.txt" | grep -qx end; then
  echo "a host did not finish its run" >&2
  exit 1
fi
# Two outputs that hold no data set are identical and prove nothing.
if [[ $sets -eq 0 || $windows_sets -eq 0 ]]; then
  echo "no data set compared on $*: the native host wrote $sets, the Windows host $windows_sets" >&2
  exit 1
fi
if ! cmp -s "$work/native.txt" "$work/windows.txt"; then
  echo "the builds differ on $* ($sets data sets):" >&2
  diff "$work/native.txt" "$work/windows.txt" | head -n 40 | cut -c 1-400 >&2
  exit 1
fi
echo "identical outputs on $sets data sets, $files files, $(wc -c < "$work/native.txt") bytes"
