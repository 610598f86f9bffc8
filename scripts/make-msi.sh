#!/usr/bin/env bash
# Makes the installer of a staged release folder with Debian's wixl:
#
#   bash scripts/make-msi.sh STAGE OUT.msi [VERSION]
#
# The version is the program's own (app/Version.h) unless VERSION is given:
# the end-to-end checks give a higher one to make an upgrade of the same
# files.
set -uo pipefail
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: make-msi.sh STAGE OUT.msi [VERSION]" >&2; exit 2; }
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
python3 "$repo/scripts/msi-source.py" "$1" "$repo/app/resources/NuxoCursor.ico" "$work/NuxoCursor.wxs" ${3:+"$3"} || exit 1
# wixl tells on stderr what it leaves out; a failure is its exit code.
if ! log=$(wixl -a x64 -o "$work/out.msi" "$work/NuxoCursor.wxs" 2>&1); then
    echo "$log" >&2
    exit 1
fi
mv "$work/out.msi" "$2" || exit 1
