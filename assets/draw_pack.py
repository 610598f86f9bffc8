#!/usr/bin/env python3
"""Draw the images of the Nuxo Cursor effect pack.

Every picture is described by signed distance functions in normalised
coordinates (-1..1, y pointing up) and rendered with 4x4 supersampling per
pixel.  Soft glows are smooth, so they are evaluated once per pixel and put
under the supersampled, sharp part.  The PNG files (RGBA, 8 bit, straight
alpha) are written by hand with zlib, without time stamps, so every run gives
the same bytes.

Only the Python 3 standard library is used.

    python3 assets/draw_pack.py                  # writes assets/Cursor/*/*.png
    python3 assets/draw_pack.py --sheet out.png  # also writes a contact sheet
"""

import argparse
import math
import os
import struct
import sys
import zlib

SS = 4  # samples per pixel along each axis

TAU = 2.0 * math.pi


# --------------------------------------------------------------------------
# Small maths helpers
# --------------------------------------------------------------------------

def clamp01(x):
    return 0.0 if x < 0.0 else 1.0 if x > 1.0 else x


def smoothstep(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def mix(a, b, t):
    s = 1.0 - t
    return (a[0] * s + b[0] * t, a[1] * s + b[1] * t, a[2] * s + b[2] * t)


def hexc(h):
    h = h.lstrip('#')
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0)


WHITE = (1.0, 1.0, 1.0)


def ov(acc, c, a):
    """Put colour c with coverage a over the premultiplied value acc."""
    if a <= 0.0:
        return acc
    k = 1.0 - a
    return (c[0] * a + acc[0] * k, c[1] * a + acc[1] * k,
            c[2] * a + acc[2] * k, a + acc[3] * k)


EMPTY = (0.0, 0.0, 0.0, 0.0)


def rot(u, v, ca, sa):
    return (u * ca - v * sa, u * sa + v * ca)


def normalize3(x, y, z):
    n = math.sqrt(x * x + y * y + z * z)
    return (x / n, y / n, z / n)


# --------------------------------------------------------------------------
# Signed distance functions (negative inside)
# --------------------------------------------------------------------------

K1X, K1Y = 0.809016994375, -0.587785252292


def sd_star5(px, py, r, rf):
    """Five-pointed star, one point up; r outer radius, rf inner/outer."""
    px = abs(px)
    d = K1X * px + K1Y * py
    if d > 0.0:
        px -= 2.0 * d * K1X
        py -= 2.0 * d * K1Y
    d = -K1X * px + K1Y * py
    if d > 0.0:
        px += 2.0 * d * K1X
        py -= 2.0 * d * K1Y
    px = abs(px)
    py -= r
    bax = rf * -K1Y
    bay = rf * K1X - 1.0
    h = (px * bax + py * bay) / (bax * bax + bay * bay)
    h = 0.0 if h < 0.0 else r if h > r else h
    qx = px - bax * h
    qy = py - bay * h
    s = py * bax - px * bay
    return math.sqrt(qx * qx + qy * qy) * (1.0 if s > 0.0 else -1.0)


def sd_heart(px, py):
    """Heart with its tip at the origin, about 1.2 wide and 1.1 high."""
    px = abs(px)
    if py + px > 1.0:
        dx = px - 0.25
        dy = py - 0.75
        return math.sqrt(dx * dx + dy * dy) - 0.35355339
    dx = px
    dy = py - 1.0
    a = dx * dx + dy * dy
    m = 0.5 * max(px + py, 0.0)
    dx = px - m
    dy = py - m
    b = dx * dx + dy * dy
    s = 1.0 if px - py > 0.0 else -1.0
    return math.sqrt(min(a, b)) * s


def sd_segment(px, py, ax, ay, bx, by):
    pax = px - ax
    pay = py - ay
    bax = bx - ax
    bay = by - ay
    h = (pax * bax + pay * bay) / (bax * bax + bay * bay)
    h = 0.0 if h < 0.0 else 1.0 if h > 1.0 else h
    dx = pax - bax * h
    dy = pay - bay * h
    return math.sqrt(dx * dx + dy * dy)


def sd_vesica(px, py, r, d):
    """Vertical pointed oval: intersection of two circles of radius r whose
    centres are at (+-d, 0).  Height 2*sqrt(r*r-d*d), width 2*(r-d)."""
    px = abs(px)
    py = abs(py)
    b = math.sqrt(r * r - d * d)
    if (py - b) * d > px * b:
        return math.sqrt(px * px + (py - b) * (py - b))
    return math.sqrt((px + d) * (px + d) + py * py) - r


def sd_ellipse(px, py, a, b):
    """Approximate distance to an axis aligned ellipse (good near the edge)."""
    k0 = math.sqrt((px / a) ** 2 + (py / b) ** 2)
    if k0 < 1e-9:
        return -min(a, b)
    k1 = math.sqrt((px / (a * a)) ** 2 + (py / (b * b)) ** 2)
    return k0 * (k0 - 1.0) / k1


def sd_polygon_regular(px, py, r, n, phase=0.0):
    """Regular n-gon with circumradius r, a vertex at angle `phase` (radians,
    counter-clockwise from +x)."""
    an = math.pi / n
    a = math.atan2(py, px) - phase - an
    a = (a % (2.0 * an)) - an
    rr = math.sqrt(px * px + py * py)
    qx = rr * math.cos(a)
    qy = abs(rr * math.sin(a))
    # edge at distance r*cos(an), half length r*sin(an)
    ap = r * math.cos(an)
    hl = r * math.sin(an)
    dx = qx - ap
    if qy > hl:          # past the corner (then always outside)
        dy = qy - hl
        return math.sqrt(dx * dx + dy * dy)
    return dx


def grad(sdf, u, v, e):
    gx = sdf(u + e, v) - sdf(u - e, v)
    gy = sdf(u, v + e) - sdf(u, v - e)
    n = math.sqrt(gx * gx + gy * gy)
    if n < 1e-12:
        return (0.0, 0.0)
    return (gx / n, gy / n)


LIGHT = normalize3(-0.55, 0.65, 0.9)   # from the upper left, towards viewer
HALF = normalize3(LIGHT[0], LIGHT[1], LIGHT[2] + 1.0)


