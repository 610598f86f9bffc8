#!/usr/bin/env bash
# Builds the release package and starts Nuxo Cursor with the effect pack under
# Wine. With a display, it runs there until you choose Exit from its tray menu
# (or press Ctrl+C here). Without one, it runs on a virtual display, moves the
# pointer along a path for about ten seconds, records what the screen shows as
# an animated GIF and prints where the GIF is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/package.sh >/dev/null
program="$PWD/build/package/NuxoCursor/NuxoCursor.exe"
source scripts/wine-env.sh
trap wine_cleanup EXIT

if display_usable "${DISPLAY:-}"; then
  wine_prefix_init
  echo "Nuxo Cursor is running on $DISPLAY; its tray menu's Exit (or Ctrl+C) ends it."
  wine "$program"
  exit 0
fi

unset DISPLAY
ensure_display
wine_prefix_init
wine "$program" &
# Wait for the program's hidden settings window to exist.
for _ in $(seq 100); do
  xdotool search --name '^Nuxo Cursor$' >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 1

frames=$(mktemp -d)
out=out/nuxo-run.gif
mkdir -p out
python3 - "$frames" <<'PY'
# Moves the pointer along a figure eight for ten seconds, taking a picture of
# the screen every 100 ms.
import math, subprocess, sys, time
frames = sys.argv[1]
start = time.monotonic()
n = 0
while time.monotonic() - start < 10.0:
    t = time.monotonic() - start
    x = 512 + int(300 * math.sin(t * 1.3))
    y = 384 + int(160 * math.sin(t * 2.6))
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=False)
    if n % 2 == 0:
        subprocess.run(["import", "-window", "root", f"{frames}/f{n // 2:04d}.png"], check=False)
    n += 1
    time.sleep(0.05)
PY
convert -delay 10 -loop 0 "$frames"/f*.png -resize 640x480 -layers Optimize "$out"
rm -rf "$frames"
echo "recorded $(realpath "$out")"
