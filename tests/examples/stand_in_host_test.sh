#!/usr/bin/env bash
# Runs example_host_test.sh on a stand-in for the example host that does what
# the real host does but ends with a chosen exit code where the real one
# succeeds: ending with 139 (a crash) after a correct result must fail the
# test and show that code; ending with 0 must pass it.
#   stand_in_host_test.sh EXAMPLE_HOST_TEST HOST DATA WORK_DIR
set -euo pipefail
test_script=$1 host=$2 data=$3 work=$4
rm -rf "$work"
mkdir -p "$work"

cat >"$work/stand-in-host" <<'STAND_IN'
#!/usr/bin/env bash
rc=0
"$REAL_HOST" "$@" || rc=$?
if [[ $rc -eq 0 ]]; then exit "$STAND_IN_EXIT"; fi
exit "$rc"
STAND_IN
chmod +x "$work/stand-in-host"

failures=0
# case: the stand-in's exit code on success, expected status, text expected in the output
run_case() {
  local code=$1 want=$2 text=$3
  local status=0
  REAL_HOST=$host STAND_IN_EXIT=$code bash "$test_script" "$work/stand-in-host" "$data" \
    >"$work/out" 2>&1 || status=$?
  if [[ $status -ne $want ]] || ! grep -qF "$text" "$work/out"; then
    echo "FAILED: stand-in ending with $code: status $status, want $want and \"$text\"; output:"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}

run_case 139 1 "FAIL bundled data: exit code 139"
run_case 139 1 "FAIL no header, column by number: exit code 139"
run_case 0 0 "example host: all cases passed"

if [[ $failures -ne 0 ]]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "example host test: a crashing host fails it, a sound one passes"