def pillow_normal(d, g, width):
    """Normal of a puffed-up shape: a rounded bevel of `width` inside the
    edge; d is the (negative) distance, g the outward unit gradient."""
    t = -d / width
    if t >= 1.0:
        return (0.0, 0.0, 1.0)
    if t < 0.02:
        t = 0.02
    s = 1.0 - t
    slope = s / math.sqrt(1.0 - s * s)
    if slope > 5.0:
        slope = 5.0
    return normalize3(g[0] * slope, g[1] * slope, 1.0)


# --------------------------------------------------------------------------
# Rendering and PNG output
# --------------------------------------------------------------------------

class Image:
    def __init__(self, w, h, data):
        self.w = w
        self.h = h
        self.data = data  # bytearray, RGBA straight alpha


def render(size, sharp, glow=None):
    """sharp(u, v) -> premultiplied (r, g, b, a) or None, sampled SSxSS times
    per pixel; glow(u, v) -> premultiplied tuple or None, sampled once at the
    pixel centre and put under the sharp part."""
    h = size / 2.0
    inv = 1.0 / h
    offs = [(i + 0.5) / SS for i in range(SS)]
    n = float(SS * SS)
    data = bytearray(size * size * 4)
    i = 0
    for y in range(size):
        vs = [(h - (y + o)) * inv for o in offs]
        vc = (h - (y + 0.5)) * inv
        for x in range(size):
            us = [((x + o) - h) * inv for o in offs]
            R = G = B = A = 0.0
            for v in vs:
                for u in us:
                    s = sharp(u, v)
                    if s is not None:
                        R += s[0]
                        G += s[1]
                        B += s[2]
                        A += s[3]
            R /= n
            G /= n
            B /= n
            A /= n
            if glow is not None and A < 0.999:
                g = glow((x + 0.5 - h) * inv, vc)
                if g is not None:
                    k = 1.0 - A
                    R += g[0] * k
                    G += g[1] * k
                    B += g[2] * k
                    A += g[3] * k
            a8 = int(A * 255.0 + 0.5)
            if a8 > 255:
                a8 = 255
            if a8 > 0:
                data[i] = min(255, int(R / A * 255.0 + 0.5))
                data[i + 1] = min(255, int(G / A * 255.0 + 0.5))
                data[i + 2] = min(255, int(B / A * 255.0 + 0.5))
                data[i + 3] = a8
            i += 4
    return Image(size, size, data)


def png_bytes(img):
    def chunk(tag, payload):
        c = struct.pack('>I', len(payload)) + tag + payload
        return c + struct.pack('>I', zlib.crc32(tag + payload) & 0xFFFFFFFF)

    stride = img.w * 4
    raw = bytearray()
    for y in range(img.h):
        row = img.data[y * stride:(y + 1) * stride]
        # filter 1 (Sub) for the image rows: small files, trivial to undo
        sub = bytearray(stride)
        for j in range(stride):
            sub[j] = (row[j] - (row[j - 4] if j >= 4 else 0)) & 0xFF
        raw.append(1)
        raw += sub
    ihdr = struct.pack('>IIBBBBB', img.w, img.h, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def write_png(path, img):
    data = png_bytes(img)
    old = None
    if os.path.exists(path):
        with open(path, 'rb') as f:
            old = f.read()
    if old != data:
        with open(path, 'wb') as f:
            f.write(data)


# --------------------------------------------------------------------------
# Shared pieces
# --------------------------------------------------------------------------

def edge_fade(u, v):
    """1 inside, 0 at the border of the image: glows never hit the edge."""
    r = max(abs(u), abs(v))
    return 1.0 - smoothstep(0.82, 0.99, r)


def make_glow(sdf, colour, strength, reach):
    """A soft halo around a shape, strongest at its edge."""
    def glow(u, v):
        d = sdf(u, v)
        if d >= reach:
            return None
        t = 1.0 - (d / reach if d > 0.0 else 0.0)
        a = strength * t * t * t * edge_fade(u, v)
        if a <= 0.0:
            return None
        return (colour[0] * a, colour[1] * a, colour[2] * a, a)
    return glow


# --------------------------------------------------------------------------
# Star: bevelled five-pointed stars
# --------------------------------------------------------------------------

def star(size, dark, mid, light, outline, glowc, tilt_deg=0.0, rf=0.46):
    px = 2.0 / size
    R = 0.76
    k = 0.05                    # corner rounding
    ow = 1.0 * px               # outline width
    ca = math.cos(math.radians(tilt_deg))
    sa = math.sin(math.radians(tilt_deg))

    # Facet shading of a star raised to a point at its centre.
    h = 0.42 * R
    ri = R * rf
    shades = []
    for f in range(10):
        # facet f lies between angle f*36 and (f+1)*36 (clockwise from up)
        a0 = math.radians(f * 36.0)
        a1 = math.radians((f + 1) * 36.0)
        r0 = R if f % 2 == 0 else ri
        r1 = ri if f % 2 == 0 else R
        p0 = (r0 * math.sin(a0), r0 * math.cos(a0), 0.0)
        p1 = (r1 * math.sin(a1), r1 * math.cos(a1), 0.0)
        c = (0.0, 0.0, h)
        e0 = (p0[0] - c[0], p0[1] - c[1], p0[2] - c[2])
        e1 = (p1[0] - c[0], p1[1] - c[1], p1[2] - c[2])
        n = (e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2],
             e0[0] * e1[1] - e0[1] * e1[0])
        if n[2] < 0:
            n = (-n[0], -n[1], -n[2])
        n = normalize3(*n)
        # light from the upper left, rotated with the tilt so the lighting
        # stays fixed on screen
        lx, ly = rot(LIGHT[0], LIGHT[1], ca, -sa)
        dif = max(0.0, n[0] * lx + n[1] * ly + n[2] * LIGHT[2])
        shades.append(dif)
    lo = min(shades)
    hi = max(shades)
    shades = [(s - lo) / (hi - lo) for s in shades]
    cols = []
    for s in shades:
        if s < 0.5:
            cols.append(mix(dark, mid, s * 2.0))
        else:
            cols.append(mix(mid, light, s * 2.0 - 1.0))

    def sdf(u, v):
        x, y = rot(u, v, ca, sa)
        return sd_star5(x, y, R - k, rf) - k

    def sharp(u, v):
        x, y = rot(u, v, ca, sa)
        d = sd_star5(x, y, R - k, rf) - k
        if d > ow:
            return None
        acc = ov(EMPTY, outline[:3], outline[3])
        if d > 0.0:
            return acc
        a = math.atan2(x, y) % TAU
        f = int(a / math.radians(36.0)) % 10
        c = cols[f]
        # a slight brightening towards the centre
        rr = math.sqrt(x * x + y * y)
        c = mix(c, light, 0.25 * (1.0 - smoothstep(0.0, 0.35, rr)))
        # a thin inner rim
        if d > -0.9 * px:
            c = mix(c, dark, 0.35)
        return ov(acc, c, 1.0)

    return render(size, sharp, make_glow(sdf, glowc, 0.6, 0.24))


