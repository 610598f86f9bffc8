#!/usr/bin/env bash
# Runs the Windows benchmark (build/win64/bin/nuxo_winbench.exe, built by the
# win64 preset) under Wine (scripts/wine-run.sh) on an X display of its own,
# and prints its table: microseconds per effect-window frame on the literal
# and on the retained path, and per particle spawn with and without the image
# cache, side by side. Builds nothing.
#
#   bash scripts/win-bench.sh
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo" || exit 2
exec bash scripts/wine-run.sh --own-display build/win64/bin/nuxo_winbench.exe
