#!/usr/bin/env bash
# Started without an argument, the program runs hidden: its window is titled exactly "Nuxo Cursor" and none is shown.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

started="started without an argument, it runs with a window titled exactly \"Nuxo Cursor\""
hidden="no window of the program is visible at start (settings and About hidden)"
app_start_and_wait || fail_all "$app_why" "$started" "$hidden"
ok "$started"
# Nothing may show while the program settles either.
if wait_until 1 eval '[ -n "$(visible_program_windows)" ]'; then
    not_ok "$hidden" "shown: $(visible_program_windows)"
else
    ok "$hidden"
fi
shot start >/dev/null