# --------------------------------------------------------------------------
# Heart: puffy, glossy hearts
# --------------------------------------------------------------------------

def heart(size, base, shadow, outline, glowc, tilt_deg=0.0):
    px = 2.0 / size
    s = 1.30                      # scale of the unit heart
    oy = 0.70                     # shift so the heart is centred
    ow = 1.0 * px
    ca = math.cos(math.radians(tilt_deg))
    sa = math.sin(math.radians(tilt_deg))

    def sdf(u, v):
        x, y = rot(u, v, ca, sa)
        return sd_heart(x / s, (y + oy) / s) * s

    def sharp(u, v):
        d = sdf(u, v)
        if d > ow:
            return None
        acc = ov(EMPTY, outline[:3], outline[3])
        if d > 0.0:
            return acc
        g = grad(sdf, u, v, 0.5 * px)
        n = pillow_normal(d, g, 0.42)
        dif = max(0.0, n[0] * LIGHT[0] + n[1] * LIGHT[1] + n[2] * LIGHT[2])
        shine = max(0.0, n[0] * HALF[0] + n[1] * HALF[1] + n[2] * HALF[2]) ** 40
        c = mix(shadow, base, smoothstep(0.25, 0.95, dif))
        c = mix(c, WHITE, clamp01(shine * 0.5))
        # a soft gloss on the left lobe
        x, y = rot(u, v, ca, sa)
        gx, gy = rot(x + 0.33, y - 0.28, math.cos(0.7), math.sin(0.7))
        gl = sd_ellipse(gx, gy, 0.17, 0.09)
        c = mix(c, WHITE, 0.75 * (1.0 - smoothstep(-0.05, 0.04, gl)))
        return ov(acc, c, 1.0)

    return render(size, sharp, make_glow(sdf, glowc, 0.5, 0.2))


# --------------------------------------------------------------------------
# Sparkle: four-pointed glints
# --------------------------------------------------------------------------

def sparkle(size, tint, deep, diagonal=0.0, tilt_deg=0.0, arm=0.95, thin=0.5, squash=1.0):
    ca = math.cos(math.radians(tilt_deg))
    sa = math.sin(math.radians(tilt_deg))
    c45 = math.sqrt(0.5)

    def field(x, y, r, p):
        # concave four-point star: |x|^p + |y|^p = r^p
        t = (abs(x) ** p + abs(y) ** p) ** (1.0 / p) / r
        return 1.0 - t

    def sharp(u, v):
        x, y = rot(u, v, ca, sa)
        f = field(x * squash, y, arm, thin)
        if diagonal > 0.0:
            xd, yd = rot(x, y, c45, c45)
            f = max(f, field(xd, yd, arm * diagonal, thin + 0.1))
        rr = math.sqrt(x * x + y * y)
        core = math.exp(-(rr / 0.13) ** 2)
        i = max(f, 0.0)
        # the star itself, solid near the middle, with a thin deeper rim
        a = smoothstep(0.0, 0.07, i)
        if a <= 0.0 and core < 0.004:
            return None
        c = mix(deep, tint, smoothstep(0.08, 0.45, i))
        c = mix(c, WHITE, smoothstep(0.45, 0.9, i))
        acc = ov(EMPTY, c, a)
        acc = ov(acc, WHITE, core)
        return acc

    def glow(u, v):
        rr = math.sqrt(u * u + v * v)
        a = 0.35 * math.exp(-(rr / 0.36) ** 2) * edge_fade(u, v)
        if a < 0.002:
            return None
        return (tint[0] * a, tint[1] * a, tint[2] * a, a)

    return render(size, sharp, glow)


# --------------------------------------------------------------------------
# Snow: six-fold snowflakes made of thin strokes
# --------------------------------------------------------------------------

def snowflake(size, segs, beads, hub, outline, core, tip, stroke_px=1.25, tilt_deg=0.0):
    """segs: segments (x0, y0, x1, y1) in the 0..30 degree wedge around the
    +x arm; beads: circles (x, y, r); hub: radius of a hollow hexagon or 0."""
    px = 2.0 / size
    hw = 0.5 * stroke_px * px
    ow = 0.65 * px
    sector = math.pi / 3.0
    tilt = math.radians(tilt_deg)
    # shrink the design so that the strokes keep a pixel away from the border
    extent = max([math.hypot(x, y) for (x0, y0, x1, y1) in segs for (x, y) in ((x0, y0), (x1, y1))] +
                 [math.hypot(x, y) + r - hw for (x, y, r) in beads])
    k = min(1.0, (1.0 - 1.0 * px - hw - ow) / extent)
    segs = [tuple(c * k for c in sg) for sg in segs]
    beads = [tuple(c * k for c in bd) for bd in beads]
    hub *= k

    def fold(u, v):
        r = math.sqrt(u * u + v * v)
        a = (math.atan2(v, u) - tilt) % sector
        if a > sector * 0.5:
            a = sector - a
        return r * math.cos(a), r * math.sin(a), r

    def sdf(u, v):
        x, y, r = fold(u, v)
        d = 9.0
        for (x0, y0, x1, y1) in segs:
            e = sd_segment(x, y, x0, y0, x1, y1)
            if e < d:
                d = e
        d -= hw
        for (bx, by, br) in beads:
            e = math.sqrt((x - bx) ** 2 + (y - by) ** 2) - br
            if e < d:
                d = e
        if hub > 0.0:
            e = abs(sd_polygon_regular(u, v, hub, 6, tilt)) - hw
            if e < d:
                d = e
        return d

    def sharp(u, v):
        d = sdf(u, v)
        if d > ow:
            return None
        acc = ov(EMPTY, outline[:3], outline[3])
        if d > 0.0:
            return acc
        r = math.sqrt(u * u + v * v)
        c = mix(core, tip, smoothstep(0.15, 0.9, r))
        return ov(acc, c, 1.0)

    return render(size, sharp, make_glow(sdf, tip, 0.22, 0.10))


