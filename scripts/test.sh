#!/usr/bin/env bash
# Runs every test: the suite on the simulated desktop (ctest preset host-ci),
# the same suite with AddressSanitizer and UndefinedBehaviorSanitizer
# (host-asan-ci), the Windows suite under Wine on a virtual display
# (win64-ci), the end-to-end checks of the release package made from that
# build (scripts/e2e-test.sh), and each fuzz target for a short while
# (scripts/fuzz.sh on the fuzz-ci build, NUXO_FUZZ_SECONDS, default 15), then
# one again with a finding an earlier run left, which must fail nothing. The
# *-ci presets are the developers' presets with every warning in our code an
# error (NUXO_WERROR), each in a build folder of its own (build/<preset>/),
# so that a developer's own builds keep their settings.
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
    { cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j"$(nproc)"; } \
        >"$logs/build-$1.log" 2>&1 && return 0
    tail -n 40 "$logs/build-$1.log"
    fail_step "the $1 build (see $logs/build-$1.log)"
    return 1
}

# Prints "passed failed skipped" for one run of ctest, and the name of each
# test that failed or was skipped on stderr. The counts are gtest's, from the
# reports in the results folder (one per test on the host, one for the whole
# suite under Wine); a test that failed counts once, however many of its
# checks failed, and disabled tests do not count. ctest's own report adds
# what gtest could not say: a test that ended before writing its report, or
# whose program failed after its checks passed (a sanitizer's leak report,
# say), counts as one failure more.
suite_counts() {  # results-folder ctest-report.xml
    python3 - "$1" "$2" <<'PY'
import pathlib
import sys
import xml.etree.ElementTree as ET

results, ctest_report = pathlib.Path(sys.argv[1]), sys.argv[2]
passed = failed = skipped = 0
ran, passed_names, gtest_failures = set(), set(), set()
for report in sorted(results.rglob("*.xml")):
    for case in ET.parse(report).iter("testcase"):
        name = f"{case.get('classname')}.{case.get('name')}"
        ran.add(name)
        if case.find("failure") is not None or case.find("error") is not None:
            failed += 1
            gtest_failures.add(name)
            print(f"  failed: {name}", file=sys.stderr)
        elif case.get("result") == "skipped" or case.find("skipped") is not None:
            skipped += 1
            why = case.find("skipped")
            why = why.get("message", "") if why is not None else ""
            why = why.strip().splitlines()[-1] if why.strip() else ""
            print(f"  skipped: {name}" + (f" ({why})" if why else ""), file=sys.stderr)
        elif case.get("status", "run") == "run":
            passed += 1
            passed_names.add(name)
gtest_failed = failed
for test in ET.parse(ctest_report).iter("testcase"):
    name = test.get("name")
    if test.find("failure") is None or name in gtest_failures:
        continue
    whole_suite = "." not in name
    if whole_suite:
        if gtest_failed:
            continue
        print(f"  failed: the suite program {name} after its tests", file=sys.stderr)
    elif name in ran:
        passed -= name in passed_names
        print(f"  failed: {name}: its program failed after its checks", file=sys.stderr)
    else:
        print(f"  failed: {name}: it ended before writing its report", file=sys.stderr)
    failed += 1
print(passed, failed, skipped)
PY
}

suite() {  # preset
    build "$1" || return
    local results=build/$1/test-results counts
    rm -rf "$results"
    step "test $1"
    ctest --preset "$1" -j"$(nproc)" --output-junit "$PWD/$logs/$1-ctest.xml" >"$logs/$1.log" 2>&1
    grep -E '^(100% tests passed|[0-9]+% tests passed|Total Test time)' "$logs/$1.log"
    if [ ! -d "$results" ] || [ ! -f "$logs/$1-ctest.xml" ] ||
        ! counts=$(suite_counts "$results" "$logs/$1-ctest.xml"); then
        fail_step "the $1 suite wrote no test report: it ended early (see $logs/$1.log)"
        return
    fi
    set -- "$1" $counts
    echo "$1: $2 passed, $3 failed, $4 skipped"
    passed=$((passed + $2)) failed=$((failed + $3)) skipped=$((skipped + $4))
}

if ! bash scripts/setup.sh; then
    fail_step "setup (scripts/setup.sh)"
    finish
fi

suite host-ci
suite host-asan-ci
suite win64-ci

step e2e
# The package from the Windows build whose suite just ran.
NUXO_WIN64_PRESET=win64-ci bash scripts/e2e-test.sh 2>&1 | tee "$logs/e2e.log"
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

if build fuzz-ci; then
    step fuzz
    NUXO_FUZZ_PRESET=fuzz-ci bash scripts/fuzz.sh "${NUXO_FUZZ_SECONDS:-15}" 2>&1 | tee "$logs/fuzz.log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || fail_step "fuzzing found a fault (see $logs/fuzz.log and build/fuzz/findings/)"
    # A finding an earlier run left fails no later run, and stays for reading.
    step "fuzz: an earlier run's finding"
    stale=build/fuzz/findings/pointer_fuzz/earlier-run/crash-stale
    mkdir -p "$(dirname "$stale")" && printf 'stale' >"$stale"
    if NUXO_FUZZ_PRESET=fuzz-ci NUXO_FUZZ_TARGETS=pointer_fuzz bash scripts/fuzz.sh 1 >"$logs/fuzz-stale.log" 2>&1 && [ -f "$stale" ]; then
        passed=$((passed + 1))
    else
        fail_step "a finding of an earlier run failed a later one or was lost (see $logs/fuzz-stale.log)"
    fi
    rm -rf "$(dirname "$stale")"
fi

finish
