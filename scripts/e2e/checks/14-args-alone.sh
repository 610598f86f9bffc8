#!/usr/bin/env bash
# With no instance running, -start with AutoStartup=0 and malformed arguments end at once without a window.
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config "AutoStartup=0"

bad=""
for args in "-start" "-Start" "--start" "-start x"; do
    # shellcheck disable=SC2086
    run_once $args
    [ "$rc" = 0 ] || bad="$bad '$args' gave $rc after ${took} s;"
    settings_exists && bad="$bad '$args' left a window;"
done
check "alone, -start with AutoStartup=0, -Start, --start and '-start x' end at once with exit code 0 and no window" \
    "${bad% ;}" [ -z "$bad" ]