def flake_designs():
    s60 = math.sin(math.radians(60.0))
    c60 = 0.5

    def branch(b, length):
        return (b, 0.0, b + c60 * length, s60 * length)

    classic = ([(0.0, 0.0, 0.86, 0.0), branch(0.42, 0.30), branch(0.66, 0.18)],
               [], 0.0)
    star = ([(0.0, 0.0, 0.86, 0.0), branch(0.56, 0.26)], [], 0.30)
    plate = ([(0.0, 0.0, 0.84, 0.0), branch(0.58, 0.22)], [], 0.36)
    simple = ([(0.0, 0.0, 0.86, 0.0), branch(0.60, 0.24)], [], 0.0)
    beaded = ([(0.0, 0.0, 0.70, 0.0)], [(0.76, 0.0, 0.11)], 0.0)
    return classic, star, plate, simple, beaded


# --------------------------------------------------------------------------
# Bubble: soap bubbles
# --------------------------------------------------------------------------

def bubble(size, hue0=0.0, tint=(0.75, 0.92, 1.0)):
    px = 2.0 / size
    R = min(0.86, 1.0 - 1.8 * px)
    rim = 1.6 * px
    edge = (0.16, 0.32, 0.42)

    def sharp(u, v):
        r = math.sqrt(u * u + v * v)
        d = r - R
        if d > 0.8 * px:
            return None
        acc = ov(EMPTY, edge, 0.45)          # hairline for light desktops
        if d > 0.0:
            return acc
        ang = math.atan2(v, u)
        h = hue0 + ang / TAU + 0.5 * r
        irid = (0.5 + 0.5 * math.cos(TAU * h),
                0.5 + 0.5 * math.cos(TAU * (h - 1.0 / 3.0)),
                0.5 + 0.5 * math.cos(TAU * (h - 2.0 / 3.0)))
        irid = mix(irid, WHITE, 0.45)
        # film: almost clear inside, denser towards the rim
        t = r / R
        acc = ov(EMPTY, tint, 0.06)
        acc = ov(acc, irid, 0.55 * smoothstep(0.55, 1.0, t) ** 2)
        # the rim
        rim_a = smoothstep(-rim - px, -px * 0.2, d)
        acc = ov(acc, mix(irid, WHITE, 0.35), 0.85 * rim_a)
        # window highlight at the upper left: a curved streak
        hx, hy = u + 0.30, v - 0.30
        hl = sd_ellipse(*rot(hx, hy, math.cos(0.8), math.sin(0.8)), 0.30, 0.13)
        acc = ov(acc, WHITE, 0.9 * (1.0 - smoothstep(-0.06, 0.03, hl)))
        # small second highlight at the lower right
        sx, sy = u - 0.42, v + 0.40
        sd = math.sqrt(sx * sx + sy * sy) - 0.08
        acc = ov(acc, WHITE, 0.6 * (1.0 - smoothstep(-0.04, 0.03, sd)))
        # the hairline stays visible under the film
        return ov(acc, edge, 0.5 * smoothstep(-0.9 * px, 0.0, d))

    return render(size, sharp)


# --------------------------------------------------------------------------
# Leaf: maple leaves and oval leaves
# --------------------------------------------------------------------------

def maple_sdf():
    # lobes: (angle from up, clockwise; length; width factor)
    lobes = [(0.0, 0.86, 0.42), (58.0, 0.80, 0.42), (-58.0, 0.80, 0.42),
             (118.0, 0.50, 0.45), (-118.0, 0.50, 0.45)]
    parts = []
    for ang, length, wf in lobes:
        a = math.radians(ang)
        half = length * 0.5
        cx = math.sin(a) * half
        cy = math.cos(a) * half
        # vesica of height `length`, width wf*length
        w2 = wf * length * 0.5
        hh = half
        # from half width w and half height b: r = (w^2 + b^2) / (2w), d = r - w
        r = (w2 * w2 + hh * hh) / (2.0 * w2)
        parts.append((cx, cy, math.cos(a), math.sin(a), r, r - w2))
        # two small teeth on each of the three big lobes
        if length > 0.7:
            for side in (-1.0, 1.0):
                ta = a + side * math.radians(42.0)
                tl = 0.30
                bx = math.sin(a) * length * 0.48
                by = math.cos(a) * length * 0.48
                tcx = bx + math.sin(ta) * tl * 0.5
                tcy = by + math.cos(ta) * tl * 0.5
                tw = 0.5 * 0.45 * tl
                th = tl * 0.5
                tr = (tw * tw + th * th) / (2.0 * tw)
                parts.append((tcx, tcy, math.cos(ta), math.sin(ta), tr, tr - tw))

    def sdf(x, y):
        d = math.sqrt(x * x + y * y) - 0.22
        for (cx, cy, c, s, r, dd) in parts:
            # rotate into the lobe frame (lobe axis = local y)
            lx = x - cx
            ly = y - cy
            qx = lx * c - ly * s
            qy = lx * s + ly * c
            e = sd_vesica(qx, qy, r, dd)
            if e < d:
                d = e
        return d

    veins = [(math.sin(math.radians(a)) * l * 0.92, math.cos(math.radians(a)) * l * 0.92)
             for a, l, _ in lobes]
    return sdf, veins


