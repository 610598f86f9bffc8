#!/usr/bin/env bash
# With no instance running, -start with AutoStartup=0 and malformed arguments end at once without a window.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config "AutoStartup=0"

bad=$(run_each -start -Start --start "-start x")
settings_exists && bad="$bad a window was left;"
check "alone, -start with AutoStartup=0, -Start, --start and '-start x' end at once with exit code 0 and no window" \
    "${bad% ;}" [ -z "$bad" ]
