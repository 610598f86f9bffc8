#!/usr/bin/env bash
# -start without AutoStartup in Config.ini starts; the end of the Windows session ends it, and it saves.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
run_entry_delete
write_config "TrayIcon=0"

started="-start without AutoStartup in Config.ini starts the program"
ended="the end of the session (wineboot --end-session) ends it and saves AutoStartup=1, TrayIcon=0 and the Run entry"
app_start_and_wait -start || fail_all "$app_why" "$started" "$ended"
ok "$started"
sleep 1
t0=$SECONDS
timeout 60 wineboot --end-session >/dev/null 2>&1
if ! app_wait_end 30; then
    not_ok "$ended" "still running $((SECONDS - t0)) s later"
    exit
fi
value=$(run_entry)
why=""
[ "$app_rc" = 0 ] || why="$why exit code $app_rc;"
config_has AutoStartup=1 && config_has TrayIcon=0 || why="$why Config.ini: $(config_text);"
[ "$value" = "\"$winexe\" -start" ] || why="$why Run entry: ${value:-none};"
check "$ended" "${why% ;}" [ -z "$why" ]
