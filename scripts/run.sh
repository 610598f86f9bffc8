#!/usr/bin/env bash
# Builds the release package and starts Nuxo Cursor with the effect pack under
# Wine. With a display, it runs there until you choose Exit from its tray menu
# (or press Ctrl+C here). Without one, it runs on a virtual display with the
# laser pointer, moves the pointer along a figure eight for about ten
# seconds, records the screen round the pointer's path, with the pointer
# drawn in, as out/nuxo-run.gif and prints where the GIF is.
#
# Building the package (scripts/package.sh) installs the Debian packages it
# needs first, when some are missing, and says which. Stops at the first
# step that fails.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
say() { echo "run: $*" >&2; }

say "building the release package (scripts/package.sh)"
bash scripts/package.sh >/dev/null || exit 1
program="$PWD/build/package/NuxoCursor/NuxoCursor.exe"
source scripts/wine-env.sh
trap wine_cleanup EXIT

if display_usable "${DISPLAY:-}"; then
    say "preparing Wine"
    wine_prefix_init || exit 1
    echo "Nuxo Cursor is running on $DISPLAY; its tray menu's Exit (or Ctrl+C) ends it."
    wine "$program"
    exit
fi

# The recording shows one category: the laser pointer, whose bright dot and
# trail read well without a compositor (translucent pixels show over black).
printf '[General]\r\nCurrentSelect=Laser_Pointer\r\n' >"$(dirname "$program")/Config.ini" || exit 1
unset DISPLAY
say "starting a virtual display and Wine (the first time about ten seconds)"
ensure_display || exit 1
wine_prefix_init || exit 1
wine "$program" >/dev/null 2>&1 &
# Wait for the program's hidden settings window to exist.
for _ in $(seq 100); do
    xdotool search --name '^Nuxo Cursor$' >/dev/null 2>&1 && break
    sleep 0.2
done
sleep 1

frames=$(mktemp -d) || exit 1
out=out/nuxo-run.gif
mkdir -p out
say "moving the pointer along a figure eight for ten seconds and recording"
python3 - "$frames" <<'PY' || exit 1
# One xdotool reads the moves from a pipe, a move every 10 ms; beside it a
# thread dumps the screen (xwd, quick) every 100 ms and notes where the
# pointer was, for the pointer is not in the dump.
import math, subprocess, sys, threading, time
frames = sys.argv[1]
mover = subprocess.Popen(["xdotool", "-"], stdin=subprocess.PIPE, text=True)
where = (512, 384)
done = threading.Event()
shots = []
def shoot():
    while not done.is_set():
        x, y = where
        name = f"f{len(shots):04d}"
        subprocess.run(["xwd", "-root", "-silent", "-out", f"{frames}/{name}.xwd"], check=False)
        shots.append(f"{name} {x} {y}\n")
        done.wait(0.1)
camera = threading.Thread(target=shoot)
start = time.monotonic()
camera.start()
n = 0
while time.monotonic() - start < 10.0:
    t = time.monotonic() - start
    where = (512 + int(300 * math.sin(t * 1.3)), 384 + int(160 * math.sin(t * 2.6)))
    mover.stdin.write("mousemove %d %d\n" % where)
    mover.stdin.flush()
    n += 1
    time.sleep(0.01)
done.set()
camera.join()
mover.stdin.close()
mover.wait()
with open(f"{frames}/places.txt", "w") as f:
    f.writelines(shots)
print(f"run:   {n} pointer moves ({n / 10.0:.0f} a second), {len(shots)} pictures", file=sys.stderr)
PY

say "making the GIF"
# The standard arrow, its tip at the pointer's place.
convert -size 13x21 xc:none -fill white -stroke black -strokewidth 1 \
    -draw "polygon 0.5,0.5 0.5,16.5 4.5,12.8 7.2,19.5 9.4,18.6 6.8,12 11.5,12" "$frames/arrow.png" || exit 1
# The part of the screen the path and the effects round it cover (not the
# taskbar, whose buttons say nothing here).
crop=760x420+132+174
while read -r f x y; do
    convert "$frames/$f.xwd" "$frames/arrow.png" -geometry "+$x+$y" -composite \
        -crop "$crop" +repage "$frames/$f.png" || exit 1
done <"$frames/places.txt"
# Ten seconds of pictures play in ten seconds.
delay=$((1000 / $(wc -l <"$frames/places.txt")))
convert -delay "$delay" -loop 0 "$frames"/f*.png -layers Optimize "$out" || exit 1
rm -rf "$frames"
echo "recorded $(realpath "$out")"
