#!/usr/bin/env python3
"""Draws the application icon (a steaming hot-spring pool under an evening sky) at the hicolor
theme sizes, with the standard library only.

    python3 tools/gen_icon/gen_icon.py           # writes packaging/icons/hicolor/<N>x<N>/apps/<id>.png
    python3 tools/gen_icon/gen_icon.py --check   # exit 1 when a written icon differs from a fresh one

Edges get analytic coverage from signed distances; the small sizes are drawn eight times larger
and box-filtered, so thin lines keep their weight."""

import argparse
import math
import os
import struct
import sys
import zlib

APP_ID = 'com.zorvi.HotSpringResort'
SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
SUPERSAMPLE_BELOW = 128
ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..'))
OUT = os.path.join(ROOT, 'packaging', 'icons', 'hicolor')


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def cover(d, px):
    """Coverage of a pixel by a shape whose signed distance (in unit coordinates) is d."""
    return min(1.0, max(0.0, 0.5 - d / px))


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def ellipse(x, y, cx, cy, rx, ry):
    # A distance estimate, good enough for edges one pixel wide.
    k = math.hypot((x - cx) / rx, (y - cy) / ry)
    return (k - 1) * min(rx, ry)


def steam(x, y, cx, top, bottom, width, phase):
    if y < top or y > bottom:
        end = top if y < top else bottom
        cap = width * (0.45 if y < top else 1.0)
        return math.hypot(x - (cx + 0.035 * math.sin(end * 26 + phase)), y - end) - cap / 2
    t = (y - top) / (bottom - top)
    w = width * (0.45 + 0.55 * t)  # thin at the top, where the steam fades
    return abs(x - (cx + 0.035 * math.sin(y * 26 + phase))) * 0.8 - w / 2


def over(dst, src, a):
    """src (rgb) with alpha a over dst (rgba, premultiplied-free)."""
    if a <= 0:
        return dst
    r, g, b, da = dst
    oa = a + da * (1 - a)
    if oa <= 0:
        return (0, 0, 0, 0)
    f = a / oa
    return (r + (src[0] - r) * f, g + (src[1] - g) * f, b + (src[2] - b) * f, oa)


SKY_TOP, SKY_LOW = (255, 196, 120), (255, 128, 96)
HILL = (96, 160, 104)
ROCK, ROCK_DARK = (150, 126, 110), (110, 90, 80)
WATER_TOP, WATER_LOW = (120, 214, 250), (24, 136, 214)
WHITE = (255, 255, 255)


def pixel(x, y, px):
    c = (0, 0, 0, 0)
    card = rounded_rect(x, y, 0.04, 0.04, 0.96, 0.96, 0.2)
    a = cover(card, px)
    if a <= 0:
        return c
    c = over(c, mix(SKY_TOP, SKY_LOW, min(1, max(0, (y - 0.1) / 0.6))), a)
    # The sun going down behind the hills.
    c = over(c, (255, 236, 170), cover(ellipse(x, y, 0.72, 0.34, 0.12, 0.12), px) * a)
    hill = y - (0.55 - 0.06 * math.cos((x - 0.3) * 5.0))
    c = over(c, HILL, cover(-hill, px) * a)
    # The pool: a stone rim, the water with its lighter upper half, a glint.
    c = over(c, ROCK_DARK, cover(ellipse(x, y, 0.5, 0.73, 0.4, 0.17), px) * a)
    c = over(c, ROCK, cover(ellipse(x, y, 0.5, 0.715, 0.39, 0.155), px) * a)
    water = ellipse(x, y, 0.5, 0.725, 0.32, 0.115)
    c = over(c, mix(WATER_TOP, WATER_LOW, min(1, max(0, (y - 0.62) / 0.2))), cover(water, px) * a)
    c = over(c, (200, 240, 255), 0.8 * cover(ellipse(x, y, 0.4, 0.69, 0.09, 0.025), px) * a)
    # Three wisps of steam rising from the water.
    for cx, top, phase in ((0.36, 0.26, 0.0), (0.5, 0.18, 2.0), (0.64, 0.28, 4.0)):
        c = over(c, WHITE, 0.92 * cover(steam(x, y, cx, top, 0.64, 0.06, phase), px) * a)
    return c


def draw(n):
    px = 1.0 / n
    rows = []
    for j in range(n):
        y = (j + 0.5) * px
        rows.append([pixel((i + 0.5) * px, y, px) for i in range(n)])
    return rows


def downscale(base, f):
    n = len(base) // f
    out = []
    for j in range(n):
        row = []
        for i in range(n):
            acc = [0.0, 0.0, 0.0, 0.0]
            for dj in range(f):
                src = base[j * f + dj]
                for di in range(f):
                    r, g, b, a = src[i * f + di]
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            k = f * f
            a = acc[3] / k
            if a > 0:
                row.append((acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a))
            else:
                row.append((0, 0, 0, 0))
        out.append(row)
    return out


def png(rows):
    h, w = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))))

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--check', action='store_true', help='only compare with the icons already written')
    args = ap.parse_args()
    stale = []
    for n in SIZES:
        data = png(draw(n) if n >= SUPERSAMPLE_BELOW else downscale(draw(n * 8), 8))
        path = os.path.join(OUT, f'{n}x{n}', 'apps', APP_ID + '.png')
        if args.check:
            try:
                with open(path, 'rb') as f:
                    if f.read() != data:
                        stale.append(path)
            except OSError:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
    if stale:
        print('gen_icon: out of date (run python3 tools/gen_icon/gen_icon.py):', *stale, sep='\n  ')
        return 1
    if not args.check:
        print(f'gen_icon: wrote {len(SIZES)} icons under {os.path.relpath(OUT, ROOT)}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
