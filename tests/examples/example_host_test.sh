#!/usr/bin/env bash
# The example host on the bundled data set and on bad input: a result for
# good input, a one-line error and exit code 1 for bad input.
set -uo pipefail
host=$1
data=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# Runs the host on good input, which must end with exit code 0; leaves what
# it wrote in $out.
expect_result() {
  local name=$1
  shift
  local rc=0
  out=$("$host" "$@" 2>&1) || rc=$?
  if [[ $rc -ne 0 ]]; then
    echo "FAIL $name: exit code $rc: $out"
    failures=$((failures + 1))
  fi
}

expect_error() {
  local name=$1 pattern=$2
  shift 2
  out=$("$host" "$@" 2>&1)
  local rc=$?
  local lines
  lines=$(printf '%s\n' "$out" | wc -l)
  if [[ $rc -ne 1 || $lines -ne 1 || ! $out =~ $pattern ]]; then
    echo "FAIL $name: exit code $rc, output: $out"
    failures=$((failures + 1))
  fi
}

expect_result "bundled data" --column mean_radius --max-categories 10 "$data"
grep -q '^categories: 10$' <<<"$out" || { echo "FAIL bundled data: $out" | head -3; failures=$((failures + 1)); }
[[ $(grep -c '^[0-9]*,[01],' <<<"$out") -eq 569 ]] || { echo "FAIL: not 569 cases"; failures=$((failures + 1)); }

printf '0,1\n0,2\n1,3\n1,2\n' > "$scratch/plain.csv"
expect_result "no header, column by number" --column 2 "$scratch/plain.csv"
grep -q '^categories: 3$' <<<"$out" || { echo "FAIL plain: $out"; failures=$((failures + 1)); }

# A UTF-8 byte-order mark before a first line that is a case.
printf '\xEF\xBB\xBF0,1\n0,2\n1,3\n1,4\n' > "$scratch/bom.csv"
expect_result "a byte-order mark" --column 2 "$scratch/bom.csv"
grep -q '^cases: 4 ' <<<"$out" && grep -q '^1,0,1,1$' <<<"$out" ||
  { echo "FAIL a byte-order mark: $out"; failures=$((failures + 1)); }

# Infinities are values like any other.
printf 'truth,x\n0,-inf\n1,5\n' > "$scratch/infinite.csv"
expect_result "an infinite value" "$scratch/infinite.csv"
[[ $(tail -n 4 <<<"$out") == $'categories: 2\nline,truth,value,category\n2,0,-inf,1\n3,1,5,2' ]] ||
  { echo "FAIL an infinite value: $out"; failures=$((failures + 1)); }

printf 'truth,x\n0,1\n0,abc\n' > "$scratch/nonnumeric.csv"
printf 'truth,x\n2,1\n' > "$scratch/truth.csv"
printf 'truth,x\n' > "$scratch/header_only.csv"
printf 'truth,x\n0,1\n0,NaN\n1,inf\n1,-inf\n' > "$scratch/nan.csv"
expect_error "missing file" "cannot open" "$scratch/missing.csv"
expect_error "non-numeric value" 'value "abc" is not a number' "$scratch/nonnumeric.csv"
expect_error "truth not 0 or 1" 'truth "2" is neither 0 nor 1' "$scratch/truth.csv"
expect_error "header and no case" 'no case in .*/header_only\.csv' "$scratch/header_only.csv"
expect_error "a NaN value" 'nan\.csv:3: value "NaN" is not a number' "$scratch/nan.csv"
expect_error "unknown column" 'no column named "y"' --column y "$scratch/truth.csv"
expect_error "bad option value" 'needs an integer' --max-categories ten "$data"

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "example host: all cases passed"
