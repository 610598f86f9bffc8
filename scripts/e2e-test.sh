#!/usr/bin/env bash
# End-to-end tests of the shipped program: the release zip unpacked into a
# fresh folder under build/, started under Wine on a display of its own as a
# user would start it, driven with xdotool and watched with screenshots.
#
#   bash scripts/e2e-test.sh
#
# Prints one line per check ("ok N - name", "not ok N - name (why)", with
# "# SKIP why" behind the ones that cannot pass under Wine), then
# "N passed, N failed". Exits non-zero when a check failed.
# Screenshots, the wine log and a short GIF go to out/e2e/.
#
# Builds the package first (scripts/package.sh) unless NUXO_E2E_NO_PACKAGE=1.
# Takes the Wine prefix's lock like every user of the prefix, and gives up
# after NUXO_E2E_BUDGET seconds (default 240) once it holds it.
set -u
cd "$(dirname "$0")/.." || exit 2
repo=$PWD
out=$repo/out/e2e

# ---------------------------------------------------------------- reporting

n=0 passed=0 failed=0 skipped=0
ok() { n=$((n + 1)); passed=$((passed + 1)); echo "ok $n - $1"; }
not_ok() { n=$((n + 1)); failed=$((failed + 1)); echo "not ok $n - $1 ($2)"; }
skip() { n=$((n + 1)); skipped=$((skipped + 1)); echo "ok $n - $1 # SKIP $2"; }
check() {  # name, why-if-not, command...
    local name=$1 why=$2; shift 2
    if "$@"; then ok "$name"; else not_ok "$name" "$why"; fi
}
summary() {
    [ "$skipped" -gt 0 ] && echo "# $skipped skipped"
    echo "$passed passed, $failed failed"
}

# ---------------------------------------------------------------- the package

if [ "${NUXO_E2E_NO_PACKAGE:-0}" != 1 ]; then
    bash scripts/package.sh >/dev/null || { not_ok "the package builds" "scripts/package.sh failed"; summary; exit 1; }
fi
zip=$repo/build/NuxoCursor-win64.zip
staged=$repo/build/package/NuxoCursor
rm -rf "$out" && mkdir -p "$out"
work=$(mktemp -d "$repo/build/e2e.XXXXXX")
pkg=$work/NuxoCursor
if [ -f "$zip" ]; then
    python3 -m zipfile -e "$zip" "$work"
elif [ -d "$staged" ]; then
    cp -r "$staged" "$pkg"
fi
missing=""
for f in NuxoCursor.exe Trailhook.dll Category.ini README.txt Cursor; do
    [ -e "$pkg/$f" ] || missing="$missing $f"
done
if [ -n "$missing" ]; then
    not_ok "the release zip holds the program, its library and the effect pack" "missing:$missing"
    rm -rf "$work"
    summary
    exit 1
fi
ok "the release zip holds NuxoCursor.exe, Trailhook.dll, Category.ini, Cursor\\ and README.txt"

