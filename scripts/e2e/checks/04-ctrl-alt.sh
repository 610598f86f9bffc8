#!/usr/bin/env bash
# Ctrl+Alt switches the effects off and on again (skipped where Wine cannot fire a hotkey without a key).
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin
write_config

name="Ctrl+Alt switches the effects off and on again"
app_start_and_wait || fail_all "$app_why" "$name"
make_plain_desktop
desktop_point 26 62
move_to "$x" "$y"
look_for ctrlalt-before "$out/plain.png" "$px" "$py" min "$present" 6 ||
    fail_all "no effect near the pointer to begin with" "$name"
# The hotkey is registered without a key (modifiers only); Wine's server
# matches a hotkey by the code of the key pressed, which is never 0, so
# under Wine it cannot fire.
xdotool key ctrl+alt
desktop_point 27 60
move_to "$x" "$y"
if ! look_for ctrlalt-off "$out/plain.png" "$px" "$py" max "$absent" 4; then
    skip "$name" "Wine never fires a hotkey registered without a key (modifiers only): effects stayed on"
    exit
fi
xdotool key ctrl+alt
desktop_point 29 57
move_to "$x" "$y"
if look_for ctrlalt-on "$out/plain.png" "$px" "$py" min "$present" 6; then
    ok "$name"
else
    not_ok "$name" "off, but not on again ($last_diff pixels)"
fi
