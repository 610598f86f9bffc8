#!/usr/bin/env bash
# With an instance running, malformed arguments and -start with AutoStartup=0 end at once and reach nothing; with AutoStartup=1, -start reaches it.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

alone="-start with AutoStartup=0, and -Start, --start, start, /start, -START, '-start x', '-start -start', end with exit code 0 and leave the running instance alone"
reached="-start with AutoStartup=1 and a running instance ends with exit code 0 and shows the settings window"
app_start_and_wait || fail_all "$app_why" "$alone" "$reached"
write_config "AutoStartup=0"
bad=$(run_each -start -Start --start start /start -START "-start x" "-start -start")
if wait_until 2 settings_visible; then bad="$bad the settings window showed;"; fi
app_alive || bad="$bad the running instance ended;"
check "$alone" "${bad% ;}" [ -z "$bad" ]

# With the option on, -start is a start like any other.
write_config "AutoStartup=1"
read -r rc took < <(run_once -start)
check "$reached" "exit code $rc; settings $(settings_state)" eval '[ "$rc" = 0 ] && wait_until 10 settings_visible'
