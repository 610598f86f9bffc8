#!/usr/bin/env bash
# Runs the Windows test suite (build/win64/bin/nuxo_tests.exe, built by the
# win64 preset) under Wine on the project's prefix and an X display, passing
# every argument on to it and ending with its exit code. Builds nothing.
#
#   bash scripts/wine-test.sh [--gtest_filter=...]
#
# NUXO_TEST_TIMEOUT (seconds, default 600) bounds the run. NUXO_REPO names
# another checkout whose build and prefix to use (default: this one). On a
# display of its own (Xvfb, started when $DISPLAY is unusable) the virtual
# desktop lies at the screen's origin, as the pointer tests expect.
set -u
source "$(dirname "$0")/wine-env.sh"
trap wine_cleanup EXIT
trap 'exit 130' INT TERM

tests="$NUXO_REPO/build/win64/bin/nuxo_tests.exe"
if [ ! -f "$tests" ]; then
    echo "wine-test: $tests is missing; build it with: cmake --build --preset win64 -j2" >&2
    exit 2
fi

ensure_display || exit 2
wine_prefix_init || exit 2

cd "$NUXO_REPO"
timeout --kill-after=10 "${NUXO_TEST_TIMEOUT:-600}" wine "$tests" "$@"
status=$?
[ "$status" -eq 124 ] && echo "wine-test: the test run did not end within ${NUXO_TEST_TIMEOUT:-600} s" >&2
exit "$status"