def maple(size, tipc, midc, basec, veinc, outline, tilt_deg=-12.0):
    px = 2.0 / size
    ow = 1.0 * px
    sc = 0.90
    oy = 0.08
    ca = math.cos(math.radians(tilt_deg))
    sa = math.sin(math.radians(tilt_deg))
    shape, veins = maple_sdf()
    stem = (0.0, -0.02, 0.05, -0.74)

    def sdf(u, v):
        x, y = rot(u, v, ca, sa)
        x /= sc
        y = (y - oy) / sc
        d = shape(x, y) * sc
        e = sd_segment(x, y, *stem) * sc - 0.6 * px
        return min(d, e)

    def sharp(u, v):
        x, y = rot(u, v, ca, sa)
        x /= sc
        y = (y - oy) / sc
        d = shape(x, y) * sc
        e = sd_segment(x, y, *stem) * sc - 0.6 * px
        dd = min(d, e)
        if dd > ow:
            return None
        acc = ov(EMPTY, outline[:3], outline[3])
        if dd > 0.0:
            return acc
        if e < d:
            return ov(acc, mix(basec, outline[:3], 0.3), 1.0)
        rr = math.sqrt(x * x + y * y)
        c = mix(basec, midc, smoothstep(0.0, 0.45, rr))
        c = mix(c, tipc, smoothstep(0.45, 0.85, rr))
        # veins
        vd = 9.0
        for (vx, vy) in veins:
            q = sd_segment(x, y, 0.0, 0.0, vx, vy)
            if q < vd:
                vd = q
        va = (1.0 - smoothstep(0.25 * px, 0.9 * px, vd * sc)) * (0.75 - 0.5 * smoothstep(0.2, 0.8, rr))
        c = mix(c, veinc, va)
        # soft light from the upper left
        c = mix(c, WHITE, 0.12 * clamp01(0.5 - 0.5 * (u - v)))
        return ov(acc, c, 1.0)

    return render(size, sharp, make_glow(sdf, midc, 0.25, 0.12))


def oval_leaf(size, tipc, basec, veinc, outline, tilt_deg=35.0):
    px = 2.0 / size
    ow = 1.0 * px
    ca = math.cos(math.radians(tilt_deg))
    sa = math.sin(math.radians(tilt_deg))
    L = 0.70     # half length of the blade
    W = 0.36     # half width
    r = (W * W + L * L) / (2.0 * W)
    dd = r - W
    cy = 0.12    # blade centre, the stem comes out below

    def parts(u, v):
        x, y = rot(u, v, ca, sa)
        blade = sd_vesica(x, y - cy, r, dd)
        stem = sd_segment(x, y, 0.0, cy - L + 0.05, 0.04, -0.90) - 0.8 * px
        return x, y, blade, stem

    def sdf(u, v):
        _, _, b, s = parts(u, v)
        return min(b, s)

    def sharp(u, v):
        x, y, b, s = parts(u, v)
        d = min(b, s)
        if d > ow:
            return None
        acc = ov(EMPTY, outline[:3], outline[3])
        if d > 0.0:
            return acc
        if s < b:
            return ov(acc, mix(basec, outline[:3], 0.3), 1.0)
        t = clamp01((y - cy + L) / (2.0 * L))
        c = mix(basec, tipc, smoothstep(0.1, 0.9, t))
        # midrib and side veins
        vd = abs(x) if abs(y - cy) < L * 0.92 else 9.0
        yy = y - cy
        for k in range(-2, 3):
            y0 = k * 0.22
            # side vein leaving the midrib at y0, running up and out
            for side in (-1.0, 1.0):
                q = sd_segment(x, yy, 0.0, y0, side * W * 0.72, y0 + 0.22)
                if q < vd:
                    vd = q
        inside = 1.0 - smoothstep(-3.0 * px, -1.0 * px, b)
        va = (1.0 - smoothstep(0.3 * px, 0.9 * px, vd)) * 0.6 * inside
        c = mix(c, veinc, va)
        c = mix(c, WHITE, 0.12 * clamp01(0.5 - 0.5 * (u - v)))
        return ov(acc, c, 1.0)

    return render(size, sharp, make_glow(sdf, tipc, 0.22, 0.12))


# --------------------------------------------------------------------------
# Dot: soft glowing dots for chains
# --------------------------------------------------------------------------

def dot(size, colour, deep, R=0.42, strength=1.0, glow_k=0.65):
    """A round dot, white in the middle, `colour` further out and `deep` at
    its rim, of radius R, in a glow of its colour; `strength` scales its
    coverage (the laser's fainter trail dots)."""
    px = 2.0 / size

    def sharp(u, v):
        r = math.sqrt(u * u + v * v)
        d = r - R
        if d > px:
            return None
        a = strength * (1.0 - smoothstep(-0.6 * px, 0.6 * px, d))
        t = r / R
        c = mix(WHITE, colour, smoothstep(0.0, 0.75, t))
        c = mix(c, deep, smoothstep(0.7, 1.0, t))
        return ov(EMPTY, c, a)

    def glow(u, v):
        r = math.sqrt(u * u + v * v)
        t = (r - R) / (1.0 - R)
        if t >= 1.0:
            return None
        t = clamp01(t)
        a = glow_k * strength * (1.0 - t) ** 2.2 * edge_fade(u, v)
        return (colour[0] * a, colour[1] * a, colour[2] * a, a)

    return render(size, sharp, glow)


# --------------------------------------------------------------------------
# Ring: glossy orbs, faceted gems and a pearl
# --------------------------------------------------------------------------

def orb(size, base, shadow, glowc, R=0.66, shine_pow=30.0, shine_k=1.0, outline=None):
    px = 2.0 / size
    ow = 0.9 * px
    if outline is None:
        outline = shadow + (0.55,)

    def sdf(u, v):
        return math.sqrt(u * u + v * v) - R

    def sharp(u, v):
        r = math.sqrt(u * u + v * v)
        d = r - R
        if d > ow:
            return None
        acc = ov(EMPTY, outline[:3], outline[3])
        if d > 0.0:
            return acc
        x = u / R
        y = v / R
        z = math.sqrt(max(0.0, 1.0 - x * x - y * y))
        dif = max(0.0, x * LIGHT[0] + y * LIGHT[1] + z * LIGHT[2])
        shine = max(0.0, x * HALF[0] + y * HALF[1] + z * HALF[2]) ** shine_pow
        c = mix(shadow, base, smoothstep(0.05, 0.9, dif))
        # light bouncing back in at the lower right
        back = max(0.0, -x * LIGHT[0] - y * LIGHT[1]) * (1.0 - z)
        c = mix(c, mix(base, WHITE, 0.3), 0.45 * back)
        c = mix(c, WHITE, clamp01(shine * shine_k))
        return ov(acc, c, 1.0)

    return render(size, sharp, make_glow(sdf, glowc, 0.6, 0.30))


