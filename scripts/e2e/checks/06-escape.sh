#!/usr/bin/env bash
# Escape hides the settings window as soon as a second start has shown it.
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

name="Escape hides the settings window right after it is shown"
app_start_and_wait || { not_ok "$name" "$app_why"; exit; }
desktop_point 16 21
move_to "$x" "$y"
run_once
settings_shown_and_active 10 || { not_ok "$name" "a second start did not show it (exit code $rc)"; exit; }
shot shown >/dev/null
xdotool key Escape
check "$name" "still shown, see after.png" wait_until 3 settings_hidden
shot after >/dev/null
