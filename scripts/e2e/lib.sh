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
#                 desktop, the tray icon and its menu's items; the settings
#                 window's frame and controls as the program has them
#                 (window_layout)
#   the pointer   glide and move_to, in small steps as a hand would
#   pictures      screenshots and the pixels that differ around a point
#
# Helpers print what they find on stdout ("x y", "left top width height")
# and fail when there is nothing to print; callers read it into names of
# their own. Two kinds of state are kept in names instead: a check's own
# (check_begin sets out, log, pkg, exe, winexe, config, category, dw dh and
# the pointer's place px py), and the program's process (app_pid, app_rc),
# which only the shell that started it can wait for.
#
# A check is a script of its own, run by the runner in a process of its own,
# so nothing but the environment below passes from one check to the next:
#   E2E_REPO      the repository
#   E2E_OUT       out/e2e: a folder per check with its screenshots and log
#   E2E_WORK      the run's scratch folder under build/
#   E2E_RELEASE   the release package unpacked once (never changed)
#   E2E_RESULTS   one line per result so far (ok, fail, skip)
#   E2E_CHECK     the name of the check being run
#   E2E_WINDOW_LAYOUT  the test helper WindowLayout.exe (window_layout)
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
    category=$(pick_category)
    app_pid=""
    trap check_end EXIT
    trap 'exit 124' INT TERM
    read -r dw dh < <(desktop_size)
    px=$((dw / 2)) py=$((dh / 2))
    xdotool mousemove "$px" "$py"
}
check_end() {
    app_stop
}

