#!/usr/bin/env bash
# Builds the Windows program and makes the release files in build/:
#   NuxoCursor-win64.zip   the portable package: NuxoCursor.exe, Trailhook.dll,
#                          the effect pack (Category.ini and Cursor\) and a
#                          short readme for Windows users, in a folder
#                          NuxoCursor\ (the staged build/package/NuxoCursor/)
#   NuxoCursor-win64.msi   the installer of the same files, per user
#                          (scripts/msi-source.py says what it installs)
#   manifests/             the winget and Scoop manifests of this version,
#                          with the SHA-256 of both files
# The version is the program's own (app/Version.h). NUXO_RELEASE_URL is the
# address the release files are downloaded from, the one place the
# manifests take it from. The program comes from the preset
# NUXO_WIN64_PRESET (default win64; scripts/test.sh packages its win64-ci
# build). Prints the files it made on stdout and what it is doing on stderr.
#
# Installs the Debian packages the build needs first, when some are missing
# (scripts/setup.sh, which names them and asks apt, with sudo unless run as
# root). Stops at the first step that fails.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
say() { echo "package: $*" >&2; }

say "checking the tools (scripts/setup.sh)"
bash scripts/setup.sh || exit 1
say "building NuxoCursor.exe and Trailhook.dll with MinGW-w64 (minutes the first time; log in build/package-build.log)"
mkdir -p build || exit 1
preset=${NUXO_WIN64_PRESET:-win64}
cmake --preset "$preset" >build/package-build.log 2>&1 || { cat build/package-build.log >&2; exit 1; }
# Ninja's "[done/total]" lines, shown about every tenth of the way (pipefail:
# a failed build fails the pipe).
if ! cmake --build --preset "$preset" -j"$(nproc)" --target NuxoCursor Trailhook 2>&1 |
    tee -a build/package-build.log |
    awk -F'[][/]' '/^\[[0-9]+\/[0-9]+\]/ {
        done = $2; total = $3; step = int(total / 10); if (step < 1) step = 1
        if (done == total || done - last >= step) { printf "package:   %d of %d build steps\n", done, total; last = done; fflush() }
    }
    END { if (!last) print "package:   up to date" }' >&2; then
    tail -30 build/package-build.log >&2
    exit 1
fi

say "making the zip"
stage=build/package/NuxoCursor
rm -rf build/package && mkdir -p "$stage" || exit 1
cp "build/$preset/bin/NuxoCursor.exe" "build/$preset/bin/Trailhook.dll" "$stage"/ || exit 1
cp assets/Category.ini "$stage"/ && cp -r assets/Cursor "$stage"/ || exit 1
# Windows users read text with CR LF line ends.
sed 's/$/\r/' assets/README-windows.txt >"$stage/README.txt" || exit 1
zip=build/NuxoCursor-win64.zip
rm -f "$zip"
(cd build/package && zip -qr -X ../NuxoCursor-win64.zip NuxoCursor) || exit 1
echo "$zip"

say "making the installer (wixl)"
msi=build/NuxoCursor-win64.msi
bash scripts/make-msi.sh "$stage" "$msi" || exit 1
echo "$msi"

say "writing the winget and Scoop manifests"
version=$(sed -n 's/^#define NUXO_VERSION_STRING "\(.*\)"$/\1/p' app/Version.h) || exit 1
release_url=${NUXO_RELEASE_URL:-https://downloads.example.org/nuxo-cursor/$version}
rm -rf build/manifests
python3 scripts/manifests.py --version "$version" --url "$release_url" \
    --msi "$msi" --zip "$zip" --out build/manifests || exit 1
echo "build/manifests/"
