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
# manifests take it from. Prints the files it made on stdout and what it is
# doing on stderr.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "package: $*" >&2; }

say "checking the tools (scripts/setup.sh)"
bash scripts/setup.sh
say "building NuxoCursor.exe and Trailhook.dll with MinGW-w64 (minutes the first time; log in build/package-build.log)"
mkdir -p build
cmake --preset win64 >build/package-build.log 2>&1 || { cat build/package-build.log >&2; exit 1; }
# Ninja's "[done/total]" lines, shown about every tenth of the way (pipefail:
# a failed build fails the pipe).
if ! cmake --build --preset win64 -j"$(nproc)" --target NuxoCursor Trailhook 2>&1 |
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
rm -rf build/package && mkdir -p "$stage"
cp build/win64/bin/NuxoCursor.exe build/win64/bin/Trailhook.dll "$stage"/
cp assets/Category.ini "$stage"/
cp -r assets/Cursor "$stage"/
# Windows users read text with CR LF line ends.
sed 's/$/\r/' assets/README-windows.txt >"$stage/README.txt"
zip=build/NuxoCursor-win64.zip
rm -f "$zip"
(cd build/package && zip -qr -X ../NuxoCursor-win64.zip NuxoCursor)
echo "$zip"

say "making the installer (wixl)"
msi=build/NuxoCursor-win64.msi
bash scripts/make-msi.sh "$stage" "$msi"
echo "$msi"

say "writing the winget and Scoop manifests"
version=$(sed -n 's/^#define NUXO_VERSION_STRING "\(.*\)"$/\1/p' app/Version.h)
release_url=${NUXO_RELEASE_URL:-https://downloads.example.org/nuxo-cursor/$version}
rm -rf build/manifests
python3 scripts/manifests.py --version "$version" --url "$release_url" \
    --msi "$msi" --zip "$zip" --out build/manifests
echo "build/manifests/"
