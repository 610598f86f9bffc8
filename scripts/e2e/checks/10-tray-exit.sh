#!/usr/bin/env bash
# Exit in the tray menu ends the program, which saves its options and its Run entry.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
run_entry_delete
# Neither general option in the file: the end of the program must write
# both, from the check boxes as they were loaded at start (on).
write_config

ended="Exit in the tray menu ends the program with exit code 0"
saved="at its end the program saved AutoStartup=1 and TrayIcon=1 in Config.ini"
entry="the Run entry \"Nuxo Cursor\" holds the quoted program path and -start"
app_start_and_wait || fail_all "$app_why" "$ended" "$saved" "$entry"
# A right click on the icon opens the menu and a click on its last item,
# Exit, chooses it. (The keyboard does not reach the menu under Wine: X
# gives the focus to the taskbar, and the program's SetForegroundWindow on
# its hidden window cannot take it back.)
if tray=$(wait_until 10 find_tray); then
    sleep 0.5 # the icon is added as the program starts; let it land
    # shellcheck disable=SC2086
    move_to $tray
    xdotool click 3
    if wait_until 5 menu_window >/dev/null; then
        shot tray-menu >/dev/null
        # Exit is the menu's last item.
        if item=$(wait_until 5 menu_last_item); then
            # shellcheck disable=SC2086
            move_to $item
            sleep 0.3
            shot tray-menu-exit >/dev/null
            xdotool click 1
        fi
    fi
fi
if app_wait_end 20; then
    check "$ended" "exit code $app_rc" [ "$app_rc" = 0 ]
else
    not_ok "$ended" "still running 20 s later, see tray-menu.png and tray-menu-exit.png"
    # Ended as the Windows session ends, so that what it saves can be seen.
    timeout 60 wineboot --end-session >/dev/null 2>&1
    app_wait_end 20
fi
shot after-exit >/dev/null
check "$saved" "Config.ini: $(config_text)" \
    eval 'config_has AutoStartup=1 && config_has TrayIcon=1 && config_has "CurrentSelect=$category"'
value=$(run_entry)
check "$entry" "found: ${value:-nothing}; expected: \"$winexe\" -start" [ "$value" = "\"$winexe\" -start" ]
