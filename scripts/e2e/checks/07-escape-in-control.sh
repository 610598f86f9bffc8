#!/usr/bin/env bash
# Escape hides the settings window while one of its controls has the focus.
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

name="Escape hides the settings window when a control has the focus"
app_start_and_wait || fail_all "$app_why" "$name"
show_settings || fail_all "Alt+Z did not show the settings window" "$name"
# The first parameter's box: the group box " Category " at (208, 19) of the
# client area, the box at (110, 13) of that, 40 x 21 (settings/MainForm.cpp).
settings_control_point 318 32 40 21 || fail_all "no geometry for the settings window" "$name"
move_to "$x" "$y"
xdotool click 1
sleep 0.3
shot focus >/dev/null
check "$name" "still shown; see focus.png" key_until Escape 15 settings_hidden
