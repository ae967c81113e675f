#!/usr/bin/env python3
"""Draws the editor's pictures and its one sound, and writes them beside this
script: the tool-bar buttons (PNG), the paragraph, page and line-break marks
and the bookmark (BMP), the wizards' header pictures (BMP), the program icon
(ICO) and the multi-candidate chime (WAVE).

Everything is drawn here from shapes, so the outputs can be made again on any
machine with Python 3 alone. Run it after changing a picture and commit the
files it writes."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    """An RGBA raster with a few anti-aliasing-free drawing operations."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[fill for _ in range(w)] for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.px[y][x] = c

    def frame(self, x0, y0, x1, y1, c, t=1):
        self.rect(x0, y0, x1, y0 + t - 1, c)
        self.rect(x0, y1 - t + 1, x1, y1, c)
        self.rect(x0, y0, x0 + t - 1, y1, c)
        self.rect(x1 - t + 1, y0, x1, y1, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def ring(self, cx, cy, r, t, c):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - t <= d <= r:
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, t=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i / n
            y = y0 + (y1 - y0) * i / n
            self.disc(x, y, t / 2.0, c)

    def polygon(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(math.ceil(xs[i] - 0.5)), int(math.floor(xs[i + 1] - 0.5)) + 1):
                    self.put(x, y, c)


# ---- file writers

def png_bytes(cv):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in cv.px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", cv.w, cv.h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp_bytes(cv, background=(255, 255, 255)):
    """A 24-bit bottom-up BMP; transparent pixels take the background."""
    row_len = (cv.w * 3 + 3) & ~3
    rows = []
    for row in reversed(cv.px):
        out = bytearray()
        for r, g, b, a in row:
            if a == 0:
                r, g, b = background
            out += bytes((b, g, r))
        out += b"\x00" * (row_len - len(out))
        rows.append(bytes(out))
    pixels = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels


def ico_bytes(canvases):
    """An icon file whose images are 32-bit bitmaps with an AND mask."""
    entries, images = [], []
    offset = 6 + 16 * len(canvases)
    for cv in canvases:
        xor = b"".join(bytes((b, g, r, a)) for row in reversed(cv.px) for (r, g, b, a) in row)
        mask_row = ((cv.w + 31) // 32) * 4
        mask = bytearray()
        for row in reversed(cv.px):
            bits = bytearray(mask_row)
            for x, (_, _, _, a) in enumerate(row):
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        header = struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        data = header + xor + bytes(mask)
        entries.append(struct.pack("<BBBBHHII", cv.w % 256, cv.h % 256, 0, 0, 1, 32, len(data), offset))
        images.append(data)
        offset += len(data)
    return struct.pack("<HHH", 0, 1, len(canvases)) + b"".join(entries) + b"".join(images)


def wav_bytes(samples, rate):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(s)))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


# ---- colours

INK = (40, 40, 48, 255)
PAPER = (255, 255, 255, 255)
BLUE = (40, 96, 184, 255)
YELLOW = (236, 188, 52, 255)
RED = (196, 40, 40, 255)
GREEN = (40, 140, 72, 255)
GREY = (140, 140, 150, 255)
BLACK = (0, 0, 0, 255)


# ---- tool-bar buttons, 32 x 32, drawn scaled into the button square

def page(cv, x0, y0, x1, y1, fold=6):
    cv.polygon([(x0, y0), (x1 - fold, y0), (x1 + 1, y0 + fold + 1), (x1 + 1, y1 + 1), (x0, y1 + 1)], PAPER)
    cv.line(x0, y0, x1 - fold, y0, INK, 1.2)
    cv.line(x1 - fold, y0, x1, y0 + fold, INK, 1.2)
    cv.line(x1, y0 + fold, x1, y1, INK, 1.2)
    cv.line(x1, y1, x0, y1, INK, 1.2)
    cv.line(x0, y1, x0, y0, INK, 1.2)
    cv.line(x1 - fold, y0, x1 - fold, y0 + fold, INK, 1)
    cv.line(x1 - fold, y0 + fold, x1, y0 + fold, INK, 1)


def braille_dots(cv, x, y, dots, step=4, r=1.4, c=INK):
    for d in dots:
        col, row = (0, d - 1) if d <= 3 else (1, d - 4)
        cv.disc(x + col * step, y + row * step, r, c)


def disk(cv, x0, y0, s):
    cv.rect(x0, y0, x0 + s, y0 + s, BLUE)
    cv.rect(x0 + 5, y0 + 2, x0 + s - 5, y0 + 10, PAPER)
    cv.rect(x0 + s - 9, y0 + 3, x0 + s - 7, y0 + 9, INK)
    cv.rect(x0 + 4, y0 + s - 9, x0 + s - 4, y0 + s - 1, (220, 224, 232, 255))
    cv.frame(x0, y0, x0 + s, y0 + s, INK)


def button_new():
    cv = Canvas(32, 32)
    page(cv, 6, 2, 25, 29)
    braille_dots(cv, 11, 12, [1, 2, 4, 5])
    braille_dots(cv, 18, 12, [1, 3, 6])
    cv.disc(25, 6, 4.5, YELLOW)
    return cv


