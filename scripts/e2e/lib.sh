# shellcheck shell=bash disable=SC2034
# Sourced by scripts/e2e-test.sh and by every check in scripts/e2e/checks/:
# what the end-to-end checks share.
#
#   reporting     ok, not_ok, skip, check; the closing summary
#   the session   the display, the Wine prefix and the virtual desktop, held
#                 by the runner for the whole run (session_*)
#   a check       check_begin: a fresh copy of the release package of its own,
#                 the pointer in the desktop's middle, and, when the check
#                 ends, the program stopped and its windows gone
#   the program   app_start, run_once, app_stop; Config.ini and the Run entry
#   geometry      windows found by title or class, their place and size, the
#                 desktop, the tray icon, the settings window's controls
#   the pointer   glide and move_to, in small steps as a hand would
#   pictures      screenshots and the pixels that differ around a point
#
# A check is a script of its own, run by the runner in a process of its own,
# so nothing but the environment below passes from one check to the next:
#   E2E_REPO      the repository
#   E2E_OUT       out/e2e: a folder per check with its screenshots and log
#   E2E_WORK      the run's scratch folder under build/
#   E2E_RELEASE   the release package unpacked once (never changed)
#   E2E_RESULTS   one line per result so far (ok, fail, skip)
#   E2E_CHECK     the name of the check being run
# and DISPLAY and the Wine settings of scripts/wine-env.sh.

E2E_REPO="${E2E_REPO:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
export NUXO_REPO="$E2E_REPO"
# shellcheck source=scripts/wine-env.sh
source "$E2E_REPO/scripts/wine-env.sh"

run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
settings_title='Nuxo Cursor'

# ---------------------------------------------------------------- reporting

