# Sourced by the scripts that run the Windows build under Wine: the project's
# private Wine prefix and its settings, an X display to run on, and the
# cleanup that leaves no Wine process or X server of ours behind.
#
#   source scripts/wine-env.sh
#   trap wine_cleanup EXIT
#   ensure_display && wine_prefix_init && wine prog.exe
#
# Every program of the prefix runs in one virtual desktop ("Default",
# 1024x768), so that a second start of a program finds the windows of the
# first. A shell that uses the prefix holds it (wine_lock, which
# wine_prefix_init takes) until it ends: two runs at once would share one
# wineserver and one desktop, and each one's cleanup would end the other's
# programs.

NUXO_REPO="${NUXO_REPO:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="$NUXO_REPO/build/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko prompts: there is no network to fetch them from.
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEARCH=win64

NUXO_XVFB_PID=""
NUXO_LOCK_HELD=""
NUXO_SCREEN="1024x768x24"
# Bounds for the steps that could otherwise wait for ever.
NUXO_BOOT_TIMEOUT=300
NUXO_STEP_TIMEOUT=60
NUXO_LOCK_TIMEOUT=900

# Waits for the prefix to be free and holds it until the shell ends.
wine_lock() {
    mkdir -p "$NUXO_REPO/build"
    exec {NUXO_LOCK_FD}>"$WINEPREFIX.lock"
    if ! flock -w "$NUXO_LOCK_TIMEOUT" "$NUXO_LOCK_FD"; then
        echo "wine-env: the Wine prefix stayed busy for ${NUXO_LOCK_TIMEOUT} s" >&2
        return 1
    fi
    NUXO_LOCK_HELD=1
}

# Takes the prefix for this shell, creates it on first use (about ten
# seconds) and puts every program of it on the one virtual desktop.
wine_prefix_init() {
    [ -n "$NUXO_LOCK_HELD" ] || wine_lock || return 1
    [ -f "$WINEPREFIX/.nuxo-ready" ] && return 0
    echo "wine-env: creating the Wine prefix $WINEPREFIX" >&2
    mkdir -p "$WINEPREFIX"
    timeout "$NUXO_BOOT_TIMEOUT" wineboot -i >/dev/null 2>&1 || {
        echo "wine-env: wineboot failed" >&2
        return 1
    }
    timeout "$NUXO_STEP_TIMEOUT" wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
        >/dev/null 2>&1 &&
        timeout "$NUXO_STEP_TIMEOUT" wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
            /d 1024x768 /f >/dev/null 2>&1 || {
        echo "wine-env: could not set the virtual desktop" >&2
        return 1
    }
    # Wine's own Tahoma, the settings window's font, where the prefix finds it.
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/tahoma*.ttf "$fonts"/ 2>/dev/null || true
    # The desktop setting is read when the wineserver starts.
    timeout "$NUXO_STEP_TIMEOUT" wineserver -w
    touch "$WINEPREFIX/.nuxo-ready"
}

display_usable() { [ -n "${1:-}" ] && xdpyinfo -display "$1" >/dev/null 2>&1; }

# Keeps a usable $DISPLAY, or starts Xvfb on the first free display from :91.
ensure_display() {
    display_usable "${DISPLAY:-}" && return 0
    local n tries
    for n in $(seq 91 140); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 "$NUXO_SCREEN" -nolisten tcp >/dev/null 2>&1 &
        NUXO_XVFB_PID=$!
        for tries in $(seq 100); do
            display_usable ":$n" && break
            kill -0 "$NUXO_XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        if display_usable ":$n"; then
            export DISPLAY=":$n"
            return 0
        fi
        # Another run took the display first: try the next one.
        kill "$NUXO_XVFB_PID" 2>/dev/null
        wait "$NUXO_XVFB_PID" 2>/dev/null
        NUXO_XVFB_PID=""
    done
    echo "wine-env: no free X display for Xvfb" >&2
    return 1
}

# Ends every Wine process of the prefix, when this shell holds the prefix
# (never another run's), and the Xvfb that ensure_display started, if any.
wine_cleanup() {
    [ -n "$NUXO_LOCK_HELD" ] && timeout "$NUXO_STEP_TIMEOUT" wineserver -k >/dev/null 2>&1
    if [ -n "$NUXO_XVFB_PID" ]; then
        kill "$NUXO_XVFB_PID" 2>/dev/null
        wait "$NUXO_XVFB_PID" 2>/dev/null
        NUXO_XVFB_PID=""
    fi
}
