#!/usr/bin/env bash
# With an instance running, -start with AutoStartup=0 and malformed arguments end at once and reach nothing.
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

name="-start with AutoStartup=0, and -Start, --start, start, /start, -START, '-start x', '-start -start', end with exit code 0 and leave the running instance alone"
app_start_and_wait || { not_ok "$name" "$app_why"; exit; }
write_config "AutoStartup=0"
bad=""
run_once -start
[ "$rc" = 0 ] || bad="$bad -start with AutoStartup=0 gave $rc;"
for args in "-Start" "--start" "start" "/start" "-START" "-start x" "-start -start"; do
    # shellcheck disable=SC2086
    run_once $args
    [ "$rc" = 0 ] || bad="$bad '$args' gave $rc;"
done
if wait_until 2 settings_visible; then bad="$bad the settings window showed;"; fi
app_alive || bad="$bad the running instance ended;"
check "$name" "${bad% ;}" [ -z "$bad" ]
