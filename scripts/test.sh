#!/usr/bin/env bash
# Runs every test: the suite on the simulated desktop, the same suite with
# AddressSanitizer and UndefinedBehaviorSanitizer, the Windows suite under
# Wine on a virtual display, the end-to-end checks of the release package
# (scripts/e2e-test.sh), and each fuzz target for a short while
# (scripts/fuzz.sh). Fails when any of them fails.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1

jobs=$(nproc)
build() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j"$jobs"
}

logs=build/test-logs
mkdir -p "$logs"
status=0
run_suite() {  # name, command...
  local name=$1; shift
  echo "=== $name"
  if "$@" 2>&1 | tee "$logs/$name.log"; then :; else status=1; echo "=== $name FAILED"; fi
}

build host || exit 1
run_suite host build/host/bin/nuxo_tests --gtest_brief=1
build host-asan || exit 1
run_suite host-asan build/host-asan/bin/nuxo_tests --gtest_brief=1
build win64 || exit 1
run_suite win64 bash scripts/wine-test.sh --gtest_brief=1
run_suite e2e bash scripts/e2e-test.sh
run_suite fuzz bash scripts/fuzz.sh "${NUXO_FUZZ_SECONDS:-15}"

# One closing line for the whole run.
passed=0; failed=0
for f in "$logs"/host.log "$logs"/host-asan.log "$logs"/win64.log; do
  p=$(grep -Eo '^\[  PASSED  \] [0-9]+' "$f" | grep -Eo '[0-9]+$' | tail -1)
  x=$(grep -Eo '^\[  FAILED  \] [0-9]+ test' "$f" | grep -Eo '[0-9]+' | tail -1)
  passed=$((passed + ${p:-0})); failed=$((failed + ${x:-0}))
  grep -q '^\[  PASSED  \]' "$f" || [ -n "$x" ] || { status=1; echo "no test result in $f"; }
done
# The end-to-end script closes with its own "N passed, N failed".
e2e=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$logs"/e2e.log | tail -1)
if [ -n "$e2e" ]; then
  set -- $e2e
  passed=$((passed + $1)); failed=$((failed + $3))
else
  status=1; echo "no test result in $logs/e2e.log"
fi
echo "$passed passed, $failed failed"
exit $status
