#!/usr/bin/env bash
# With AutoStartup=1, -start is a start like any other: it reaches the running instance.
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

name="-start with AutoStartup=1 and a running instance ends with exit code 0 and shows the settings window"
app_start_and_wait || { not_ok "$name" "$app_why"; exit; }
write_config "AutoStartup=1"
run_once -start
check "$name" "exit code $rc; settings $(settings_state)" eval '[ "$rc" = 0 ] && wait_until 10 settings_visible'
