#!/usr/bin/env bash
# The whole program's CPU under Wine on Xvfb: the release build runs with the
# effect pack while xdotool circles the pointer (50 moves a second) for a
# fixed time, and the CPU time taken by the program and by Wine's server is
# printed as a share of one core; then the same with the pointer at rest.
# Given two builds, each round runs both one after the other and the ratio
# of the second to the first is printed.
#
#   bash scripts/cpu-figure.sh [--seconds N] [--rounds R] [BIN_A [BIN_B]]
#   bash scripts/cpu-figure.sh --build REV DIR
#
# BIN_A, BIN_B: folders holding NuxoCursor.exe and Trailhook.dll (default
# build/win64/bin, which the win64 preset builds). The effect pack is this
# checkout's assets/. --build REV DIR builds the release program of git
# revision REV (for example HEAD~1) into DIR, to compare against.
# Categories: NUXO_CPU_CHAIN (default Comet_Tail) and NUXO_CPU_SPAWN
# (default Sparkle_Trail).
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

seconds=20 rounds=1
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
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
chain=${NUXO_CPU_CHAIN:-Comet_Tail}
spawn=${NUXO_CPU_SPAWN:-Sparkle_Trail}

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

circle() {  # seconds
    local end=$((SECONDS + $1)) k=0
    while [ $SECONDS -lt $end ]; do
        read -r x y < <(awk -v k=$k 'BEGIN { a = k * 6.2832 / 50; printf "%d %d\n", 512 + 200 * cos(a), 384 + 150 * sin(a) }')
        xdotool mousemove "$x" "$y"
        k=$((k + 1))
        sleep 0.02
    done
}

# One measured run: build folder, category, pointer (circle|rest). Prints
# "program% server%".
measure() {
    local bin=$1 category=$2 pointer=$3
    local stage
    stage=$(mktemp -d "$work/run.XXXXXX") && stage=$(realpath "$stage")
    cp "$bin/NuxoCursor.exe" "$bin/Trailhook.dll" assets/Category.ini "$stage"/
    cp -r assets/Cursor "$stage"/
    printf '[General]\r\nCurrentSelect=%s\r\nAutoStartup=0\r\n' "$category" >"$stage/Config.ini"
    xdotool mousemove 512 384
    wine "$stage/NuxoCursor.exe" >/dev/null 2>&1 &
    app_pid=$!
    sleep 4  # start-up, and the category applied
    local pid server
    pid=$(program_pid "$stage")
    server=$(server_pid)
    [ -n "$pid" ] && [ -n "$server" ] || { echo "n/a n/a"; kill "$app_pid" 2>/dev/null; app_pid=""; return; }
    [ "$pointer" = circle ] && { circle 2; sleep 1; }  # warm up: the first particles and their images
    local p0 s0 p1 s1
    p0=$(ticks "$pid") s0=$(ticks "$server")
    if [ "$pointer" = circle ]; then circle "$seconds"; else sleep "$seconds"; fi
    p1=$(ticks "$pid") s1=$(ticks "$server")
    kill "$pid" 2>/dev/null
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
    sleep 1
    awk -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v t="$seconds" -v hz="$hz" \
        'BEGIN { printf "%.1f %.1f\n", 100 * p / (t * hz), 100 * s / (t * hz) }'
}

echo "CPU in % of one core over $seconds s, pointer circling at 50 moves/s (rest: pointer still)"
printf '%-28s %-10s' "run" "build"
printf '%10s %10s\n' "program" "server"
declare -A sum_p sum_s
for r in $(seq "$rounds"); do
    for what in "chain:$chain:circle" "spawn:$spawn:circle" "spawn:$spawn:rest"; do
        IFS=: read -r label category pointer <<<"$what"
        for i in "${!builds[@]}"; do
            read -r p s < <(measure "${builds[$i]}" "$category" "$pointer")
            printf '%-28s %-10s%10s %10s\n' "$label $category $pointer" "$((i == 0 ? 0 : 1))" "$p" "$s"
            key="$label:$pointer:$i"
            sum_p[$key]=$(awk -v a="${sum_p[$key]:-0}" -v b="$p" 'BEGIN { print a + b }')
            sum_s[$key]=$(awk -v a="${sum_s[$key]:-0}" -v b="$s" 'BEGIN { print a + b }')
        done
    done
done
if [ ${#builds[@]} -eq 2 ]; then
    echo "ratio of build 1 (${builds[1]}) to build 0 (${builds[0]}), over $rounds round(s):"
    for k in chain:circle spawn:circle spawn:rest; do
        awk -v k="$k" -v p0="${sum_p[$k:0]}" -v p1="${sum_p[$k:1]}" -v s0="${sum_s[$k:0]}" -v s1="${sum_s[$k:1]}" \
            'BEGIN { printf "  %-14s program %s  server %s\n", k, (p0 > 0 ? sprintf("%.2fx", p1 / p0) : "n/a"), (s0 > 0 ? sprintf("%.2fx", s1 / s0) : "n/a") }'
    done
fi
