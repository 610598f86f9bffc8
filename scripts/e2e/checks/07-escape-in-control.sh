#!/usr/bin/env bash
# Escape hides the settings window while one of its controls has the focus.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

name="Escape hides the settings window when a control has the focus"
app_start_and_wait || fail_all "$app_why" "$name"
show_settings || fail_all "Alt+Z did not show the settings window" "$name"
# The first parameter's box: the topmost edit box shown.
point=$(settings_control Edit 1) || fail_all "no edit box found in the settings window" "$name"
# shellcheck disable=SC2086
move_to $point
xdotool click 1
sleep 0.3
shot focus >/dev/null
check "$name" "still shown; see focus.png" key_until Escape 15 settings_hidden