def gem(size, base, dark, light, glowc, R=0.70):
    """A round cut stone seen from above: table, star facets, girdle."""
    px = 2.0 / size
    ow = 0.9 * px
    n = 8
    phase = math.pi / 8.0
    table = 0.48 * R
    lx, ly = LIGHT[0], LIGHT[1]
    outline = dark + (0.75,)

    def sdf(u, v):
        return sd_polygon_regular(u, v, R, n, phase)

    def sharp(u, v):
        d = sd_polygon_regular(u, v, R, n, phase)
        if d > ow:
            return None
        acc = ov(EMPTY, outline[:3], outline[3])
        if d > 0.0:
            return acc
        dt = sd_polygon_regular(u, v, table, n, phase + math.pi / 8.0)
        if dt < 0.0:
            # the table: flat, a diagonal sheen
            s = clamp01(0.5 + 0.9 * (-u * 0.6 + v * 0.8) / table)
            c = mix(base, light, 0.35 + 0.5 * s)
            if dt > -0.9 * px:
                c = mix(c, WHITE, 0.55)
            return ov(acc, c, 1.0)
        # crown facets: 16 around, alternately tilted
        a = math.atan2(v, u)
        k = int(math.floor((a - phase) / (math.pi / n))) % (2 * n)
        mid = phase + (k + 0.5) * math.pi / n
        tilt = 0.8 if k % 2 == 0 else 0.45
        nx, ny = math.cos(mid) * tilt, math.sin(mid) * tilt
        nn = normalize3(nx, ny, 1.0)
        dif = nn[0] * lx + nn[1] * ly + nn[2] * LIGHT[2]
        s = clamp01((dif - 0.35) / 0.6)
        c = mix(dark, base, smoothstep(0.0, 0.6, s))
        c = mix(c, light, smoothstep(0.6, 1.0, s))
        return ov(acc, c, 1.0)

    return render(size, sharp, make_glow(sdf, glowc, 0.6, 0.28))


# --------------------------------------------------------------------------
# Flower: five-petal flowers
# --------------------------------------------------------------------------

def flower(size, petal_in, petal_out, edge, centre, centre_dark, tilt_deg=0.0,
           petal_len=0.50, petal_w=0.30, notch=True):
    px = 2.0 / size
    ow = 1.0 * px
    sector = TAU / 5.0
    tilt = math.radians(90.0 + tilt_deg)
    # petal centre distance and flower centre radius, shrunk so the petals
    # keep a pixel away from the border
    k = min(1.0, (1.0 - 1.0 * px - ow) / (0.44 + petal_len * 0.86))
    pc = 0.44 * k
    cr = 0.22 * k
    petal_len *= k
    petal_w *= k

    def petal(x, y):
        d = sd_ellipse(x - pc, y, petal_len * 0.86, petal_w)
        if notch:
            # a small heart-shaped notch at the tip
            e = math.sqrt((x - (pc + petal_len * 0.86 + 0.03 * k)) ** 2 + y * y) - 0.10 * k
            d = max(d, -e)
        return d

    def petals(u, v):
        r = math.sqrt(u * u + v * v)
        a = math.atan2(v, u) - tilt
        b = (a + sector * 0.5) % sector - sector * 0.5
        d = petal(r * math.cos(b), r * math.sin(b))
        b2 = b - sector if b > 0 else b + sector
        d2 = petal(r * math.cos(b2), r * math.sin(b2))
        return min(d, d2), d, d2, r, b

    def sdf(u, v):
        d = petals(u, v)[0]
        return min(d, math.sqrt(u * u + v * v) - cr)

    def sharp(u, v):
        dp, d1, d2, r, b = petals(u, v)
        dc = r - cr
        d = min(dp, dc)
        if d > ow:
            return None
        acc = ov(EMPTY, edge[:3], edge[3])
        if d > 0.0:
            return acc
        if dc < 0.0:
            # centre: raised disc with darker dots
            c = mix(centre, centre_dark, smoothstep(0.3 * cr, cr, r))
            c = mix(c, WHITE, 0.35 * clamp01((-u + v) / cr * 0.5) * (1.0 - smoothstep(0.0, cr, r)))
            if dc > -0.8 * px:
                c = mix(c, centre_dark, 0.6)
            return ov(acc, c, 1.0)
        # petals: pale in the middle, stronger outside, darker edge where two
        # petals overlap
        c = mix(petal_in, petal_out, smoothstep(0.2, 0.85, r))
        # a faint central line on each petal
        line = abs(r * math.sin(b))
        c = mix(c, petal_out, 0.35 * (1.0 - smoothstep(0.2 * px, 1.0 * px, line)) * smoothstep(0.2, 0.35, r) * (1.0 - smoothstep(0.55, 0.8, r)))
        # where two petals meet
        gap = r * math.sin(sector * 0.5 - abs(b))
        c = mix(c, edge[:3], 0.55 * (1.0 - smoothstep(0.3 * px, 0.9 * px, gap)))
        c = mix(c, WHITE, 0.10 * clamp01(0.5 - 0.5 * (u - v)))
        return ov(acc, c, 1.0)

    return render(size, sharp, make_glow(sdf, petal_out, 0.25, 0.14))


# --------------------------------------------------------------------------
# Highlight: a disc for presenting (the laser's dots are dot()s)
# --------------------------------------------------------------------------

def highlight(size, colour, fill=0.34, rim=0.50, R=0.84, soft=0.10):
    """A soft translucent disc to sit under the pointer: a light fill that
    grows a little stronger towards the rim, and a soft edge that reaches
    nothing before the image's border.  An odd size puts the disc's centre
    in a pixel's middle, where the pointer's hot spot is."""

    def sharp(u, v):
        r = math.sqrt(u * u + v * v)
        if r > R + soft:
            return None
        a = fill + (rim - fill) * smoothstep(0.35 * R, R - soft, r)
        a *= 1.0 - smoothstep(R - soft, R + soft, r)
        return ov(EMPTY, colour, a)

    return render(size, sharp)


