#!/usr/bin/env bash
# How nuxo-preview's costs grow with the size of a pack, timed by hand (the
# machine's noise is the reader's to judge; nothing here passes or fails):
#   categories N  - a catalogue of N copies of the pack's swarm category:
#                   the time to start and run 0 virtual ms (every category's
#                   State and the shown category's keys are read at start).
#   windows N     - one swarm category with N standing windows: the time for
#                   one virtual second (N timers, each ticking every 40 ms).
# Usage: bench/preview_scale.sh [PREVIEW] [categories N | windows N]...
# Without arguments: build/host/bin/nuxo-preview, categories 1000 and 4000,
# windows 1000 and 4000.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
preview=${1:-$here/build/host/bin/nuxo-preview}
[[ $# -gt 0 ]] && shift
[[ $# -gt 0 ]] || set -- categories 1000 categories 4000 windows 1000 windows 4000

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The swarm category's section from the shipped catalogue, renamed and with
# room for N windows in its first parameter.
swarm_section() {  # NAME WINDOWS
    awk -v name="$1" -v windows="$2" '
        { sub(/\r$/, "") }
        /^\[/ { inside = ($0 == "[Firefly_Swarm]") }
        inside {
            if ($0 ~ /^\[/) { print "[" name "]"; next }
            if ($0 ~ /^EditPara0=/) { print "EditPara0=" windows; next }
            if ($0 ~ /^UpDownParaMax0=/) { print "UpDownParaMax0=32767"; next }
            print
        }' "$here/assets/Category.ini"
}

make_pack() {  # DIR CATEGORIES WINDOWS
    local dir=$1 count=$2 windows=$3
    mkdir -p "$dir"
    cp -r "$here/assets/Cursor" "$dir/"
    {
        echo "[General]"
        echo "Count=$count"
        for ((i = 0; i < count; i++)); do echo "Name$i=Swarm_$i"; done
        echo
        local section
        section=$(swarm_section NAME "$windows")
        for ((i = 0; i < count; i++)); do printf '%s\n\n' "${section/\[NAME\]/[Swarm_$i]}"; done
    } > "$dir/Category.ini"
    printf '[General]\r\nCurrentSelect=Swarm_0\r\n' > "$dir/Config.ini"
}

run() {  # LABEL DIR MS
    local TIMEFORMAT="%R s wall, %U s user, %S s system"
    local took
    took=$( { time "$preview" --dir "$2" --ms "$3" --path rest --trace "$work/trace.json" > /dev/null; } 2>&1 )
    printf '%-24s %s\n' "$1" "$took"
}

while [[ $# -ge 2 ]]; do
    what=$1 n=$2
    shift 2
    case $what in
        categories) make_pack "$work/c$n" "$n" 12; run "categories $n, 0 ms" "$work/c$n" 0 ;;
        windows)
            make_pack "$work/w$n" 1 "$n"
            run "windows $n, 0 ms" "$work/w$n" 0
            run "windows $n, 1000 ms" "$work/w$n" 1000
            ;;
        *) echo "unknown measurement: $what" >&2; exit 2 ;;
    esac
done
