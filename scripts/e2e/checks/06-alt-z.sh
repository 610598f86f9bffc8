#!/usr/bin/env bash
# Alt+Z shows the settings window; its close button only hides it again, the program keeps running.
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

shown="Alt+Z shows the settings window"
closed="the close button hides the settings window and the program keeps running"
if ! app_start_and_wait; then
    not_ok "$shown" "$app_why"
    not_ok "$closed" "the program did not start"
    exit
fi
if show_settings; then
    ok "$shown"
else
    not_ok "$shown" "$(settings_visible && echo "shown but not activated" || echo "still hidden") after 5 s"
    settings_visible || { not_ok "$closed" "the settings window was not shown"; exit; }
fi
shot settings-altz >/dev/null
settings_close_box || { not_ok "$closed" "no geometry for the settings window"; exit; }
move_to "$x" "$y"
xdotool click 1
wait_until 5 settings_hidden
check "$closed" "settings $(settings_state), process $(app_alive && echo running || echo ended); see settings-altz.png" \
    eval 'settings_hidden && app_alive'