# A ring or chain category, so that something stands near the pointer
# whatever the dice say: the pack's ring first, else any ring or chain, else
# a small catalogue of our own on the pack's images (written into the
# package's Category.ini). Prints its name.
pick_category() {
    local category
    category=$(tr -d '\r' <"$pkg/Category.ini" | awk -F= '
        /^\[/ { name = substr($0, 2, length($0) - 2); next }
        $1 == "State" { state[name] = $2 }
        $1 == "CursorType" { type[name] = $2 }
        $1 == "CursorSubType" { sub_[name] = $2 }
        END {
            for (c in type) if (state[c] != "0" && type[c] == 3 && sub_[c] == 5) { print c; exit }
            for (c in type) if (state[c] != "0" && type[c] == 1) { print c; exit }
        }')
    [ -n "$category" ] && { echo "$category"; return 0; }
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
    echo "# the pack has no ring or chain category: using a catalogue of our own on Cursor\\$folder" >&2
    echo "$category"
}

# ---------------------------------------------------------------- the program

write_config() {  # extra General lines...
    { printf '[General]\nCurrentSelect=%s\n' "$category"; printf '%s\n' "$@"; } | sed 's/$/\r/' >"$config"
}
config_has() { grep -qx "$1" <(tr -d '\r' <"$config"); }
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
# Waits (bounded) for the program to end on its own; sets app_rc (the
# program's process is the check's: only this shell can wait for it).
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
# Runs the program to its end, at most run_bound seconds; prints its exit
# code and the seconds it took: "rc took".
run_once() {  # arguments...
    local t0=$SECONDS rc
    timeout --kill-after=5 "$run_bound" wine "$exe" "$@" >>"$log" 2>&1
    rc=$?
    echo "$rc $((SECONDS - t0))"
}

# Starts the program once for each argument list (split at blanks), all at
# the same time, and waits (bounded by run_bound) for every one to end:
# each must end with exit code 0. Prints those that did not, each as
# " 'arguments' gave CODE after N s;", and nothing when all did.
run_each() {  # argument-list...
    local args pids=() i=0 t0=$SECONDS code
    for args in "$@"; do
        # shellcheck disable=SC2086
        timeout --kill-after=5 "$run_bound" wine "$exe" $args >>"$log" 2>&1 &
        pids+=($!)
    done
    for args in "$@"; do
        wait "${pids[$i]}"
        code=$?
        [ "$code" = 0 ] || printf " '%s' gave %s after %s s;" "$args" "$code" "$((SECONDS - t0))"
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

# Place and size of an X window on the screen: prints "x y width height".
window_geometry() {  # window
    local info x y w h
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    [ -n "$x" ] && [ -n "$y" ] && [ -n "$w" ] && [ -n "$h" ] && echo "$x $y $w $h"
}

# The virtual desktop: it lies at the screen's origin. desktop_size prints
# "width height" (1024 768, and fails, when the desktop is not found).
desktop_line() { xwininfo -root -tree 2>/dev/null | grep -F '"Default - Wine desktop"' | head -1; }
desktop_exists() { [ -n "$(desktop_line)" ]; }
desktop_size() {
    local geo w h
    geo=$(desktop_line | grep -Eo '[0-9]+x[0-9]+\+' | head -1)
    w=${geo%x*} h=${geo#*x}
    h=${h%+}
    [ -n "$w" ] || { echo "1024 768"; return 1; }
    echo "$w $h"
}
# A point of the check's desktop (dw x dh) given in hundredths of its width
# and height: prints "x y".
desktop_point() {  # percent-x percent-y
    echo "$((dw * $1 / 100)) $((dh * $2 / 100))"
}

# The taskbar of the virtual desktop: explorer's window as wide as the
# desktop along its bottom edge. Our icon is the only one in its
# notification area, at its right end, a square as high as the bar: prints
# "x y", its middle.
find_tray() {
    local geo w h x y size width height
    size=$(desktop_size) || return 1
    read -r width height <<<"$size"
    while read -r geo; do
        w=${geo%%x*} h=${geo#*x} h=${h%%+*}
        x=${geo#*+} x=${x%%+*} y=${geo##*+}
        if [ "$w" = "$width" ] && [ "$((y + h))" = "$height" ] && [ "$h" -lt 60 ]; then
            echo "$((x + w - h / 2)) $((y + h / 2))"
            return 0
        fi
    done < <(xwininfo -root -tree 2>/dev/null | grep -F '("explorer.exe"' | grep -Eo '[0-9]+x[0-9]+\+[0-9]+\+[0-9]+')
    return 1
}

# Where the program's shown window titled TITLE and its shown controls lie,
# as the program itself has them (WindowLayout.exe, a test helper of the
# Windows build, asks the system): prints its lines, "window L T W H",
# "client L T W H" and "control CLASS L T W H", in screen pixels.
window_layout() {  # title
    [ -n "${E2E_WINDOW_LAYOUT:-}" ] || return 1
    timeout --kill-after=5 "$run_bound" wine "$E2E_WINDOW_LAYOUT" window "$1" 2>>"$log" | tr -d '\r' |
        grep -E '^(window|client|control) '
}

# The settings window's frame, from its place and size and its client
# area's: a dialog frame of the same width on the left, the right and the
# bottom, and the caption bar on top. Prints "x y width height frame
# caption" (the window's place and size on the screen, the frame's width,
# the caption's height).
settings_frame() {
    window_layout "$settings_title" | awk '
        $1 == "window" { x = $2; y = $3; w = $4; h = $5 }
        $1 == "client" { cx = $2; cy = $3 }
        END {
            frame = cx - x; caption = cy - y - frame
            if (w > 0 && frame >= 0 && caption > 0) print x, y, w, h, frame, caption; else exit 1
        }'
}
# The settings window, given its frame, is the active window: its caption
# bar is drawn in the active caption's colours (blue, where the inactive one
# is grey). A window becomes visible a moment before it is activated, and
# only the active window receives the keys.
settings_caption_active() {  # x y width height frame caption
    local colour
    colour=$(convert "$(grab)[1x1+$(($1 + $3 - $5 - 2 * $6))+$(($2 + $5 + 2))]" \
        -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null) || return 1
    # shellcheck disable=SC2086
    set -- $colour
    [ "$#" = 3 ] && [ "$3" -gt $(($1 + 40)) ]
}
# Waits (bounded) for the settings window to show and be activated. Keys
# meant for it go through key_until.
settings_shown_and_active() {  # seconds
    local frame
    wait_until "$1" settings_visible || return 1
    frame=$(settings_frame) || return 1
    # shellcheck disable=SC2086
    wait_until 30 settings_caption_active $frame
}
# Shows the settings window as a user would, with its hotkey Alt+Z, the
# pointer on the bare desktop.
show_settings() {
    move_to_point 16 21
    xdotool key alt+z
    settings_shown_and_active 30
}

# The middle of the settings window's Nth shown control of a class (Edit,
# Button...), counted from the top and, in a row, from the left: prints
# "x y".
settings_control() {  # class n
    window_layout "$settings_title" | awk -v class="$1" '
        $1 == "control" && tolower($2) == tolower(class) { print $4, $3, $3 + int($5 / 2), $4 + int($6 / 2) }' |
        sort -n -k1,1 -k2,2 | awk -v n="$2" 'NR == n { print $3, $4; found = 1 } END { exit !found }'
}
# The close box, the square at the right end of the caption bar: prints
# "x y", its middle.
settings_close_box() {
    local x y w h frame caption
    read -r x y w h frame caption < <(settings_frame) || return 1
    echo "$((x + w - frame - caption / 2 - 1)) $((y + frame + caption / 2))"
}

# The tray icon's menu while it is open, the program's tallest unnamed
# window: prints "x y width height".
menu_window() {
    local w best="" most=0 geo
    for w in $(xdotool search --onlyvisible --class nuxocursor 2>/dev/null); do
        [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] || continue
        geo=$(window_geometry "$w") || continue
        set -- $geo
        [ "$4" -gt "$most" ] && best=$geo most=$4
    done
    [ "$most" -gt 100 ] && echo "$best"
}

# The middle of the last item of the open tray menu, as the menu is drawn:
# prints "x y". Going up from the menu's lower edge, past its frame (rows
# that differ from the menu's face all across) and the empty rows, the
# first rows that differ only in part are the item's text; rows that differ
# all across for longer than a frame are the item drawn selected.
menu_last_item() {
    local x y w h
    read -r x y w h < <(menu_window) || return 1
    convert "$(grab)[${w}x${h}+${x}+${y}]" +repage -strip -depth 8 ppm:- 2>/dev/null |
        python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
pixels = parts[4]
rows = [pixels[r * w * 3:(r + 1) * w * 3] for r in range(h)]
counts = {}
for row in rows:
    for i in range(0, len(row), 3):
        counts[row[i:i + 3]] = counts.get(row[i:i + 3], 0) + 1
face = max(counts, key=counts.get)
left, right = 2, w // 4
def kind(row):
    n = sum(row[i * 3:i * 3 + 3] != face for i in range(left, right))
    return "none" if n == 0 else "all" if n >= 0.9 * (right - left) else "part"
kinds = [kind(row) for row in rows]
r = h - 1
frame = 0
while r >= 0 and kinds[r] == "all":
    r -= 1
    frame += 1
if frame > 4:  # the last item drawn selected reaches the frame
    print(w // 2, h - 1 - frame // 2); sys.exit(0)
while r >= 0 and kinds[r] == "none":
    r -= 1
bottom = r
while r >= 0 and kinds[r] != "none" and kinds[r] == kinds[bottom]:
    r -= 1
if bottom < 0 or kinds[bottom] == "all" and bottom - r <= 4:
    sys.exit(1)
print(w // 2, (r + 1 + bottom) // 2)
' | awk -v x="$x" -v y="$y" '{ print x + $1, y + $2 }' | grep .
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
# The same to a point of the desktop given in hundredths of its width and
# height.
move_to_point() {  # percent-x percent-y
    local x y
    read -r x y < <(desktop_point "$1" "$2")
    move_to "$x" "$y"
}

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
# least / at most that many pixels unlike the reference, and keeps the last
# one as $out/NAME.png. Prints how many pixels differed in that last look.
look_for() {  # name reference x y min|max count seconds
    local name=$1 ref=$2 x=$3 y=$4 mode=$5 count=$6 end=$((SECONDS + $7)) shot diff
    while :; do
        shot=$(grab)
        diff=$(region_diff "$shot" "$ref" "$x" "$y")
        diff=${diff:-999999}
        if [ "$mode" = min ]; then
            [ "$diff" -ge "$count" ] && break
        else
            [ "$diff" -le "$count" ] && break
        fi
        [ "$SECONDS" -ge "$end" ] && { keep "$shot" "$name" >/dev/null; echo "$diff"; return 1; }
        sleep 0.3
    done
    keep "$shot" "$name" >/dev/null
    echo "$diff"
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
# around (ox, oy), the pointer's previous place, and keeps the last
# screenshot as $out/NAME.png. Where they stand, the screen tells; that they
# left, the windows' places tell: under load the desktop may take many
# seconds to repaint where they were. Prints what the last look found: "the
# pixels unlike the reference near (x, y), the windows left near (ox, oy)".
look_moved() {  # name reference x y ox oy seconds
    local name=$1 ref=$2 end=$((SECONDS + $7)) shot diff left
    while :; do
        shot=$(grab)
        diff=$(region_diff "$shot" "$ref" "$3" "$4")
        left=$(windows_in_box "$5" "$6")
        [ "${diff:-0}" -ge "$present" ] && [ "${left:-1}" = 0 ] && break
        [ "$SECONDS" -ge "$end" ] && { keep "$shot" "$name" >/dev/null; echo "${diff:-0} ${left:-1}"; return 1; }
        sleep 0.3
    done
    keep "$shot" "$name" >/dev/null
    echo "$diff $left"
}
