#!/usr/bin/env bash
# A click on the tray icon switches the effects off, a second one on; then they follow the pointer.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

off="a click on the tray icon switches the effects off (nothing near the pointer)"
on="a second click switches them on; the effect windows follow the pointer to four places (and leave the one before)"
app_start_and_wait || fail_all "$app_why" "$off" "$on"
make_plain_desktop
tray=$(wait_until 10 find_tray) || fail_all "no taskbar found on the virtual desktop" "$off" "$on"
read -r tray_x tray_y <<<"$tray"
sleep 0.5 # the icon is added as the program starts; let it land
move_to "$tray_x" "$tray_y"
xdotool click 1
move_to_point 29 33
baseline=$out/plain.png
if diff=$(look_for off "$out/plain.png" "$px" "$py" max "$absent" 6); then
    ok "$off"
    # The screen with the effects off, the reference for where they show.
    baseline=$out/off.png
else
    not_ok "$off" "$diff pixels near the pointer, see off.png"
fi

move_to "$tray_x" "$tray_y"
xdotool click 1
follow_ok=1 follow_why=""
move_to_point 20 20
diff=$(look_for follow-0 "$baseline" "$px" "$py" min "$present" 6) ||
    { follow_ok=0 follow_why="at ($px,$py) only $diff pixels differ from the effects-off screen;"; }
i=0
for p in "47 26" "70 39" "51 70" "24 62"; do
    i=$((i + 1))
    ox=$px oy=$py
    # shellcheck disable=SC2086
    move_to_point $p
    if ! seen=$(look_moved "follow-$i" "$baseline" "$px" "$py" "$ox" "$oy" 6); then
        read -r diff left <<<"$seen"
        follow_ok=0
        follow_why="$follow_why at ($px,$py) $diff pixels differ from the effects-off screen, at ($ox,$oy) $left windows remain;"
    fi
done
check "$on" "${follow_why% ;}" [ "$follow_ok" = 1 ]