# --------------------------------------------------------------------------
# The pack
# --------------------------------------------------------------------------

def pack():
    """(folder, [(name, builder)]) in a fixed order."""
    H = hexc
    classic, star6, plate, simple, beaded = flake_designs()
    snow_edge = H('2f5f8c') + (0.72,)
    return [
        ('Star', [
            ('star_gold', lambda: star(32, H('c77a00'), H('ffc21a'), H('fff3a6'),
                                       H('7a4a00') + (0.8,), H('ffd84a'))),
            ('star_white', lambda: star(28, H('9aa6b8'), H('e8eef6'), WHITE,
                                        H('4f5d72') + (0.7,), H('dfe9ff'), tilt_deg=8.0)),
            ('star_pink', lambda: star(28, H('d0407f'), H('ff8fc0'), H('ffe0ef'),
                                       H('7a1f48') + (0.75,), H('ff9ccc'), tilt_deg=-10.0)),
            ('star_blue', lambda: star(24, H('3d86c8'), H('8cc8ff'), H('e6f4ff'),
                                       H('1f4a78') + (0.75,), H('9fd2ff'), tilt_deg=14.0)),
            ('star_gold_small', lambda: star(24, H('c77a00'), H('ffc21a'), H('fff3a6'),
                                             H('7a4a00') + (0.8,), H('ffd84a'), tilt_deg=-6.0)),
        ]),
        ('Heart', [
            ('heart_red', lambda: heart(32, H('f02a3c'), H('8a0a1c'), H('5a0612') + (0.75,),
                                        H('ff5a6a'))),
            ('heart_pink', lambda: heart(28, H('ff7eb6'), H('c23a78'), H('7a1f48') + (0.7,),
                                         H('ffa6cf'), tilt_deg=-10.0)),
            ('heart_purple', lambda: heart(26, H('a25ae8'), H('55208f'), H('2f1052') + (0.75,),
                                           H('c08cff'), tilt_deg=9.0)),
            ('heart_rose', lambda: heart(22, H('ff5a7a'), H('b0203e'), H('5a0a1e') + (0.75,),
                                         H('ff8aa0'), tilt_deg=-5.0)),
            ('heart_red_small', lambda: heart(20, H('f02a3c'), H('8a0a1c'), H('5a0612') + (0.75,),
                                              H('ff5a6a'), tilt_deg=6.0)),
        ]),
        ('Sparkle', [
            ('sparkle_white', lambda: sparkle(23, H('e4ecff'), H('6f86c0'), squash=1.45)),
            ('sparkle_gold', lambda: sparkle(23, H('fff0b0'), H('d29a1e'))),
            ('sparkle_pink', lambda: sparkle(19, H('ffd6ec'), H('d9559a'))),
            ('sparkle_cyan', lambda: sparkle(21, H('d2f6ff'), H('2f96c0'), squash=1.4)),
            ('sparkle_violet', lambda: sparkle(17, H('eadcff'), H('8a5ad2'))),
        ]),
        ('Snow', [
            # odd sizes put the upright arm on a pixel column: crisp strokes
            ('flake_classic', lambda: snowflake(31, *classic, snow_edge, WHITE, H('b4dcff'), tilt_deg=90.0)),
            ('flake_star', lambda: snowflake(27, *star6, snow_edge, WHITE, H('a8d6ff'), tilt_deg=90.0)),
            ('flake_plate', lambda: snowflake(24, *plate, snow_edge, WHITE, H('bce2ff'), tilt_deg=12.0)),
            ('flake_simple', lambda: snowflake(21, *simple, snow_edge, WHITE, H('b0dcff'), stroke_px=1.2,
                                               tilt_deg=90.0)),
            ('flake_tiny', lambda: snowflake(17, *beaded, snow_edge, WHITE, H('bce2ff'), stroke_px=1.15,
                                             tilt_deg=90.0)),
        ]),
        ('Bubble', [
            ('bubble_large', lambda: bubble(40, hue0=0.05)),
            ('bubble_medium', lambda: bubble(32, hue0=0.40)),
            ('bubble_small', lambda: bubble(26, hue0=0.70)),
            ('bubble_tiny', lambda: bubble(20, hue0=0.20)),
        ]),
        ('Leaf', [
            ('maple_red', lambda: maple(32, H('d8202a'), H('e8452a'), H('f08a2a'), H('8a1414'),
                                        H('5a0c0c') + (0.75,))),
            ('maple_orange', lambda: maple(28, H('f07a12'), H('f89a22'), H('ffc640'), H('a24a08'),
                                           H('6a2e06') + (0.75,), tilt_deg=18.0)),
            ('maple_yellow', lambda: maple(24, H('f2c21a'), H('ffd84a'), H('fff07a'), H('b08a10'),
                                           H('6a5008') + (0.75,), tilt_deg=-30.0)),
            ('leaf_yellow', lambda: oval_leaf(26, H('ffd23a'), H('e8a818'), H('a2700a'),
                                              H('6a4a06') + (0.75,))),
            ('leaf_brown', lambda: oval_leaf(28, H('b86a2a'), H('8a4a1c'), H('5a2e10'),
                                             H('3a1e08') + (0.8,), tilt_deg=-40.0)),
        ]),
        ('Dot', [
            ('dot_white', lambda: dot(16, H('e8f0ff'), H('9cb0d4'))),
            ('dot_cyan', lambda: dot(16, H('4fe0ff'), H('1c8cc0'))),
            ('dot_pink', lambda: dot(16, H('ff6ec8'), H('c02a86'))),
            ('dot_gold', lambda: dot(20, H('ffd040'), H('d08a10'))),
            ('dot_green', lambda: dot(12, H('6cff8a'), H('20a84a'))),
            ('dot_violet', lambda: dot(24, H('b48cff'), H('6a3ad0'))),
        ]),
        ('Ring', [
            ('orb_blue', lambda: orb(20, H('4aa8ff'), H('0c3a8a'), H('6ab8ff'))),
            ('orb_magenta', lambda: orb(20, H('ff5ad2'), H('7a0a6a'), H('ff8ae0'))),
            ('gem_ruby', lambda: gem(24, H('e8203a'), H('600818'), H('ffb0bc'), H('ff5a70'))),
            ('gem_emerald', lambda: gem(22, H('20c060'), H('064a24'), H('b0ffd0'), H('50e890'))),
            ('gem_diamond', lambda: gem(24, H('cfe6ff'), H('5a7aa8'), WHITE, H('d6ecff'))),
            ('pearl', lambda: orb(16, H('fbf4ec'), H('b8a898'), H('fff4e6'), R=0.60,
                                  shine_pow=12.0, shine_k=0.6)),
        ]),
        ('Flower', [
            ('flower_pink', lambda: flower(32, H('ffe2ef'), H('ff78b0'), H('b83a72') + (0.7,),
                                           H('ffe25a'), H('e0901a'))),
            ('flower_white', lambda: flower(28, WHITE, H('eef2f8'), H('8a96a8') + (0.75,),
                                            H('ffd23a'), H('d88a10'), tilt_deg=12.0)),
            ('flower_blue', lambda: flower(24, H('d6ecff'), H('5aa0ff'), H('24508a') + (0.7,),
                                           H('fff07a'), H('e8b020'), tilt_deg=-8.0, notch=False)),
            ('flower_violet', lambda: flower(28, H('f0e0ff'), H('a86ae8'), H('5a2a8a') + (0.7,),
                                             H('ffe25a'), H('e0901a'), tilt_deg=20.0)),
            ('flower_yellow', lambda: flower(26, H('fff6b0'), H('ffc81e'), H('a8780a') + (0.7,),
                                             H('a0561c'), H('5a2e0a'), tilt_deg=-18.0, notch=False)),
        ]),
        ('Highlight', [
            ('highlight_yellow', lambda: highlight(71, H('ffe23a'))),
        ]),
        # The head first: a chain with random image off gives its i-th link
        # the i-th image of the list.
        ('Laser', [
            ('laser_0_dot', lambda: dot(21, H('ff2a1e'), H('ff2a1e'), R=0.34, strength=1.0, glow_k=0.75)),
            ('laser_1', lambda: dot(21, H('ff2a1e'), H('ff2a1e'), R=0.30, strength=0.80, glow_k=0.75)),
            ('laser_2', lambda: dot(21, H('ff2a1e'), H('ff2a1e'), R=0.26, strength=0.62, glow_k=0.75)),
            ('laser_3', lambda: dot(21, H('ff2a1e'), H('ff2a1e'), R=0.22, strength=0.46, glow_k=0.75)),
            ('laser_4', lambda: dot(21, H('ff2a1e'), H('ff2a1e'), R=0.18, strength=0.32, glow_k=0.75)),
            ('laser_5', lambda: dot(21, H('ff2a1e'), H('ff2a1e'), R=0.15, strength=0.20, glow_k=0.75)),
        ]),
    ]


