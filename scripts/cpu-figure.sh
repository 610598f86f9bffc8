#!/usr/bin/env bash
# The whole program's CPU under Wine on Xvfb: the release build runs with the
# effect pack while one xdotool process, fed a stream of moves by
# scripts/pointer-feed.py, circles the pointer (one turn a second) at each
# asked rate for a fixed time; the CPU time taken by the program and by
# Wine's server is printed as a share of one core, beside the rate of moves
# achieved (the moves over the time from the first one to xdotool's end) and
# what the frames asked of the system, per second (counted by the program
# itself, NUXO_FRAME_COSTS: layered updates with a surface and without one,
# window moves, shows and hides; "-" for a build that does not count).
# Runs: a chain, a spawning category, the orbit, and the spawning category
# at rest (the pointer still after a warm-up, its particles gone). Each run
# goes once per drawing mode (Config.ini [Options] OneWindow=0 or 1; a build
# without the option draws one window per image either way). Given two
# builds, each round runs both one after the other and the ratio of each
# figure to build 0's in the first mode is printed.
#
#   bash scripts/cpu-figure.sh [--seconds N] [--rounds R] [--rates "50 125"]
#                              [--modes "0 1"] [--runs "chain spawn orbit rest"]
#                              [BIN_A [BIN_B]]
#   bash scripts/cpu-figure.sh --build REV DIR
#
# BIN_A, BIN_B: folders holding NuxoCursor.exe and Trailhook.dll (default
# build/win64/bin, which the win64 preset builds). The effect pack is this
# checkout's assets/. --build REV DIR builds the release program of git
# revision REV (for example HEAD~1) into DIR, to compare against.
# Categories: NUXO_CPU_CHAIN (default Comet_Tail), NUXO_CPU_SPAWN (default
# Sparkle_Trail) and NUXO_CPU_ORBIT (default Gem_Orbit).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
repo=$PWD
if [ "${1:-}" = "--build" ]; then
    [ $# -eq 3 ] || { echo "usage: cpu-figure.sh --build REV DIR" >&2; exit 2; }
    rev=$2 dir=$(realpath -m "$3")
    src=$(mktemp -d "$repo/build/cpu-src.XXXXXX")
    git worktree add --detach "$src" "$rev" >/dev/null || exit 2
    # The win64 preset's own layout, so that a compiler cache finds what
    # other checkouts of the same sources compiled.
    (cd "$src" && cmake --preset win64 >/dev/null && cmake --build --preset win64 -j2 --target NuxoCursor Trailhook >/dev/null)
    status=$?
    if [ $status -eq 0 ]; then
        mkdir -p "$dir/bin"
        cp "$src/build/win64/bin/NuxoCursor.exe" "$src/build/win64/bin/Trailhook.dll" "$dir/bin/"
    fi
    git worktree remove --force "$src"
    [ $status -eq 0 ] && echo "$dir/bin"
    exit $status
fi

seconds=20 rounds=1 rates="50 125" modes="0 1" runs="chain spawn orbit rest"
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --rates) rates=$2; shift 2 ;;
        --modes) modes=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        -*) echo "cpu-figure: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
builds=("${@:-build/win64/bin}")
for b in "${builds[@]}"; do
    [ -f "$b/NuxoCursor.exe" ] && [ -f "$b/Trailhook.dll" ] || {
        echo "cpu-figure: $b does not hold NuxoCursor.exe and Trailhook.dll" >&2
        exit 2
    }
done
declare -A category_of=([chain]=${NUXO_CPU_CHAIN:-Comet_Tail} [spawn]=${NUXO_CPU_SPAWN:-Sparkle_Trail}
    [orbit]=${NUXO_CPU_ORBIT:-Gem_Orbit} [rest]=${NUXO_CPU_SPAWN:-Sparkle_Trail})
for run in $runs; do
    [ -n "${category_of[$run]:-}" ] || { echo "cpu-figure: unknown run $run" >&2; exit 2; }
done

source scripts/wine-env.sh
work=$(mktemp -d "$repo/build/cpu.XXXXXX")
app_pid=""
finish() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    wine_cleanup
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM
unset DISPLAY
ensure_display || exit 2
wine_prefix_init || exit 2
hz=$(getconf CLK_TCK)

# CPU ticks (user + system) of a process so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# Our prefix's wineserver (other prefixes have their own): it works in the
# folder named after the prefix's device and inode.
server_pid() {
    local p dir
    dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
    for p in $(pgrep -x 'wineserver(64)?'); do
        case $(readlink "/proc/$p/cwd") in */"$dir") echo "$p"; return ;; esac
    done
}

# The Windows process of our staged program: its command line names the
# staged folder, which is ours alone.
program_pid() { pgrep -f "$1/NuxoCursor.exe" | head -1; }

# Circles the pointer at `rate` moves a second for `seconds`, through one
# xdotool process; prints the moves a second achieved.
circle() {  # rate seconds
    local t0 t1 moves
    t0=$(date +%s.%N)
    moves=$( { python3 scripts/pointer-feed.py "$1" "$2" | xdotool - >/dev/null 2>&1; } 2>&1 |
        awk '/^moves/ { print $2 }')
    t1=$(date +%s.%N)
    awk -v n="${moves:-0}" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", n / (b - a) }'
}

# The frame costs the program wrote last: five counts, or five "-".
costs() { [ -f "$1" ] && awk '{ print $2, $4, $6, $8, $10 }' "$1" || echo "- - - - -"; }

