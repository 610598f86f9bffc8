#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine with the effect pack,
# on this display when there is one, else on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"$(nproc)" --target NuxoCursor Trailhook
stage=build/run
rm -rf "$stage" && mkdir -p "$stage"
cp build/win64/bin/NuxoCursor.exe build/win64/bin/Trailhook.dll "$stage"/
[ -d assets/Cursor ] && cp -r assets/Cursor "$stage"/
[ -f assets/Category.ini ] && cp assets/Category.ini "$stage"/
source scripts/wine-env.sh
ensure_display
wine_prefix_init
echo "Nuxo Cursor is running from $stage on display $DISPLAY (Ctrl+C ends it)."
trap wine_cleanup EXIT
wine "$stage/NuxoCursor.exe"