# --------------------------------------------------------------------------
# Contact sheet
# --------------------------------------------------------------------------

def contact_sheet(results, scale=2):
    """results: [(folder, [(name, Image)])].  One row per folder; the row
    shows the folder's images over a checkerboard, over a dark band and over
    a light band, each scaled up `scale` times."""
    biggest = max(max(img.w, img.h) for _, imgs in results for _, img in imgs)
    cell = max(48, biggest) * scale + 8
    maxn = max(len(imgs) for _, imgs in results)
    band_w = maxn * cell
    gap = 12
    W = 3 * band_w + 2 * gap
    Hh = len(results) * cell
    bg = [(None), (0x1e, 0x22, 0x2a), (0xf2, 0xf2, 0xee)]
    out = bytearray(W * Hh * 4)

    def put(x, y, c):
        i = (y * W + x) * 4
        out[i] = c[0]
        out[i + 1] = c[1]
        out[i + 2] = c[2]
        out[i + 3] = 255

    # backgrounds
    for y in range(Hh):
        for x in range(W):
            band = x // (band_w + gap)
            inb = x - band * (band_w + gap)
            if inb >= band_w:
                put(x, y, (0x80, 0x80, 0x80))
                continue
            if band == 0:
                c = 0xcc if ((x // 8) + (y // 8)) % 2 else 0x99
                put(x, y, (c, c, c))
            else:
                put(x, y, bg[band])
    for row, (_, imgs) in enumerate(results):
        for col, (_, img) in enumerate(imgs):
            for band in range(3):
                ox = band * (band_w + gap) + col * cell + (cell - img.w * scale) // 2
                oy = row * cell + (cell - img.h * scale) // 2
                for y in range(img.h):
                    for x in range(img.w):
                        j = (y * img.w + x) * 4
                        a = img.data[j + 3]
                        if a == 0:
                            continue
                        for sy in range(scale):
                            for sx in range(scale):
                                i = ((oy + y * scale + sy) * W + ox + x * scale + sx) * 4
                                for k in range(3):
                                    out[i + k] = (img.data[j + k] * a + out[i + k] * (255 - a) + 127) // 255
    return Image(W, Hh, out)


# --------------------------------------------------------------------------

def main(argv):
    ap = argparse.ArgumentParser(description='Draw the Nuxo Cursor effect pack images.')
    ap.add_argument('--out', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), 'Cursor'),
                    help='folder to write the image folders into (default: assets/Cursor)')
    ap.add_argument('--sheet', metavar='PNG', help='also write a contact sheet of all images')
    ap.add_argument('--scale', type=int, default=2, help='contact sheet scale (default 2)')
    ap.add_argument('--only', metavar='FOLDER', help='draw only this folder')
    args = ap.parse_args(argv)

    results = []
    count = 0
    for folder, items in pack():
        if args.only and folder.lower() != args.only.lower():
            continue
        d = os.path.join(args.out, folder)
        os.makedirs(d, exist_ok=True)
        imgs = []
        for name, build in items:
            img = build()
            write_png(os.path.join(d, name + '.png'), img)
            imgs.append((name, img))
            count += 1
        results.append((folder, imgs))
    if args.sheet:
        write_png(args.sheet, contact_sheet(results, args.scale))
    print('wrote %d images under %s' % (count, args.out))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