def button_open():
    cv = Canvas(32, 32)
    cv.polygon([(2, 8), (11, 8), (14, 11), (27, 11), (27, 27), (2, 27)], (214, 168, 60, 255))
    cv.polygon([(6, 15), (31, 15), (27, 27), (2, 27)], YELLOW)
    cv.line(2, 8, 11, 8, INK)
    cv.line(2, 8, 2, 27, INK)
    cv.line(2, 27, 27, 27, INK)
    cv.line(6, 15, 31, 15, INK)
    cv.line(31, 15, 27, 27, INK)
    cv.line(20, 3, 27, 3, GREEN, 2)
    cv.polygon([(27, 0), (31, 3.5), (27, 7)], GREEN)
    return cv


def button_save():
    cv = Canvas(32, 32)
    disk(cv, 3, 3, 26)
    return cv


def button_save_as():
    cv = Canvas(32, 32)
    disk(cv, 1, 1, 23)
    cv.line(14, 29, 29, 14, (200, 120, 40, 255), 4)
    cv.line(12, 31, 14, 29, INK, 2)
    return cv


def button_print():
    cv = Canvas(32, 32)
    cv.rect(8, 2, 23, 12, PAPER)
    cv.frame(8, 2, 23, 12, INK)
    cv.rect(2, 11, 29, 23, GREY)
    cv.frame(2, 11, 29, 23, INK)
    cv.rect(7, 19, 24, 30, PAPER)
    cv.frame(7, 19, 24, 30, INK)
    braille_dots(cv, 11, 22, [1, 2, 4], step=3, r=1.1)
    braille_dots(cv, 17, 22, [1, 5, 6], step=3, r=1.1)
    cv.disc(25, 15, 1.5, GREEN)
    return cv


def button_undo():
    cv = Canvas(32, 32)
    for a in range(200, 361, 4):
        t = math.radians(a)
        cv.disc(17 + 10 * math.cos(t), 18 - 10 * math.sin(t), 2, BLUE)
    cv.polygon([(1, 18), (13, 18), (7, 27)], BLUE)
    return cv


def button_cut():
    cv = Canvas(32, 32)
    cv.line(11, 2, 20, 20, GREY, 2.5)
    cv.line(21, 2, 12, 20, GREY, 2.5)
    cv.ring(9, 24, 5.5, 2.2, RED)
    cv.ring(23, 24, 5.5, 2.2, RED)
    cv.disc(16, 13, 1.2, INK)
    return cv


def button_copy():
    cv = Canvas(32, 32)
    page(cv, 2, 2, 19, 23, 5)
    page(cv, 11, 8, 28, 29, 5)
    for y in (17, 21, 25):
        cv.line(14, y, 24, y, GREY)
    return cv


def button_paste():
    cv = Canvas(32, 32)
    cv.rect(3, 5, 24, 29, (190, 140, 80, 255))
    cv.frame(3, 5, 24, 29, INK)
    cv.rect(9, 2, 18, 8, GREY)
    cv.frame(9, 2, 18, 8, INK)
    page(cv, 13, 12, 29, 30, 5)
    for y in (19, 23, 27):
        cv.line(16, y, 25, y, GREY)
    return cv


def button_delete():
    cv = Canvas(32, 32)
    cv.line(6, 6, 26, 26, RED, 4.5)
    cv.line(26, 6, 6, 26, RED, 4.5)
    return cv


BUTTONS = {
    "BUTTONNEW": button_new, "BUTTONOPEN": button_open, "BUTTONSAVE": button_save,
    "BUTTONSAVEAS": button_save_as, "BUTTONPRINT": button_print, "BUTTONUNDO": button_undo,
    "BUTTONCUT": button_cut, "BUTTONCOPY": button_copy, "BUTTONPASTE": button_paste,
    "BUTTONDELETE": button_delete,
}


# ---- marks: black on white; the editor recolours white to the background
# and everything else to the mark colour

