#!/usr/bin/env bash
# Renders the gallery of an effect pack: every offered category of its
# Category.ini along the figure8 path, into one GIF each and an index.html.
#
#   bash scripts/gallery.sh [PACK [OUT]] [nuxo-preview options...]
#
# PACK defaults to assets/ (the project's own pack), OUT to out/gallery/.
# Further options (--ms, --screen, --fps, --path) go to nuxo-preview.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

pack=assets
out=out/gallery
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then pack=$1; shift; fi
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then out=$1; shift; fi

if ! log=$( (cmake --preset host && cmake --build --preset host -j2 --target nuxo-preview) 2>&1); then
    echo "$log" >&2
    exit 1
fi
build/host/bin/nuxo-preview --gallery "$pack" --out "$out" "$@" || exit 1
echo "gallery: $out/index.html"
