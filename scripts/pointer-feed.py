#!/usr/bin/env python3
"""Writes xdotool commands that circle the pointer at a steady rate.

    python3 scripts/pointer-feed.py RATE SECONDS | xdotool -

RATE moves a second for SECONDS seconds, each move written at its own
deadline (a late one is written at once, never skipped), one turn of the
circle a second whatever the rate, so that the pointer's speed stays the
same and only the number of positions it reports changes. At the end it
prints "moves N seconds S" to stderr: what it wrote and in what time.
"""
import math
import sys
import time


def main():
    rate, seconds = float(sys.argv[1]), float(sys.argv[2])
    count = int(rate * seconds)
    out = sys.stdout
    start = time.monotonic()
    for k in range(count):
        wait = start + k / rate - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        angle = 2 * math.pi * k / rate
        out.write("mousemove %d %d\n" % (512 + 200 * math.cos(angle), 384 + 150 * math.sin(angle)))
        out.flush()
    sys.stderr.write("moves %d seconds %.3f\n" % (count, time.monotonic() - start))


if __name__ == "__main__":
    main()