exe=$pkg/NuxoCursor.exe
# Wine shows the Unix root as drive Z:.
winexe="Z:$(printf '%s' "$exe" | tr '/' '\\')"
config=$pkg/Config.ini
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# A ring or chain category, so that something stands near the pointer
# whatever the dice say: the pack's ring first, else any ring or chain, else
# a small catalogue of our own on the pack's images.
pick_category() {
    tr -d '\r' <"$pkg/Category.ini" | awk -F= '
        /^\[/ { name = substr($0, 2, length($0) - 2); next }
        $1 == "State" { state[name] = $2 }
        $1 == "CursorType" { type[name] = $2 }
        $1 == "CursorSubType" { sub_[name] = $2 }
        END {
            for (c in type) if (state[c] != "0" && type[c] == 3 && sub_[c] == 5) { print c; exit }
            for (c in type) if (state[c] != "0" && type[c] == 1) { print c; exit }
        }'
}
category=$(pick_category)
if [ -z "$category" ]; then
    folder=$(find "$pkg/Cursor" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort | head -1)
    category=E2E_Ring
    {
        printf '[General]\nCount=1\nName0=%s\n\n[%s]\nState=1\nDirectory=%s|\n' "$category" "$category" "$folder"
        printf 'ForceSelectAll=0\nRandomImage=0\nRandomColor=0\nCustomEn=0\n'
        printf 'ParaEn0=1\nLabelPara0=Count\nEditPara0=6\nUpDownParaMin0=1\nUpDownParaMax0=24\n'
        printf 'ParaEn1=1\nLabelPara1=Opacity\nEditPara1=100\nUpDownParaMin1=10\nUpDownParaMax1=100\n'
        printf 'ParaEn2=1\nLabelPara2=Radius\nEditPara2=40\nUpDownParaMin2=0\nUpDownParaMax2=300\n'
        printf 'ParaEn3=1\nLabelPara3=Speed\nEditPara3=10\nUpDownParaMin3=-90\nUpDownParaMax3=90\n'
        printf 'ParaEn4=0\nParaEn5=0\nParaEn6=0\nParaEn7=0\nParaEn8=0\nTimer=0\nInterval=1000\n'
        printf 'CursorType=3\nCursorSubType=5\n'
    } | sed 's/$/\r/' >"$pkg/Category.ini"
    echo "# the pack has no ring or chain category: using a catalogue of our own on Cursor\\$folder"
fi
echo "# category: $category"
write_config() {  # extra General lines...
    { printf '[General]\nCurrentSelect=%s\n' "$category"; printf '%s\n' "$@"; } | sed 's/$/\r/' >"$config"
}
config_has() { tr -d '\r' <"$config" | grep -qx "$1"; }

# ---------------------------------------------------------------- Wine

source scripts/wine-env.sh
watchdog=""
app_pid=""
finish() {
    [ -n "$watchdog" ] && kill "$watchdog" 2>/dev/null
    # Leave no autostart entry of ours in the shared prefix.
    [ -n "$NUXO_LOCK_HELD" ] && timeout 30 wine reg delete "$run_key" /v 'Nuxo Cursor' /f >/dev/null 2>&1
    wine_cleanup
    rm -rf "$work"
}
trap finish EXIT
trap 'echo "e2e: stopped" >&2; exit 124' INT TERM

# Always a display of our own: the pointer and the keyboard are ours to move.
unset DISPLAY
ensure_display || { not_ok "an X display for the tests" "no Xvfb"; summary; exit 1; }
wine_prefix_init || { not_ok "the Wine prefix" "wine_prefix_init failed"; summary; exit 1; }
budget=${NUXO_E2E_BUDGET:-240}
# The watchdog's sleep ends with it, so that nothing of ours holds the output.
(
    trap 'kill "$nap" 2>/dev/null; exit 0' TERM
    sleep "$budget" >/dev/null 2>&1 &
    nap=$!
    wait "$nap" && echo "e2e: over the budget of $budget s" >&2 && kill -TERM $$
) &
watchdog=$!

log=$out/wine.log
: >"$log"
start_app() {  # arguments...; leaves the process in app_pid
    wine "$exe" "$@" >>"$log" 2>&1 &
    app_pid=$!
}
app_alive() { [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; }
# Runs the program to its end, at most 20 s; sets rc and took.
run_once() {
    local t0=$SECONDS
    timeout --kill-after=5 20 wine "$exe" "$@" >>"$log" 2>&1
    rc=$?
    took=$((SECONDS - t0))
}

wait_until() {  # seconds, command...: polls the command until it succeeds
    local end=$((SECONDS + $1))
    shift
    while :; do
        "$@" && return 0
        [ "$SECONDS" -ge "$end" ] && return 1
        sleep 0.2
    done
}

settings_window() { xdotool search --name '^Nuxo Cursor$' 2>/dev/null | head -1; }
settings_exists() { [ -n "$(settings_window)" ]; }
settings_visible() { [ -n "$(xdotool search --onlyvisible --name '^Nuxo Cursor$' 2>/dev/null)" ]; }
settings_hidden() { ! settings_visible; }
any_program_window_visible() { [ -n "$(xdotool search --onlyvisible --name '^(About )?Nuxo Cursor$' 2>/dev/null)" ]; }

# Geometry of an X window: sets gx gy gw gh (absolute).
geometry() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    gx=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    gy=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    gw=$(sed -n 's/^ *Width: *//p' <<<"$info")
    gh=$(sed -n 's/^ *Height: *//p' <<<"$info")
    [ -n "$gx" ] && [ -n "$gy" ] && [ -n "$gw" ] && [ -n "$gh" ]
}

# The taskbar of the virtual desktop: explorer's window as wide as the
# desktop along its bottom edge. Our icon is the only one in its
# notification area, at its right end, a square as high as the bar.
tray_x="" tray_y=""
find_tray() {
    local line geo w h x y
    line=$(xwininfo -root -tree 2>/dev/null | grep -F '"Default - Wine desktop"' | head -1)
    geo=$(grep -Eo '[0-9]+x[0-9]+\+' <<<"$line" | head -1)
    local dw=${geo%x*} dh=${geo#*x}
    dh=${dh%+}
    [ -n "$dw" ] || return 1
    while read -r geo; do
        w=${geo%%x*}; h=${geo#*x}; h=${h%%+*}
        x=${geo#*+}; x=${x%%+*}; y=${geo##*+}
        if [ "$w" = "$dw" ] && [ "$((y + h))" = "$dh" ] && [ "$h" -lt 60 ]; then
            tray_x=$((x + w - h / 2)) tray_y=$((y + h / 2))
            return 0
        fi
    done < <(xwininfo -root -tree 2>/dev/null | grep -F '("explorer.exe"' | grep -Eo '[0-9]+x[0-9]+\+[0-9]+\+[0-9]+' )
    return 1
}

# ---------------------------------------------------------------- pictures

shot() { import -window root "$out/$1.png" 2>/dev/null; echo "$out/$1.png"; }
box=160
# Pixels that differ (beyond a small tolerance) between two screenshots in
# the box around (x, y).
region_diff() {  # a b x y
    local h=$((box / 2))
    local crop="${box}x${box}+$(($3 - h))+$(($4 - h))"
    convert "$1" -crop "$crop" +repage "$work/a.png" 2>/dev/null &&
        convert "$2" -crop "$crop" +repage "$work/b.png" 2>/dev/null || { echo 999999; return; }
    compare -metric AE -fuzz 8% "$work/a.png" "$work/b.png" null: 2>&1 | awk 'NR == 1 { printf "%d\n", $1 }'
}
# The bare desktop: its colour everywhere, from a corner no window covers.
make_plain_desktop() {  # screenshot
    local colour
    colour=$(convert "$1" -format '%[pixel:p{2,2}]' info:)
    convert -size 1024x768 "xc:$colour" "$work/plain.png"
}
glide() {  # from x y to x y: the pointer moves there in small steps
    local i
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
        sleep 0.03
    done
}
px=512 py=384
move_to() { glide "$px" "$py" "$1" "$2"; px=$1 py=$2; }

# Waits (bounded) for a screenshot in which the box around (x, y) shows at
# least / at most that many pixels unlike the reference; last_diff and
# last_shot tell what the last look found.
last_diff=0 last_shot=""
look_for() {  # name reference x y min|max count seconds
    local name=$1 ref=$2 x=$3 y=$4 mode=$5 count=$6 end=$((SECONDS + $7))
    while :; do
        last_shot=$(shot "$name")
        last_diff=$(region_diff "$last_shot" "$ref" "$x" "$y")
        last_diff=${last_diff:-999999}
        if [ "$mode" = min ]; then [ "$last_diff" -ge "$count" ] && return 0
        else [ "$last_diff" -le "$count" ] && return 0; fi
        [ "$SECONDS" -ge "$end" ] && return 1
        sleep 0.3
    done
}
present=300   # a ring of gems or a chain of dots covers far more
absent=30
# Waits (bounded) until the effects stand near (x, y) and have left the box
# around (ox, oy), the pointer's previous place; the desktop may take a
# moment to repaint where they were.
look_moved() {  # name reference x y ox oy seconds
    local name=$1 ref=$2 end=$((SECONDS + $7))
    while :; do
        last_shot=$(shot "$name")
        last_diff=$(region_diff "$last_shot" "$ref" "$3" "$4")
        last_left=$(region_diff "$last_shot" "$ref" "$5" "$6")
        [ "${last_diff:-0}" -ge "$present" ] && [ "${last_left:-999999}" -le "$absent" ] && return 0
        [ "$SECONDS" -ge "$end" ] && return 1
        sleep 0.3
    done
}

# ---------------------------------------------------------------- checks

timeout 30 wine reg delete "$run_key" /v 'Nuxo Cursor' /f >/dev/null 2>&1
write_config
xdotool mousemove "$px" "$py"

# Started without an argument: it runs, hidden, in the tray.
start_app
if wait_until 30 settings_exists; then
    ok "started without an argument, it runs with a window titled exactly \"Nuxo Cursor\""
else
    not_ok "started without an argument, it runs with a window titled exactly \"Nuxo Cursor\"" \
        "none within 30 s; process $(app_alive && echo running || echo ended)"
    summary
    exit 1
fi
shot start >/dev/null
make_plain_desktop "$out/start.png"

# The tray icon: a click on it switches the effects off.
if ! wait_until 10 find_tray; then
    not_ok "a click on the tray icon switches the effects off" "no taskbar found on the virtual desktop"
    tray_x=1014 tray_y=758
else
    sleep 0.5  # the icon is added as the program starts; let it land
    move_to "$tray_x" "$tray_y"
    xdotool click 1
    move_to 300 250
    if look_for off "$work/plain.png" 300 250 max "$absent" 6; then
        ok "a click on the tray icon switches the effects off (nothing near the pointer)"
        cp "$out/off.png" "$work/baseline.png"
    else
        not_ok "a click on the tray icon switches the effects off" "$last_diff pixels near the pointer, see off.png"
    fi
fi
[ -f "$work/baseline.png" ] || cp "$work/plain.png" "$work/baseline.png"

# Effects on again; the effect windows follow the pointer.
move_to "$tray_x" "$tray_y"
xdotool click 1
follow_ok=1 follow_why=""
i=0
move_to 200 150
look_for follow-0 "$work/baseline.png" 200 150 min "$present" 6 ||
    { follow_ok=0; follow_why="at (200,150) only $last_diff pixels differ from the effects-off screen;"; }
for p in "480 200" "720 300" "520 540" "250 480"; do
    i=$((i + 1))
    ox=$px oy=$py
    # shellcheck disable=SC2086
    set -- $p
    move_to "$1" "$2"
    if ! look_moved "follow-$i" "$work/baseline.png" "$1" "$2" "$ox" "$oy" 6; then
        follow_ok=0
        follow_why="$follow_why at ($1,$2) $last_diff pixels differ from the effects-off screen, at ($ox,$oy) $last_left;"
    fi
done
check "a second click switches them on; the effect windows follow the pointer to four places (and leave the one before)" \
    "${follow_why% ;}" [ "$follow_ok" = 1 ]

check "no window of the program is visible at start (settings and About hidden)" \
    "$(xdotool search --onlyvisible --name '^(About )?Nuxo Cursor$' 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done | tr '\n' ' ')" \
    eval '! any_program_window_visible'

# Ctrl+Alt toggles the effects. The hotkey is registered without a key
# (modifiers only); Wine's server matches a hotkey by the code of the key
# pressed, which is never 0, so under Wine it cannot fire.
if look_for ctrlalt-before "$work/baseline.png" "$px" "$py" min "$present" 6; then
    xdotool key ctrl+alt
    move_to 280 460
    if look_for ctrlalt-off "$work/baseline.png" "$px" "$py" max "$absent" 4; then
        xdotool key ctrl+alt
        move_to 300 440
        if look_for ctrlalt-on "$work/baseline.png" "$px" "$py" min "$present" 6; then
            ok "Ctrl+Alt switches the effects off and on again"
        else
            not_ok "Ctrl+Alt switches the effects off and on again" "off, but not on again ($last_diff pixels)"
        fi
    else
        skip "Ctrl+Alt switches the effects off and on again" \
            "Wine never fires a hotkey registered without a key (modifiers only): effects stayed on"
    fi
else
    not_ok "Ctrl+Alt switches the effects off and on again" "no effect near the pointer to begin with"
fi

# A second start hands over to the first: it shows the settings window.
move_to 160 160
run_once
if [ "$rc" = 0 ] && wait_until 10 settings_visible; then
    ok "a second start ends with exit code 0 (after ${took} s) and the running one shows its settings window"
else
    not_ok "a second start ends with exit code 0 and the running one shows its settings window" \
        "exit code $rc after ${took} s; settings $(settings_visible && echo shown || echo hidden)"
fi
sleep 1  # for the picture only: the window's controls paint after it maps
shot settings-shown >/dev/null
check "the first instance keeps running after the second start" "it ended" app_alive

# Escape hides the window (FormShortCut) as soon as it is shown.
xdotool key Escape
if wait_until 3 settings_hidden; then
    ok "Escape hides the settings window right after it is shown"
else
    not_ok "Escape hides the settings window right after it is shown" "still shown"
fi

# The window's close button only hides it.
hide_by_close_button() {
    local w
    w=$(settings_window)
    geometry "$w" || return 1
    # The close box: the right end of the caption bar.
    move_to $((gx + gw - 13)) $((gy + 11))
    xdotool click 1
    wait_until 5 settings_hidden
}
if settings_visible; then
    hide_by_close_button
    check "the close button hides the settings window and the program keeps running" \
        "settings $(settings_visible && echo shown || echo hidden), process $(app_alive && echo running || echo ended)" \
        eval 'settings_hidden && app_alive'
fi
shot settings-closed >/dev/null

# Alt+Z shows it again.
move_to 160 160
xdotool key alt+z
if wait_until 5 settings_visible; then
    ok "Alt+Z shows the settings window"
else
    not_ok "Alt+Z shows the settings window" "still hidden after 5 s"
fi
sleep 1
shot settings-altz >/dev/null

# Escape with the focus in a control: a click into the first parameter box.
if settings_visible && geometry "$(settings_window)"; then
    # Client area: 3 px frame, 23 px caption and frame; the first parameter
    # box at (318, 32) to (358, 53) of it.
    move_to $((gx + 3 + 338)) $((gy + 23 + 42))
    xdotool click 1
    sleep 0.3
    xdotool key Escape
    if wait_until 3 settings_hidden; then
        ok "Escape hides the settings window when a control has the focus"
    else
        not_ok "Escape hides the settings window when a control has the focus" "still shown"
        hide_by_close_button
    fi
fi

# Arguments that must end the program at once, with a running instance:
# nothing may reach it.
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
check "-start with AutoStartup=0, and -Start, --start, start, /start, -START, '-start x', '-start -start', end with exit code 0 and leave the running instance alone" \
    "${bad% ;}" [ -z "$bad" ]

# -start with the option on is a start like any other: it reaches the
# running instance.
write_config "AutoStartup=1"
run_once -start
if [ "$rc" = 0 ] && wait_until 10 settings_visible; then
    ok "-start with AutoStartup=1 and a running instance ends with exit code 0 and shows the settings window"
else
    not_ok "-start with AutoStartup=1 and a running instance shows the settings window" \
        "exit code $rc; settings $(settings_visible && echo shown || echo hidden)"
fi
settings_visible && hide_by_close_button
# Neither general option in the file now: the end of the program must write
# both, from the check boxes as they were loaded at start (on).
write_config

# A short recording of the effects along a circle.
frames=$work/frames
mkdir -p "$frames"
for k in $(seq 0 35); do
    read -r fx fy < <(awk -v k="$k" 'BEGIN { a = k * 3.14159 / 12; printf "%d %d\n", 512 + 220 * cos(a), 370 + 150 * sin(a) }')
    move_to "$fx" "$fy"
    [ $((k % 2)) = 0 ] && import -window root "$frames/f$(printf %03d "$k").png" 2>/dev/null
done
convert -delay 12 -loop 0 "$frames"/f*.png -resize 512x384 -layers Optimize "$out/run.gif" 2>/dev/null
check "a short recording of the effects is saved (out/e2e/run.gif)" "convert failed" test -s "$out/run.gif"

# Exit from the tray menu: a right click on the icon opens the menu and a
# click on its last item, Exit, chooses it. (The keyboard does not reach the
# menu under Wine once the settings window has been shown and hidden: X
# gives the focus to the taskbar, and the program's SetForegroundWindow on
# its hidden window cannot take it back.)
menu_window() {  # sets gx gy gw gh to the open menu, the program's tallest unnamed window
    local w best="" bh=0
    for w in $(xdotool search --onlyvisible --class nuxocursor 2>/dev/null); do
        [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] || continue
        geometry "$w" || continue
        [ "$gh" -gt "$bh" ] && best=$w bh=$gh
    done
    [ "$bh" -gt 100 ] && geometry "$best"
}
move_to "$tray_x" "$tray_y"
xdotool click 3
if wait_until 5 menu_window; then
    shot tray-menu >/dev/null
    # Exit is the bottom row, its caption about 10 px above the menu's lower edge.
    move_to $((gx + 30)) $((gy + gh - 11))
    sleep 0.3
    shot tray-menu-exit >/dev/null
    xdotool click 1
fi
if wait_until 20 eval '! app_alive'; then
    wait "$app_pid"
    app_rc=$?
    check "Exit in the tray menu ends the program with exit code 0" "exit code $app_rc" [ "$app_rc" = 0 ]
else
    not_ok "Exit in the tray menu ends the program with exit code 0" \
        "still running 20 s later, see tray-menu.png and tray-menu-exit.png"
    timeout 60 wineboot --end-session >/dev/null 2>&1
    if ! wait_until 20 eval '! app_alive && ! settings_exists'; then
        # Nothing must be left for the checks below to find.
        timeout 30 wineserver -k >/dev/null 2>&1
        timeout 30 wineserver -w >/dev/null 2>&1
    fi
fi
shot after-exit >/dev/null
check "at its end the program saved AutoStartup=1 and TrayIcon=1 in Config.ini" \
    "Config.ini: $(tr -d '\r' <"$config" | tr '\n' ' ')" \
    eval 'config_has AutoStartup=1 && config_has TrayIcon=1 && config_has "CurrentSelect=$category"'

run_value() {
    timeout 30 wine reg query "$run_key" /v 'Nuxo Cursor' 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *Nuxo Cursor *REG_SZ *//p'
}
value=$(run_value)
check "the Run entry \"Nuxo Cursor\" holds the quoted program path and -start" \
    "found: ${value:-nothing}; expected: \"$winexe\" -start" [ "$value" = "\"$winexe\" -start" ]

# Without a running instance: arguments that must end the program at once.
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

# -start without AutoStartup in Config.ini starts; the end of the Windows
# session ends the program, which saves its options and the Run entry.
timeout 30 wine reg delete "$run_key" /v 'Nuxo Cursor' /f >/dev/null 2>&1
write_config "TrayIcon=0"
start_app -start
if wait_until 30 settings_exists; then
    ok "-start without AutoStartup in Config.ini starts the program"
    sleep 1
    t0=$SECONDS
    timeout 60 wineboot --end-session >/dev/null 2>&1
    if wait_until 30 eval '! app_alive'; then
        wait "$app_pid"
        app_rc=$?
        value=$(run_value)
        why=""
        [ "$app_rc" = 0 ] || why="$why exit code $app_rc;"
        config_has AutoStartup=1 && config_has TrayIcon=0 ||
            why="$why Config.ini: $(tr -d '\r' <"$config" | tr '\n' ' ');"
        [ "$value" = "\"$winexe\" -start" ] || why="$why Run entry: ${value:-none};"
        check "the end of the session (wineboot --end-session) ends it and saves AutoStartup=1, TrayIcon=0 and the Run entry" \
            "${why% ;}" [ -z "$why" ]
    else
        not_ok "the end of the session (wineboot --end-session) ends the program" \
            "still running $((SECONDS - t0)) s later"
    fi
else
    not_ok "-start without AutoStartup in Config.ini starts the program" "no window within 30 s"
fi

summary
[ "$failed" = 0 ]
