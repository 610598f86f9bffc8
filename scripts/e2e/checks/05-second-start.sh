#!/usr/bin/env bash
# A second start hands over to the first and ends: the first shows its settings window and keeps running.
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

shown="a second start ends with exit code 0 and the running one shows its settings window"
kept="the first instance keeps running after the second start"
if ! app_start_and_wait; then
    not_ok "$shown" "$app_why"
    not_ok "$kept" "the program did not start"
    exit
fi
desktop_point 16 21
move_to "$x" "$y"
run_once
if [ "$rc" = 0 ] && wait_until 10 settings_visible; then
    ok "${shown/ and/ (after ${took} s) and}"
else
    not_ok "$shown" "exit code $rc after ${took} s; settings $(settings_state)"
fi
check "$kept" "it ended" app_alive
sleep 1 # for the picture only: the window's controls paint after it maps
shot settings-shown >/dev/null
