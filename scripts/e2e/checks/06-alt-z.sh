#!/usr/bin/env bash
# Alt+Z shows the settings window; its close button only hides it again, the program keeps running.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

shown="Alt+Z shows the settings window"
closed="the close button hides the settings window and the program keeps running"
app_start_and_wait || fail_all "$app_why" "$shown" "$closed"
move_to_point 16 21
xdotool key alt+z
wait_until 5 settings_visible || fail_all "still hidden after 5 s" "$shown" "$closed"
ok "$shown"
sleep 1 # for the picture only: the window's controls paint after it maps
shot settings-altz >/dev/null
close=$(settings_close_box) || fail_all "no geometry for the settings window" "$closed"
# shellcheck disable=SC2086
move_to $close
xdotool click 1
wait_until 5 settings_hidden
check "$closed" "settings $(settings_state), process $(app_alive && echo running || echo ended); see settings-altz.png" \
    eval 'settings_hidden && app_alive'
