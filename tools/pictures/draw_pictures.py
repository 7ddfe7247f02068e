#!/usr/bin/env python3
"""Draws the few raster pictures the app and the simulator ship (no drawing program needed): the waste-bank
report's icons and the simulator's sample photos. Shapes are sampled 4 x 4 per pixel for smooth edges.
Usage: draw_pictures.py OUT_DIR"""
import math
import struct
import sys
import zlib

SS = 4


def png(width, height, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Canvas:
    def __init__(self, w, h, ground=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(ground) for _ in range(w * h)]

    def shape(self, inside, colour):
        """Paints `colour` where inside(x, y) holds, x and y in pixels (floats)."""
        r, g, b = colour[:3]
        a0 = colour[3] if len(colour) > 3 else 255
        for y in range(self.h):
            for x in range(self.w):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                a = a0 / 255.0 * hits / (SS * SS)
                p = self.px[y * self.w + x]
                da = p[3] / 255.0
                oa = a + da * (1 - a)
                for i, c in enumerate((r, g, b)):
                    p[i] = int(round((c * a + p[i] * da * (1 - a)) / oa)) if oa > 0 else 0
                p[3] = int(round(oa * 255))

    def save(self, path):
        flat = [v for p in self.px for v in p]
        with open(path, "wb") as f:
            f.write(png(self.w, self.h, flat))


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1, radius=0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (width / 2) ** 2
    return inside


def arc(cx, cy, r, width, start, end):
    """A stroke along the circle from angle `start` to `end` (degrees, counter-clockwise from 3 o'clock)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (a - start) % 360 <= (end - start) % 360
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


GREEN, DARK_GREEN, BLUE, DARK_BLUE = (0x4C, 0xAF, 0x50), (0x2E, 0x7D, 0x32), (0x77, 0xA1, 0xC7), (0x32, 0x4C, 0x7B)


def co2(path):
    # A green cloud holding "CO2" in white, a leaf on its shoulder: the carbon the shop's buying saved.
    c = Canvas(96, 96)
    cloud = union(circle(30, 56, 18), circle(50, 44, 24), circle(70, 56, 17), rect(14, 54, 84, 74, 10))
    c.shape(cloud, GREEN)
    white = (255, 255, 255)
    c.shape(arc(28, 60, 8, 4, 45, 315), white)                 # C
    c.shape(ring(48, 60, 10, 4), white)                        # O
    c.shape(union(arc(66, 60, 4.5, 3, 320, 180),               # 2: the bow, the slant, the foot
                  segment(69.5, 63, 62, 70, 3), segment(62, 70, 72, 70, 3)), white)
    leaf = polygon([(66, 22), (80, 10), (90, 6), (88, 18), (80, 28), (70, 30)])
    c.shape(leaf, DARK_GREEN)
    c.shape(segment(68, 29, 86, 10, 2), (0xC8, 0xE6, 0xC9))
    c.save(path)


def bin_icon(path):
    # A recycling bin: the lid, the body with its grooves.
    c = Canvas(64, 64)
    c.shape(rect(14, 12, 50, 18, 2), DARK_BLUE)
    c.shape(rect(26, 6, 38, 12, 2), DARK_BLUE)
    c.shape(polygon([(17, 20), (47, 20), (44, 58), (20, 58)]), BLUE)
    for x in (25, 32, 39):
        c.shape(segment(x, 26, x, 52, 3), (255, 255, 255))
    c.save(path)


def coin(path):
    # A gold coin with its rim and a baht sign.
    c = Canvas(64, 64)
    c.shape(circle(32, 32, 28), (0xF9, 0xA8, 0x25))
    c.shape(ring(32, 32, 23, 3), (0xFF, 0xE0, 0x82))
    c.shape(union(segment(28, 18, 28, 46, 4), arc(30, 25.5, 6.5, 4, 270, 90), arc(30, 38.5, 7.5, 4, 270, 90),
                  segment(26, 19, 31, 19, 4), segment(26, 32, 31, 32, 4), segment(26, 45, 31, 45, 4),
                  segment(32, 14, 32, 50, 2.5)), (0x8D, 0x5A, 0x00))
    c.save(path)


def photo(path, sky, truck):
    # A sample weighing photo: a lorry on the scale under the sky.
    c = Canvas(64, 48, sky + (255,))
    c.shape(rect(0, 36, 64, 48), (0x6D, 0x6D, 0x6D))
    c.shape(rect(8, 18, 38, 36, 1), truck)
    c.shape(rect(38, 24, 54, 36, 2), truck)
    c.shape(rect(42, 26, 51, 31, 1), (0xE3, 0xF2, 0xFD))
    for x in (16, 30, 46):
        c.shape(circle(x, 37, 5), (0x21, 0x21, 0x21))
    c.save(path)


def profile(path):
    # The member shop's profile picture: a shop front under an awning.
    c = Canvas(64, 64, (0xE3, 0xF2, 0xFD, 255))
    c.shape(rect(10, 26, 54, 56), (255, 255, 255))
    c.shape(rect(6, 16, 58, 28, 3), GREEN)
    c.shape(rect(26, 36, 38, 56), DARK_BLUE)
    c.save(path)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    co2(out + "/wastebank_co2.png")
    bin_icon(out + "/wastebank_bin.png")
    coin(out + "/wastebank_coin.png")
    photo(out + "/weigh-in.png", (0x9C, 0xD5, 0xF8), (0x3B, 0x68, 0x8E))
    photo(out + "/weigh-out.png", (0xFF, 0xE5, 0xC4), (0xEA, 0x86, 0x83))
    profile(out + "/profile.png")