# One measured run: build folder, category, pointer rate (0: at rest), mode.
# Prints "program% server% achieved surface/s position/s moves/s shows/s hides/s".
measure() {
    local bin=$1 category=$2 rate=$3 mode=$4
    local stage
    stage=$(mktemp -d "$work/run.XXXXXX") && stage=$(realpath "$stage")
    cp "$bin/NuxoCursor.exe" "$bin/Trailhook.dll" assets/Category.ini "$stage"/
    cp -r assets/Cursor "$stage"/
    printf '[General]\r\nCurrentSelect=%s\r\nAutoStartup=0\r\n[Options]\r\nOneWindow=%s\r\n' "$category" "$mode" \
        >"$stage/Config.ini"
    local counts="$stage/costs.txt"
    xdotool mousemove 512 384
    NUXO_FRAME_COSTS="Z:${counts//\//\\}" wine "$stage/NuxoCursor.exe" >/dev/null 2>&1 &
    app_pid=$!
    sleep 4  # start-up, and the category applied
    local pid server
    pid=$(program_pid "$stage")
    server=$(server_pid)
    [ -n "$pid" ] && [ -n "$server" ] || {
        echo "n/a n/a n/a - - - - -"
        kill "$app_pid" 2>/dev/null
        app_pid=""
        return
    }
    # Warm up: the first particles and their images; at rest, then let them go.
    local warm=$rate
    [ "$rate" = 0 ] && warm=50
    circle "$warm" 3 >/dev/null
    if [ "$rate" = 0 ]; then sleep 4; else sleep 1; fi
    local p0 s0 p1 s1 c0 c1 achieved t0 t1
    c0=$(costs "$counts")
    t0=$(date +%s.%N)
    p0=$(ticks "$pid") s0=$(ticks "$server")
    if [ "$rate" = 0 ]; then sleep "$seconds"; achieved=0; else achieved=$(circle "$rate" "$seconds"); fi
    p1=$(ticks "$pid") s1=$(ticks "$server")
    t1=$(date +%s.%N)
    sleep 1.2  # the program writes its counts once a second
    c1=$(costs "$counts")
    kill "$pid" 2>/dev/null
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
    sleep 1
    awk -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v a="$t0" -v b="$t1" -v hz="$hz" -v r="$achieved" \
        -v c0="$c0" -v c1="$c1" 'BEGIN {
            t = b - a; printf "%.1f %.1f %s", 100 * p / (t * hz), 100 * s / (t * hz), r
            n0 = split(c0, x, " "); split(c1, y, " ")
            # The counts span one more second than the CPU figures, at most.
            for (i = 1; i <= 5; i++) printf " %s", (x[i] == "-" || y[i] == "-") ? "-" : sprintf("%.0f", (y[i] - x[i]) / (t + 1.2))
            printf "\n" }'
}

echo "CPU in % of one core over $seconds s; pointer circling one turn a second at the asked rate of moves"
echo "(rest: the spawning category with the pointer still); frame costs per second as the program counted them"
printf '%-22s %-5s %-4s %6s %8s %8s %8s %8s %8s %8s %7s %7s\n' run build mode asked achieved program server \
    surface position moves shows hides
declare -A sum_p sum_s
keys=()
for r in $(seq "$rounds"); do
    for run in $runs; do
        category=${category_of[$run]}
        run_rates=$rates
        [ "$run" = rest ] && run_rates=0
        for rate in $run_rates; do
            for mode in $modes; do
                for i in "${!builds[@]}"; do
                    read -r p s achieved c_surface c_position c_moves c_shows c_hides \
                        < <(measure "${builds[$i]}" "$category" "$rate" "$mode")
                    printf '%-22s %-5s %-4s %6s %8s %8s %8s %8s %8s %8s %7s %7s\n' "$run $category" "$i" "$mode" \
                        "$rate" "$achieved" "$p" "$s" "$c_surface" "$c_position" "$c_moves" "$c_shows" "$c_hides"
                    key="$run:$rate:$mode:$i"
                    [ "$r" = 1 ] && keys+=("$key")
                    sum_p[$key]=$(awk -v a="${sum_p[$key]:-0}" -v b="$p" 'BEGIN { print a + b }')
                    sum_s[$key]=$(awk -v a="${sum_s[$key]:-0}" -v b="$s" 'BEGIN { print a + b }')
                done
            done
        done
    done
done
if [ ${#builds[@]} -eq 2 ]; then
    first_mode=${modes%% *}
    echo "ratio to build 0 (${builds[0]}) in mode $first_mode, over $rounds round(s):"
    for key in "${keys[@]}"; do
        IFS=: read -r run rate mode i <<<"$key"
        [ "$i" = 1 ] || [ "$mode" != "$first_mode" ] || continue
        base="$run:$rate:$first_mode:0"
        awk -v k="build $i $run at $rate, mode $mode" -v p0="${sum_p[$base]}" -v p1="${sum_p[$key]}" \
            -v s0="${sum_s[$base]}" -v s1="${sum_s[$key]}" \
            'BEGIN { printf "  %-32s program %s  server %s\n", k, (p0 > 0 ? sprintf("%.2fx", p1 / p0) : "n/a"), (s0 > 0 ? sprintf("%.2fx", s1 / s0) : "n/a") }'
    done
fi
