#!/usr/bin/env bash
# A short recording of the effects along an ellipse round the desktop's middle.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

name="a short recording of the effects is saved (out/e2e/$E2E_CHECK/run.gif)"
app_start_and_wait || fail_all "$app_why" "$name"
frames=$out/frames
mkdir -p "$frames"
for k in $(seq 0 35); do
    read -r fx fy < <(awk -v k="$k" -v w="$dw" -v h="$dh" \
        'BEGIN { a = k * 3.14159 / 12; printf "%d %d\n", w / 2 + w * 0.215 * cos(a), h * 0.48 + h * 0.195 * sin(a) }')
    move_to "$fx" "$fy"
    [ $((k % 2)) = 0 ] && xwd -root -silent -out "$frames/f$(printf %03d "$k").xwd" 2>/dev/null
done
# The part of the screen the ellipse and the effects round it cover.
crop="$((dw * 55 / 100))x$((dh * 55 / 100))+$((dw * 225 / 1000))+$((dh * 205 / 1000))"
convert -delay 12 -loop 0 "$frames"/f*.xwd -crop "$crop" +repage -layers Optimize "$out/run.gif" 2>/dev/null
rm -rf "$frames"
check "$name" "convert failed" test -s "$out/run.gif"
