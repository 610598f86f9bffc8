#!/usr/bin/env bash
# The release zip holds the program, its hook library, the effect pack and the readme.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"

missing=""
for f in NuxoCursor.exe Trailhook.dll Category.ini README.txt Cursor; do
    [ -e "$E2E_RELEASE/$f" ] || missing="$missing $f"
done
check "the release zip holds NuxoCursor.exe, Trailhook.dll, Category.ini, Cursor\\ and README.txt" \
    "missing:$missing" [ -z "$missing" ]
