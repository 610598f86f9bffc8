#!/usr/bin/env bash
# Soak benchmark of nuxo-preview: the same spawning category run for one and
# for twenty virtual minutes along the figure8 path, with the trace written.
# Prints the peak memory of each run, their ratio, and the most windows
# alive at once against the category's cap (from the trace). A run that
# holds keeps the two figures within 15 % of each other.
#
#   bash scripts/soak.sh [CATEGORY]     (default Sparkle_Trail, cap 40)
#
# Needs build/host/bin/nuxo-preview (cmake --build --preset host), or another
# build of it named in NUXO_PREVIEW.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
category=${1:-Sparkle_Trail}
preview=${NUXO_PREVIEW:-build/host/bin/nuxo-preview}
[ -x "$preview" ] || { echo "soak: build $preview first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/nuxo-soak-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pack" "$work/out" && cp -r assets/Category.ini assets/Cursor "$work/pack/" || exit 1
printf '[General]\r\nCurrentSelect=%s\r\nAutoStartup=0\r\n' "$category" >"$work/pack/Config.ini" || exit 1
# A spawning category's cap on live windows is its second parameter.
cap=$(awk -v s="[$category]" '{sub(/\r$/, "")} $0 == s {on = 1; next} /^\[/ {on = 0} on && /^EditPara1=/ {split($0, a, "="); print a[2]}' assets/Category.ini)

# The peak resident memory in kB, and the most windows alive at once.
run() {  # virtual ms
    local kb live
    kb=$(/usr/bin/time -f %M "$preview" --dir "$work/pack" --ms "$1" --path figure8 --trace "$work/out/trace.jsonl" 2>&1 >/dev/null | tail -1)
    live=$(awk '/"ev":"create"/ {n++; if (n > m) m = n} /"ev":"destroy"/ {n--} END {print m + 0}' "$work/out/trace.jsonl")
    echo "$kb $live"
}
read -r short shortLive < <(run 60000)
read -r long longLive < <(run 1200000)
echo "soak: $category, figure8 path, trace written"
echo "soak: peak memory after 1 virtual minute:   $short kB (most windows alive: $shortLive, cap ${cap:-?})"
echo "soak: peak memory after 20 virtual minutes: $long kB (most windows alive: $longLive, cap ${cap:-?})"
awk -v a="$short" -v b="$long" 'BEGIN {printf "soak: 20 minutes / 1 minute = %.3f\n", b / a}'
