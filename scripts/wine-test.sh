#!/usr/bin/env bash
# Runs the Windows test suite (build/win64/bin/nuxo_tests.exe, built by the
# win64 preset) under Wine (scripts/wine-run.sh), from the top of the
# checkout, passing every argument on to it and ending with its exit code.
# Builds nothing. `ctest --preset win64` runs the same suite.
#
#   bash scripts/wine-test.sh [--gtest_filter=...]
#
# NUXO_WINE_TIMEOUT (seconds, default 600) bounds the run. NUXO_REPO names
# another checkout whose build and prefix to use (default: this one).
set -uo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
repo=${NUXO_REPO:-$(dirname "$scripts")}
cd "$repo" || exit 2
exec bash "$scripts/wine-run.sh" "$repo/build/win64/bin/nuxo_tests.exe" "$@"