# One line per result, numbered across the whole run: "ok N - name",
# "not ok N - name (why)", "ok N - name # SKIP why".
e2e_report() {  # kind (ok, fail, skip), "ok" or "not ok", the rest of the line
    local n
    n=$(($(wc -l <"$E2E_RESULTS") + 1))
    echo "$1" >>"$E2E_RESULTS"
    echo "$2 $n - $3"
}
ok() { e2e_report ok ok "$1"; }
not_ok() { e2e_report fail "not ok" "$1 (${2:-no reason given})"; }
skip() { e2e_report skip ok "$1 # SKIP $2"; }
check() {  # name, why-if-not, command...
    local name=$1 why=$2
    shift 2
    if "$@"; then ok "$name"; else not_ok "$name" "$why"; fi
}
# Every named result fails for the same reason and the check ends: for
# when what all of a check's results depend on did not happen.
fail_all() {  # why, result...
    local why=$1 r
    shift
    for r in "$@"; do not_ok "$r" "$why"; done
    exit
}
results_count() { grep -cx "$1" "$E2E_RESULTS"; }
# The closing lines; the last one is what scripts/test.sh reads.
summary() {
    local skipped
    skipped=$(results_count skip)
    [ "$skipped" -gt 0 ] && echo "# $skipped skipped"
    echo "$(results_count ok) passed, $(results_count fail) failed"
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
# Presses a key until the command succeeds (bounded): a key pressed in the
# instant a window activates may still go where the focus was, and a loaded
# machine makes that instant longer, so the state is what tells that the key
# arrived, not a pause.
key_until() {  # key, seconds, command...
    local key=$1 end=$((SECONDS + $2))
    shift 2
    while :; do
        xdotool key "$key"
        wait_until 1 "$@" && return 0
        [ "$SECONDS" -ge "$end" ] && return 1
    done
}

# ---------------------------------------------------------------- the session

# The virtual desktop closes a second after its last program ends. A console
# program that waits for input on a pipe of ours holds it open between the
# checks, so that each one finds the desktop and its taskbar as they were
# and its program starts in a second rather than three.
E2E_KEEPER_PID=""
keeper_start() {
    local pipe=$E2E_WORK/keeper.in
    [ -p "$pipe" ] || mkfifo "$pipe"
    wine cmd <"$pipe" >/dev/null 2>&1 &
    E2E_KEEPER_PID=$!
    exec {E2E_KEEPER_FD}>"$pipe"
    wait_until 30 desktop_exists
}
keeper_alive() { [ -n "$E2E_KEEPER_PID" ] && kill -0 "$E2E_KEEPER_PID" 2>/dev/null; }
keeper_stop() {
    [ -n "$E2E_KEEPER_PID" ] || return 0
    exec {E2E_KEEPER_FD}>&-
    kill "$E2E_KEEPER_PID" 2>/dev/null
    wait "$E2E_KEEPER_PID" 2>/dev/null
    E2E_KEEPER_PID=""
}

# A display of our own (the pointer and the keyboard are ours to move), the
# prefix held for this run, and the desktop open.
session_start() {
    unset DISPLAY
    ensure_display || { E2E_SESSION_WHY="no X display (Xvfb)"; return 1; }
    wine_prefix_init || { E2E_SESSION_WHY="the Wine prefix (wine_prefix_init failed)"; return 1; }
    run_entry_delete
    keeper_start || { E2E_SESSION_WHY="the virtual desktop did not open"; return 1; }
}

# Between two checks: whatever a check left behind (a program it could not
# stop, a desktop that closed with the end of a session) is cleared away.
session_reset() {
    if program_windows_exist || ! keeper_alive; then
        keeper_stop
        timeout "$NUXO_STEP_TIMEOUT" wineserver -k >/dev/null 2>&1
        timeout "$NUXO_STEP_TIMEOUT" wineserver -w >/dev/null 2>&1
        keeper_start
    fi
}

session_end() {
    # No autostart entry of ours is left in the prefix.
    [ -n "$NUXO_LOCK_HELD" ] && run_entry_delete
    keeper_stop
    wine_cleanup
}

# ---------------------------------------------------------------- a check

# The known state a check starts from: a copy of the release package of its
# own with only Category.ini in it (no Config.ini), the category to show
# picked, the program not running, the pointer in the desktop's middle.
# When the check ends, its program is stopped.
check_begin() {
    out=$E2E_OUT/$E2E_CHECK
    rm -rf "$out" && mkdir -p "$out"
    log=$out/wine.log
    : >"$log"
    local folder=$E2E_WORK/$E2E_CHECK
    rm -rf "$folder" && mkdir -p "$folder"
    cp -r "$E2E_RELEASE" "$folder/NuxoCursor"
    pkg=$folder/NuxoCursor
    exe=$pkg/NuxoCursor.exe
    # Wine shows the Unix root as drive Z:.
    winexe="Z:$(printf '%s' "$exe" | tr '/' '\\')"
    config=$pkg/Config.ini
    pick_category
    app_pid=""
    trap check_end EXIT
    trap 'exit 124' INT TERM
    desktop_size
    px=$((dw / 2)) py=$((dh / 2))
    xdotool mousemove "$px" "$py"
}
check_end() {
    app_stop
}

# A ring or chain category, so that something stands near the pointer
# whatever the dice say: the pack's ring first, else any ring or chain, else
# a small catalogue of our own on the pack's images.
pick_category() {
    category=$(tr -d '\r' <"$pkg/Category.ini" | awk -F= '
        /^\[/ { name = substr($0, 2, length($0) - 2); next }
        $1 == "State" { state[name] = $2 }
        $1 == "CursorType" { type[name] = $2 }
        $1 == "CursorSubType" { sub_[name] = $2 }
        END {
            for (c in type) if (state[c] != "0" && type[c] == 3 && sub_[c] == 5) { print c; exit }
            for (c in type) if (state[c] != "0" && type[c] == 1) { print c; exit }
        }')
    [ -n "$category" ] && return 0
    local folder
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
}

# ---------------------------------------------------------------- the program

write_config() {  # extra General lines...
    { printf '[General]\nCurrentSelect=%s\n' "$category"; printf '%s\n' "$@"; } | sed 's/$/\r/' >"$config"
}
config_has() { tr -d '\r' <"$config" | grep -qx "$1"; }
config_text() { tr -d '\r' <"$config" | tr '\n' ' '; }

app_start() {  # arguments...; leaves the process in app_pid
    wine "$exe" "$@" >>"$log" 2>&1 &
    app_pid=$!
}
app_alive() { [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; }
app_ended() { ! app_alive; }
# Starts the program and waits for its settings window (made hidden at
# start); app_why tells what went wrong.
app_start_and_wait() {  # arguments...
    app_start "$@"
    wait_until 30 settings_exists && return 0
    app_why="no window within 30 s; process $(app_alive && echo running || echo ended)"
    return 1
}
# Waits (bounded) for the program to end on its own; sets app_rc.
app_wait_end() {  # seconds
    wait_until "$1" app_ended || return 1
    wait "$app_pid"
    app_rc=$?
    app_pid=""
}
# Ends the program at once, if it runs, and waits for its windows to go.
app_stop() {
    if app_alive; then
        kill -KILL "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
    app_pid=""
    wait_until 10 eval '! program_windows_exist'
}
# How long a start that must end at once may take. It ends in well under a
# second, but every Wine program, as it starts, waits for the virtual
# desktop's thread to answer a message, and with effect windows moving on a
# loaded machine that thread has been seen to take 10 s, and once 55 s.
run_bound=60
# Runs the program to its end, at most run_bound seconds; sets rc and took.
run_once() {  # arguments...
    local t0=$SECONDS
    timeout --kill-after=5 "$run_bound" wine "$exe" "$@" >>"$log" 2>&1
    rc=$?
    took=$((SECONDS - t0))
}

# Starts the program once for each argument list (split at blanks), all at
# the same time, and waits (bounded by run_bound) for every one to end:
# each must end with exit code 0. runs_bad lists those that did not.
run_each() {  # argument-list...
    local args pids=() i=0 t0=$SECONDS code
    for args in "$@"; do
        # shellcheck disable=SC2086
        timeout --kill-after=5 "$run_bound" wine "$exe" $args >>"$log" 2>&1 &
        pids+=($!)
    done
    runs_bad=""
    for args in "$@"; do
        wait "${pids[$i]}"
        code=$?
        [ "$code" = 0 ] || runs_bad="$runs_bad '$args' gave $code after $((SECONDS - t0)) s;"
        i=$((i + 1))
    done
}

run_entry() {
    timeout 30 wine reg query "$run_key" /v 'Nuxo Cursor' 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *Nuxo Cursor *REG_SZ *//p'
}
run_entry_delete() { timeout 30 wine reg delete "$run_key" /v 'Nuxo Cursor' /f >/dev/null 2>&1; }

# ---------------------------------------------------------------- geometry

# Windows of the program by title, as X sees them (Wine gives every top-level
# window an X window of its own with the same name).
window_by_title() {  # regex [--visible]
    local only=()
    [ "${2:-}" = --visible ] && only=(--onlyvisible)
    xdotool search "${only[@]}" --name "$1" 2>/dev/null | head -1
}
settings_window() { window_by_title "^$settings_title\$"; }
settings_exists() { [ -n "$(settings_window)" ]; }
settings_visible() { [ -n "$(window_by_title "^$settings_title\$" --visible)" ]; }
settings_hidden() { ! settings_visible; }
settings_state() { settings_visible && echo shown || echo hidden; }
visible_program_windows() {  # the titles of the program's shown windows
    xdotool search --onlyvisible --name "^(About )?$settings_title\$" 2>/dev/null |
        while read -r w; do xdotool getwindowname "$w"; done | tr '\n' ' '
}
program_windows_exist() { [ -n "$(xdotool search --class nuxocursor 2>/dev/null)" ]; }

# Place and size of an X window: sets gx gy gw gh (absolute).
window_geometry() {  # window
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    gx=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    gy=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    gw=$(sed -n 's/^ *Width: *//p' <<<"$info")
    gh=$(sed -n 's/^ *Height: *//p' <<<"$info")
    [ -n "$gx" ] && [ -n "$gy" ] && [ -n "$gw" ] && [ -n "$gh" ]
}

# The virtual desktop: sets dw dh (its size; it lies at the screen's origin).
desktop_line() { xwininfo -root -tree 2>/dev/null | grep -F '"Default - Wine desktop"' | head -1; }
desktop_exists() { [ -n "$(desktop_line)" ]; }
desktop_size() {
    local geo
    geo=$(desktop_line | grep -Eo '[0-9]+x[0-9]+\+' | head -1)
    dw=${geo%x*} dh=${geo#*x}
    dh=${dh%+}
    [ -n "$dw" ] || { dw=1024 dh=768; return 1; }
}
# A point of the desktop given in hundredths of its width and height: sets x y.
desktop_point() {  # percent-x percent-y
    x=$((dw * $1 / 100)) y=$((dh * $2 / 100))
}

# The taskbar of the virtual desktop: explorer's window as wide as the
# desktop along its bottom edge. Our icon is the only one in its
# notification area, at its right end, a square as high as the bar: sets
# tray_x tray_y to its middle.
find_tray() {
    local geo w h x y
    desktop_size || return 1
    while read -r geo; do
        w=${geo%%x*} h=${geo#*x} h=${h%%+*}
        x=${geo#*+} x=${x%%+*} y=${geo##*+}
        if [ "$w" = "$dw" ] && [ "$((y + h))" = "$dh" ] && [ "$h" -lt 60 ]; then
            tray_x=$((x + w - h / 2)) tray_y=$((y + h / 2))
            return 0
        fi
    done < <(xwininfo -root -tree 2>/dev/null | grep -F '("explorer.exe"' | grep -Eo '[0-9]+x[0-9]+\+[0-9]+\+[0-9]+')
    return 1
}

# The settings window's frame: a dialog frame of the same width on the left,
# the right and the bottom, and the caption bar on top. From the window's
# place and size and its client area's size (444 x 438, the layout of
# settings/MainForm.cpp) follow the frame's width and the caption's height:
# sets gx gy gw gh, frame, caption, and client_x client_y (the client area's
# top-left corner on the screen).
settings_client_size=(444 438)
settings_frame() {
    window_geometry "$(settings_window)" || return 1
    frame=$(((gw - settings_client_size[0]) / 2))
    caption=$((gh - settings_client_size[1] - 2 * frame))
    client_x=$((gx + frame)) client_y=$((gy + frame + caption))
    [ "$frame" -ge 0 ] && [ "$caption" -gt 0 ]
}
# The settings window is the active window: its caption bar is drawn in the
# active caption's colours (blue, where the inactive one is grey). A window
# becomes visible a moment before it is activated, and only the active
# window receives the keys.
settings_active() {
    settings_frame || return 1
    local colour
    colour=$(convert "$(grab)[1x1+$((gx + gw - frame - 2 * caption))+$((gy + frame + 2))]" \
        -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null) || return 1
    # shellcheck disable=SC2086
    set -- $colour
    [ "$#" = 3 ] && [ "$3" -gt $(($1 + 40)) ]
}
# Waits (bounded) for the settings window to show and be activated. Keys
# meant for it go through key_until.
settings_shown_and_active() {  # seconds
    wait_until "$1" settings_visible && wait_until 30 settings_active
}
# Shows the settings window as a user would, with its hotkey Alt+Z, the
# pointer on the bare desktop.
show_settings() {
    desktop_point 16 21
    move_to "$x" "$y"
    xdotool key alt+z
    settings_shown_and_active 30
}

# The middle of a control of the settings window, from its rectangle in the
# client area: sets x y.
settings_control_point() {  # left top width height
    settings_frame || return 1
    x=$((client_x + $1 + $3 / 2)) y=$((client_y + $2 + $4 / 2))
}
# The close box: the square at the right end of the caption bar: sets x y.
settings_close_box() {
    settings_frame || return 1
    x=$((gx + gw - frame - caption / 2 - 1)) y=$((gy + frame + caption / 2))
}

# The tray icon's menu while it is open: the program's tallest unnamed
# window. Sets gx gy gw gh to it.
menu_window() {
    local w best="" bh=0
    for w in $(xdotool search --onlyvisible --class nuxocursor 2>/dev/null); do
        [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] || continue
        window_geometry "$w" || continue
        [ "$gh" -gt "$bh" ] && best=$w bh=$gh
    done
    [ "$bh" -gt 100 ] && window_geometry "$best"
}

# ---------------------------------------------------------------- the pointer

glide() {  # from x y to x y: the pointer moves there in ten steps
    local i steps=()
    for i in 1 2 3 4 5 6 7 8 9 10; do
        steps+=(mousemove $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10)) sleep 0.03)
    done
    xdotool "${steps[@]}"
}
move_to() { glide "$px" "$py" "$1" "$2"; px=$1 py=$2; }

# ---------------------------------------------------------------- pictures

# Screenshots are taken as X window dumps, in a hundredth of the time
# ImageMagick's import takes, and turned into PNG only where they are kept.
grab() { xwd -root -silent -out "$out/.grab.xwd" 2>/dev/null; echo "$out/.grab.xwd"; }
keep() { convert "$1" "$out/$2.png" 2>/dev/null; echo "$out/$2.png"; }  # grab, name
shot() { keep "$(grab)" "$1"; }
box=160
# Pixels that differ (beyond a small tolerance) between two screenshots in
# the box around (x, y).
region_diff() {  # a b x y
    local crop="[${box}x${box}+$(($3 - box / 2))+$(($4 - box / 2))]"
    compare -metric AE -fuzz 8% "$1$crop" "$2$crop" null: 2>&1 |
        awk 'NR == 1 { if ($1 ~ /^[0-9.e+]+$/) printf "%d\n", $1; else print 999999 }'
}
# The bare desktop, its colour everywhere (from a corner no window covers),
# as the reference to tell the effects from: $out/plain.png.
make_plain_desktop() {
    local colour
    colour=$(convert "$(shot start)" -format '%[pixel:p{2,2}]' info:)
    convert -size "${dw}x${dh}" "xc:$colour" "$out/plain.png"
}
present=300 # a ring of gems or a chain of dots covers far more
absent=30

# Waits (bounded) for a screenshot in which the box around (x, y) shows at
# least / at most that many pixels unlike the reference; last_diff and
# last_shot tell what the last look found.
last_diff=0 last_shot=""
look_for() {  # name reference x y min|max count seconds
    local name=$1 ref=$2 x=$3 y=$4 mode=$5 count=$6 end=$((SECONDS + $7))
    while :; do
        last_shot=$(grab)
        last_diff=$(region_diff "$last_shot" "$ref" "$x" "$y")
        last_diff=${last_diff:-999999}
        if [ "$mode" = min ]; then
            [ "$last_diff" -ge "$count" ] && break
        else
            [ "$last_diff" -le "$count" ] && break
        fi
        [ "$SECONDS" -ge "$end" ] && { last_shot=$(keep "$last_shot" "$name"); return 1; }
        sleep 0.3
    done
    last_shot=$(keep "$last_shot" "$name")
}
# How many of the program's shown windows reach into the box around (x, y).
windows_in_box() {  # x y
    local h=$((box / 2)) ids
    ids=$(xdotool search --onlyvisible --class nuxocursor 2>/dev/null | xargs -r printf '0x%x\n')
    [ -n "$ids" ] || { echo 0; return; }
    xwininfo -root -tree 2>/dev/null | grep -Fw -f <(echo "$ids") |
        grep -Eo '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ ' | tr 'x+' '  ' |
        awk -v l=$(($1 - h)) -v r=$(($1 + h)) -v t=$(($2 - h)) -v b=$(($2 + h)) \
            '$3 < r && $3 + $1 > l && $4 < b && $4 + $2 > t { n++ } END { print n + 0 }'
}
# Waits (bounded) until the effects stand near (x, y) and have left the box
# around (ox, oy), the pointer's previous place. Where they stand, the
# screen tells; that they left, the windows' places tell: under load the
# desktop may take many seconds to repaint where they were.
last_left=0
look_moved() {  # name reference x y ox oy seconds
    local name=$1 ref=$2 end=$((SECONDS + $7))
    while :; do
        last_shot=$(grab)
        last_diff=$(region_diff "$last_shot" "$ref" "$3" "$4")
        last_left=$(windows_in_box "$5" "$6")
        [ "${last_diff:-0}" -ge "$present" ] && [ "${last_left:-1}" = 0 ] && break
        [ "$SECONDS" -ge "$end" ] && { last_shot=$(keep "$last_shot" "$name"); return 1; }
        sleep 0.3
    done
    last_shot=$(keep "$last_shot" "$name")
}
