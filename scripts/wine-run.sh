#!/usr/bin/env bash
# Runs one Windows program under Wine on the project's prefix and an X
# display, passing the other arguments on to it, and ends with its exit code;
# every Wine process of the prefix and the Xvfb it started end with it.
# It is the win64 build's CMAKE_CROSSCOMPILING_EMULATOR (ctest runs the
# Windows suite through it), and scripts/wine-test.sh and
# scripts/win-bench.sh run their programs with it. Builds nothing.
#
#   bash scripts/wine-run.sh [--own-display] PROGRAM.exe [ARGUMENTS...]
#
# --own-display starts an Xvfb even when $DISPLAY is usable (a measurement
# wants a display that nothing else draws on). On a display of its own the
# virtual desktop lies at the screen's origin, as the pointer tests expect.
# NUXO_WINE_TIMEOUT (seconds, default 600) bounds the run. NUXO_REPO names
# another checkout whose prefix to use (default: this one).
set -uo pipefail
source "$(dirname "$0")/wine-env.sh"
trap wine_cleanup EXIT
trap 'exit 130' INT TERM

if [ "${1:-}" = --own-display ]; then
    unset DISPLAY
    shift
fi
program=${1:-}
if [ -z "$program" ]; then
    echo "usage: scripts/wine-run.sh [--own-display] PROGRAM.exe [ARGUMENTS...]" >&2
    exit 2
fi
shift
if [ ! -f "$program" ]; then
    echo "wine-run: $program is missing; build it with: cmake --build --preset win64 -j2" >&2
    exit 2
fi

ensure_display || exit 2
wine_prefix_init || exit 2

limit=${NUXO_WINE_TIMEOUT:-600}
timeout --kill-after=10 "$limit" wine "$program" "$@"
status=$?
[ "$status" -eq 124 ] && echo "wine-run: $program did not end within $limit s" >&2
exit "$status"
