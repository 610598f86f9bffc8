#!/usr/bin/env bash
# The settings window's close button only hides it: the program keeps running.
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

name="the close button hides the settings window and the program keeps running"
app_start_and_wait || { not_ok "$name" "$app_why"; exit; }
show_settings || { not_ok "$name" "Alt+Z did not show the settings window"; exit; }
settings_close_box || { not_ok "$name" "no geometry for the settings window"; exit; }
move_to "$x" "$y"
shot close-box >/dev/null
xdotool click 1
wait_until 5 settings_hidden
check "$name" "settings $(settings_state), process $(app_alive && echo running || echo ended); see close-box.png" \
    eval 'settings_hidden && app_alive'
