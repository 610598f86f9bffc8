#!/usr/bin/env bash
# Alt+Z shows the settings window.
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

name="Alt+Z shows the settings window"
app_start_and_wait || { not_ok "$name" "$app_why"; exit; }
desktop_point 16 21
move_to "$x" "$y"
xdotool key alt+z
check "$name" "still hidden after 5 s" wait_until 5 settings_visible
sleep 1 # for the picture only: the window's controls paint after it maps
shot settings-altz >/dev/null
