#!/usr/bin/env bash
# Builds the Windows program and makes the release package
# build/NuxoCursor-win64.zip: NuxoCursor.exe, Trailhook.dll, the effect pack
# (Category.ini and Cursor\) and a short readme for Windows users. The staged
# folder build/package/NuxoCursor/ is what the zip holds. The program comes
# from the preset NUXO_WIN64_PRESET (default win64; scripts/test.sh packages
# its win64-ci build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
preset=${NUXO_WIN64_PRESET:-win64}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)" --target NuxoCursor Trailhook
stage=build/package/NuxoCursor
rm -rf build/package && mkdir -p "$stage"
cp "build/$preset/bin/NuxoCursor.exe" "build/$preset/bin/Trailhook.dll" "$stage"/
cp assets/Category.ini "$stage"/
cp -r assets/Cursor "$stage"/
# Windows users read text with CR LF line ends.
sed 's/$/\r/' assets/README-windows.txt >"$stage/README.txt"
rm -f build/NuxoCursor-win64.zip
(cd build/package && zip -qr -X ../NuxoCursor-win64.zip NuxoCursor)
echo "build/NuxoCursor-win64.zip"
