#!/usr/bin/env bash
# Runs compare.sh on stub hosts that write a chosen output, to check that it
# passes on identical outputs with data sets in them and fails, with its
# message, on outputs that compare nothing or differ.
#   compare_test.sh COMPARE_SCRIPT WORK_DIR
set -euo pipefail
compare=$1 work=$2
rm -rf "$work"
mkdir -p "$work"

# A host that writes the lines of $STUB_<SIDE> (one per "|") and "end".
cat >"$work/stub-host" <<'STUB'
#!/usr/bin/env bash
set -euo pipefail
while [[ $# -gt 0 ]]; do
  case $1 in
    --output) output=$2; shift 2 ;;
    --library) side=$2; shift 2 ;;
    *) shift ;;
  esac
done
lines=$([[ $(basename "$side") == native.so ]] && echo "$STUB_NATIVE" || echo "$STUB_WINDOWS")
{ [[ -n $lines ]] && tr '|' '\n' <<<"$lines"; echo end; } >"$output"
STUB
chmod +x "$work/stub-host"
: >"$work/native.so"
: >"$work/windows.dll"

failures=0
# case: expected status (0 or 1), text expected in the output, native lines, Windows lines
run_case() {
  local want=$1 text=$2
  export STUB_NATIVE=$3 STUB_WINDOWS=$4
  local status=0
  WINE=env bash "$compare" "$work/stub-host" "$work/native.so" "$work/stub-host" \
    "$work/windows.dll" "$work/run" random 1 1 >"$work/out" 2>&1 || status=$?
  if [[ $status -ne $want ]] || ! grep -qF "$text" "$work/out"; then
    echo "FAILED: native [$3] windows [$4]: status $status, want $want and \"$text\"; output:"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}

run_case 0 "identical outputs on 2 data sets, 1 files" "set a|file x|set b" "set a|file x|set b"
run_case 0 "identical outputs on 1 data sets" "numerics 5" "numerics 5"
run_case 1 "no data set compared on random 1 1: the native host wrote 0, the Windows host 0" "" ""
run_case 1 "no data set compared" "file x" "file x"
run_case 1 "the native host wrote 0, the Windows host 1" "" "set a"
run_case 1 "the builds differ on random 1 1 (1 data sets)" "set a" "set b"

if [[ $failures -ne 0 ]]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "compare.sh: all cases as expected"
