#!/usr/bin/env bash
# Runs the Windows benchmark (build/win64/bin/nuxo_winbench.exe, built by the
# win64 preset) under Wine on the project's prefix and an X display of its
# own, and prints its table: microseconds per effect-window frame on the
# literal and on the retained path, and per particle spawn with and without
# the image cache, side by side. Builds nothing.
#
#   bash scripts/win-bench.sh
set -u
source "$(dirname "$0")/wine-env.sh"
trap wine_cleanup EXIT
trap 'exit 130' INT TERM

bench="$NUXO_REPO/build/win64/bin/nuxo_winbench.exe"
if [ ! -f "$bench" ]; then
    echo "win-bench: $bench is missing; build it with: cmake --build --preset win64 -j2 --target nuxo_winbench" >&2
    exit 2
fi
unset DISPLAY
ensure_display || exit 2
wine_prefix_init || exit 2
cd "$NUXO_REPO"
timeout --kill-after=10 600 wine "$bench"
