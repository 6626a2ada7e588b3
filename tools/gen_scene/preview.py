"""A top-down plan of the map as PNG (standard library only), for checking the layout by eye:
building areas and blocks, the six graphs in their colours, and the named points.  North (-z) is up,
+x to the right."""

import struct
import zlib

import layout as L

SCALE = 5           # pixels per world unit
X0, X1, Z0, Z1 = -60.0, 110.0, -60.0, 100.0
GRAPH_COLOURS = [(30, 30, 30), (200, 60, 40), (210, 160, 0), (140, 60, 200), (0, 150, 200), (0, 160, 90)]


class Canvas:
    def __init__(self):
        self.w = int((X1 - X0) * SCALE)
        self.h = int((Z1 - Z0) * SCALE)
        self.px = bytearray([235, 240, 225] * self.w * self.h)

    def xy(self, x, z):
        return int((x - X0) * SCALE), int((z - Z0) * SCALE)

    def put(self, i, j, c):
        if 0 <= i < self.w and 0 <= j < self.h:
            k = (j * self.w + i) * 3
            self.px[k:k + 3] = bytes(c)

    def rect(self, r, c, fill=True):
        (i0, j0), (i1, j1) = self.xy(r[0], r[2]), self.xy(r[1], r[3])
        for j in range(min(j0, j1), max(j0, j1) + 1):
            for i in range(min(i0, i1), max(i0, i1) + 1):
                if fill or j in (j0, j1) or i in (i0, i1):
                    self.put(i, j, c)

    def line(self, a, b, c):
        (i0, j0), (i1, j1) = self.xy(*a), self.xy(*b)
        n = max(abs(i1 - i0), abs(j1 - j0), 1)
        for s in range(n + 1):
            self.put(i0 + (i1 - i0) * s // n, j0 + (j1 - j0) * s // n, c)

    def dot(self, p, c, r=2):
        i, j = self.xy(*p)
        for dj in range(-r, r + 1):
            for di in range(-r, r + 1):
                if di * di + dj * dj <= r * r:
                    self.put(i + di, j + dj, c)

    def save(self, path):
        raw = b''.join(b'\x00' + bytes(self.px[j * self.w * 3:(j + 1) * self.w * 3]) for j in range(self.h))

        def chunk(tag, data):
            return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xFFFFFFFF)
        png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 2, 0, 0, 0)) +
               chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
        with open(path, 'wb') as f:
            f.write(png)


def draw(path, pts, graphs):
    c = Canvas()
    c.rect((X0, X1, L.SEA_Z, Z1), (150, 200, 235))
    c.rect((X0, X1, L.BEACH_Z[0], L.SEA_Z), (240, 225, 170))
    c.rect((X0, X1, L.ROAD_Z - L.ROAD_HALF, L.ROAD_Z + L.ROAD_HALF), (150, 150, 155))
    areas = [L.LOBBY['area'], L.TREASURY['area'], L.SHOWER['area'], L.HOT_SPRING['area'], L.HOTPOT['area'], L.MASSAGE['area']]
    for a in areas:
        c.rect(a, (120, 120, 120), fill=False)
    for lot, bays in L.LOT_BAYS.items():
        for bx in bays:
            c.rect((bx - L.BAY_W / 2 + 0.2, bx + L.BAY_W / 2 - 0.2, L.BAY_Z[0], L.BAY_Z[1]), (110, 110, 120), fill=False)
    for r in [L.LOBBY['house'], L.TREASURY['house'], L.SHOWER['house'], L.HOT_SPRING['house'], L.HOTPOT['house'], L.MASSAGE['house']]:
        c.rect(r, (200, 190, 170))
    for r in [L.HOT_SPRING['pool'], L.HOTPOT['pool']]:
        c.rect(r, (120, 190, 230))
    for gi in [3, 4, 5, 2, 1, 0]:
        g = graphs[gi]
        for a, b in g.edges:
            c.line(g.nodes[a], g.nodes[b], GRAPH_COLOURS[gi])
    for _, nodes in pts.groups:
        for _, p in nodes:
            c.dot(p, (220, 0, 120), 2)
    c.save(path)
