#!/usr/bin/env bash
# Runs every test: the suite on the simulated desktop (ctest preset host),
# the same suite with AddressSanitizer and UndefinedBehaviorSanitizer
# (host-asan), the Windows suite under Wine on a virtual display (win64), the
# end-to-end checks of the release package (scripts/e2e-test.sh), and each
# fuzz target for a short while (scripts/fuzz.sh, NUXO_FUZZ_SECONDS, default
# 15), then one again with a finding an earlier run left, which must fail
# nothing. Every build fails on a warning in our code (NUXO_WERROR).
#
# The suites' counts come from gtest's XML reports, the end-to-end count from
# that script's closing "N passed, N failed" line. A step that fails without
# a count of its own (a build, a suite that ends before its report, fuzzing)
# counts as one failure and is named before the closing line, which is always
# printed: "N passed, N failed". Fails when anything failed. Logs go to
# build/test-logs/.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

logs=build/test-logs
mkdir -p "$logs"
passed=0 failed=0 skipped=0
problems=()

# "=== m:ss what": each step with the time since the start.
step() { printf '=== %d:%02d %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$1"; }

fail_step() {  # what failed
    problems+=("$1")
    failed=$((failed + 1))
    step "FAILED: $1"
}

finish() {
    step "done"
    local line
    for line in "${problems[@]}"; do echo "failed: $line"; done
    [ "$skipped" -gt 0 ] && echo "skipped: $skipped (not failures)"
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}

build() {  # preset
    step "build $1"
    { cmake --preset "$1" -DNUXO_WERROR=ON >/dev/null && cmake --build --preset "$1" -j"$(nproc)"; } \
        >"$logs/build-$1.log" 2>&1 && return 0
    tail -n 40 "$logs/build-$1.log"
    fail_step "the $1 build (see $logs/build-$1.log)"
    return 1
}

# Prints "passed failed skipped" from one gtest XML report, and the name of
# each test that failed or was skipped on stderr. A test that failed counts
# once, however many of its checks failed; disabled tests do not count.
gtest_counts() {  # report.xml
    python3 - "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET

passed = failed = skipped = 0
for case in ET.parse(sys.argv[1]).iter("testcase"):
    name = f"{case.get('classname')}.{case.get('name')}"
    if case.find("failure") is not None or case.find("error") is not None:
        failed += 1
        print(f"  failed: {name}", file=sys.stderr)
    elif case.get("result") == "skipped" or case.find("skipped") is not None:
        skipped += 1
        why = case.find("skipped")
        why = why.get("message", "") if why is not None else ""
        why = why.strip().splitlines()[-1] if why.strip() else ""
        print(f"  skipped: {name}" + (f" ({why})" if why else ""), file=sys.stderr)
    elif case.get("status", "run") == "run":
        passed += 1
print(passed, failed, skipped)
PY
}

suite() {  # preset
    build "$1" || return
    local results=build/$1/test-results counts code
    rm -rf "$results"
    step "test $1"
    ctest --preset "$1" 2>&1 | tee "$logs/$1.log"
    code=${PIPESTATUS[0]}
    if [ ! -f "$results/nuxo_tests.xml" ] ||
        ! counts=$(gtest_counts "$results/nuxo_tests.xml"); then
        fail_step "the $1 suite wrote no test report: it ended early (see $logs/$1.log)"
        return
    fi
    set -- "$1" $counts
    echo "$1: $2 passed, $3 failed, $4 skipped"
    passed=$((passed + $2)) failed=$((failed + $3)) skipped=$((skipped + $4))
    # A sanitizer's leak report, say, fails the program after its tests passed.
    [ "$code" -ne 0 ] && [ "$3" -eq 0 ] && fail_step "the $1 suite program failed after its tests (see $logs/$1.log)"
}

if ! bash scripts/setup.sh; then
    fail_step "setup (scripts/setup.sh)"
    finish
fi

suite host
suite host-asan
suite win64

step e2e
bash scripts/e2e-test.sh 2>&1 | tee "$logs/e2e.log"
code=${PIPESTATUS[0]}
# Its closing line: "N passed, N failed".
e2e=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$logs/e2e.log" | tail -1)
if [ -n "$e2e" ]; then
    set -- $e2e
    passed=$((passed + $1)) failed=$((failed + $3))
    [ "$code" -ne 0 ] && [ "$3" -eq 0 ] && fail_step "the end-to-end script failed after its checks (see $logs/e2e.log)"
else
    fail_step "the end-to-end script printed no result (see $logs/e2e.log)"
fi

if build fuzz; then
    step fuzz
    bash scripts/fuzz.sh "${NUXO_FUZZ_SECONDS:-15}" 2>&1 | tee "$logs/fuzz.log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || fail_step "fuzzing found a fault (see $logs/fuzz.log and build/fuzz/findings/)"
    # A finding an earlier run left fails no later run, and stays for reading.
    step "fuzz: an earlier run's finding"
    stale=build/fuzz/findings/pointer_fuzz/earlier-run/crash-stale
    mkdir -p "$(dirname "$stale")" && printf 'stale' >"$stale"
    if NUXO_FUZZ_TARGETS=pointer_fuzz bash scripts/fuzz.sh 1 >"$logs/fuzz-stale.log" 2>&1 && [ -f "$stale" ]; then
        passed=$((passed + 1))
    else
        fail_step "a finding of an earlier run failed a later one or was lost (see $logs/fuzz-stale.log)"
    fi
    rm -rf "$(dirname "$stale")"
fi

finish