def mark_paragraph_end(w, h):
    """A bent arrow: down the right side, then left, as a carriage return."""
    cv = Canvas(w, h, PAPER)
    t = max(2, w // 8)
    x = w * 3 // 4
    cv.rect(x - t // 2, h // 5, x + (t - 1) // 2, h * 2 // 3, BLACK)
    cv.rect(w // 4, h * 2 // 3 - t // 2, x + (t - 1) // 2, h * 2 // 3 + (t - 1) // 2, BLACK)
    s = w // 5
    cv.polygon([(w // 4 - s, h * 2 / 3 + 0.5), (w // 4 + 1, h * 2 / 3 - s), (w // 4 + 1, h * 2 / 3 + s + 1)], BLACK)
    return cv


def mark_page_break(w, h):
    """Two bars with a down arrow between them: the next page starts here."""
    cv = Canvas(w, h, PAPER)
    t = max(2, w // 8)
    cv.rect(w // 6, h // 6, w * 5 // 6, h // 6 + t - 1, BLACK)
    cv.rect(w // 6, h * 5 // 6 - t + 1, w * 5 // 6, h * 5 // 6, BLACK)
    cv.rect(w // 2 - t // 2, h // 6 + t + 1, w // 2 + (t - 1) // 2, h // 2 + 1, BLACK)
    s = w // 4
    cv.polygon([(w / 2 - s, h // 2), (w / 2 + s, h // 2), (w / 2, h // 2 + s + 1)], BLACK)
    return cv


def mark_braille_break(w, h):
    """A bent arrow drawn in dots, the braille layer's forced line break."""
    cv = Canvas(w, h, PAPER)
    r = max(1.0, w / 12)
    x = w * 3 / 4
    for i in range(4):
        cv.disc(x, h / 5 + i * (h * 0.46 / 3), r, BLACK)
    for i in range(1, 4):
        cv.disc(x - i * (w * 0.5 / 3), h * 2 / 3, r, BLACK)
    s = w / 5
    cv.polygon([(w / 4 - s, h * 2 / 3), (w / 4, h * 2 / 3 - s), (w / 4, h * 2 / 3 + s)], BLACK)
    return cv


def mark_bookmark(w, h):
    """A ribbon hanging from the top with a notch at its foot."""
    cv = Canvas(w, h, PAPER)
    cv.polygon([(w * 0.2, h * 0.1), (w * 0.8, h * 0.1), (w * 0.8, h * 0.85), (w * 0.5, h * 0.68),
                (w * 0.2, h * 0.85)], BLACK)
    return cv


MARKS = {
    "CRL": (mark_paragraph_end, 24, 32), "CRS": (mark_paragraph_end, 18, 24),
    "FFL": (mark_page_break, 24, 32), "FFS": (mark_page_break, 18, 24),
    "BRL": (mark_braille_break, 24, 32), "BRS": (mark_braille_break, 18, 24),
    "SHIORIL": (mark_bookmark, 14, 32),
}


# ---- the wizards' small header pictures, 13 x 14

def wizard_open():
    cv = Canvas(13, 14, PAPER)
    cv.polygon([(0, 3), (5, 3), (6, 5), (12, 5), (12, 13), (0, 13)], YELLOW)
    cv.frame(0, 5, 12, 13, INK)
    return cv


def wizard_new():
    cv = Canvas(13, 14, PAPER)
    page(cv, 1, 0, 11, 13, 3)
    cv.disc(11, 2, 2, YELLOW)
    return cv


def wizard_new_braille():
    cv = Canvas(13, 14, PAPER)
    page(cv, 1, 0, 11, 13, 3)
    braille_dots(cv, 4.5, 4.5, [1, 2, 4, 6], step=3, r=1)
    return cv


def wizard_space_removal():
    cv = Canvas(13, 14, PAPER)
    cv.rect(0, 6, 3, 8, INK)
    cv.rect(9, 6, 12, 8, INK)
    cv.line(5, 4, 8, 10, RED, 1.5)
    cv.line(8, 4, 5, 10, RED, 1.5)
    return cv


WIZARDS = {"OPENDOCWIZ": wizard_open, "NEWDOCWIZ": wizard_new, "NEWBRL": wizard_new_braille,
           "SPRMWIZ": wizard_space_removal}


# ---- the program icon: a page with one braille cell

def icon(size):
    cv = Canvas(size, size)
    s = size / 32.0
    cv.polygon([(5 * s, 1 * s), (21 * s, 1 * s), (28 * s, 8 * s), (28 * s, 31 * s), (5 * s, 31 * s)], PAPER)
    cv.frame(int(5 * s), int(1 * s), int(28 * s) - 1, int(31 * s) - 1, INK, max(1, int(s)))
    cv.rect(int(6 * s), int(2 * s), int(27 * s) - 2, int(6 * s), BLUE)
    for d in (1, 2, 4, 5, 6):
        col, row = (0, d - 1) if d <= 3 else (1, d - 4)
        cv.disc((12.5 + col * 8) * s, (12 + row * 7) * s, 2.6 * s, INK)
    cv.disc(12.5 * s, 26 * s, 2.6 * s, (200, 200, 206, 255))
    return cv


# ---- the chime for a word with several readings: two short rising tones

def chime(rate=22050):
    out = []
    for freq, start, length in ((880.0, 0.0, 0.09), (1318.5, 0.07, 0.14)):
        first = int(start * rate)
        n = int(length * rate)
        while len(out) < first + n:
            out.append(0.0)
        for i in range(n):
            t = i / rate
            envelope = min(1.0, t / 0.004) * math.exp(-t * 18)
            out[first + i] += 9000 * envelope * math.sin(2 * math.pi * freq * t)
    return out, rate


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    for name, draw in BUTTONS.items():
        write(name.lower() + ".png", png_bytes(draw()))
    for name, (draw, w, h) in MARKS.items():
        write(name.lower() + ".bmp", bmp_bytes(draw(w, h)))
    for name, draw in WIZARDS.items():
        write(name.lower() + ".bmp", bmp_bytes(draw()))
    write("vricon.ico", ico_bytes([icon(16), icon(32), icon(48)]))
    samples, rate = chime()
    write("sound_mc.wav", wav_bytes(samples, rate))


if __name__ == "__main__":
    main()
