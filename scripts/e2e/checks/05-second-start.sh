#!/usr/bin/env bash
# A second start hands over to the first and ends: the first shows its settings window, keeps running, and Escape hides the window.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

shown="a second start ends with exit code 0 and the running one shows its settings window"
kept="the first instance keeps running after the second start"
escape="Escape hides the settings window right after it is shown"
app_start_and_wait || fail_all "$app_why" "$shown" "$kept" "$escape"
move_to_point 16 21
read -r rc took < <(run_once)
if [ "$rc" = 0 ] && settings_shown_and_active 30; then
    ok "${shown/ and/ (after ${took} s) and}"
else
    not_ok "$shown" "exit code $rc after ${took} s; settings $(settings_state)"
fi
check "$kept" "it ended" app_alive
shot settings-shown >/dev/null
if settings_visible; then
    # FormShortCut: Escape hides the window as soon as it is shown.
    check "$escape" "still shown, see settings-escape.png" key_until Escape 15 settings_hidden
    shot settings-escape >/dev/null
else
    not_ok "$escape" "the settings window was not shown"
fi
