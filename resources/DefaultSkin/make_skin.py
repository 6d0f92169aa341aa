#!/usr/bin/env python3
"""Draws the pictures of the default skin: the control window's (Pashkel.dll)
and the colour panel's (Morvetta.dll). Run it after changing a picture here;
the bitmaps it writes beside it are what the resource scripts compile.

Every button has four pictures of one size: hover, normal, pressed and
disabled, a rounded key with a white glyph drawn from the 9 x 9 patterns below.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
GREEN = (0, 255, 0)  # the skins' transparent colour

KEY_W, KEY_H = 28, 24


def write_bmp(name, pixels, folder=os.path.join(HERE, "bitmaps")):
    """pixels: rows top to bottom of (r, g, b); written as a 24-bit BMP."""
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        body += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(os.path.join(folder, name + ".bmp"), "wb") as out:
        out.write(header + info + body)


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def fill(pixels, left, top, width, height, colour):
    for y in range(top, top + height):
        for x in range(left, left + width):
            pixels[y][x] = colour


def shade(colour, amount):
    return tuple(max(0, min(255, c + amount)) for c in colour)


def vertical_gradient(width, height, top, bottom):
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        colour = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        rows.append([colour] * width)
    return rows


GLYPHS = {
    "prev": ["....#....", "...##....", "..###....", ".####....", "#####....", ".####....", "..###....",
             "...##....", "....#...."],
    "next": ["....#....", "....##...", "....###..", "....####.", "....#####", "....####.", "....###..",
             "....##...", "....#...."],
    "recall": [".#####...", "#.....#..", "#......#.", "........#", "...#....#", "..##....#", ".###...#.",
               "..##..#..", "...###..."],
    "list": ["#########", ".........", "#########", ".........", "#########", ".........", "#########",
             ".........", "#########"],
    "scan": [".#######.", "#........", "#........", ".######..", ".......#.", "........#", "........#",
             "#......#.", ".######.."],
    "input": ["..#####..", "....#....", "....#....", "....#....", "....#....", "....#....", "....#....",
              "....#....", "..#####.."],
    "mute": ["....#....", "...##....", "######.#.", "######..#", "######..#", "######..#", "######.#.",
             "...##....", "....#...."],
    "pause": ["##...##..", "##...##..", "##...##..", "##...##..", "##...##..", "##...##..", "##...##..",
              "##...##..", "##...##.."],
    "record": ["...###...", ".#######.", ".#######.", "#########", "#########", "#########", ".#######.",
               ".#######.", "...###..."],
    "snapshot": ["..###....", "#########", "#.......#", "#..###..#", "#.#...#.#", "#.#...#.#", "#..###..#",
                 "#.......#", "#########"],
    "wall": ["###.#.###", "###.#.###", ".........", "###.#.###", "###.#.###", ".........", "###.#.###",
             "###.#.###", "........."],
    "preset": ["######...", "#.....#..", "#.....#..", "######...", "#........", "#........", "#........",
               "#........", "#........"],
    "movie": ["#########", "#.#...#.#", "#########", "#..#....#", "#..##...#", "#..#....#", "#########",
              "#.#...#.#", "#########"],
    "images": ["#########", "#.......#", "#.##....#", "#.##....#", "#.....#.#", "#....###.", "#...#####",
               "#..######", "#########"],
    "settings": ["....#....", ".#.###.#.", "..#####..", ".##...##.", "###...###", ".##...##.", "..#####..",
                 ".#.###.#.", "....#...."],
    "adjust": ["#.......#", "#..#....#", "#.###...#", "#..#..#.#", "#..#.###", "#..#..#.#", "#..#..#.#",
               "#.......#", "........."],
    "desktop": ["#########", "#.......#", "#.......#", "#.......#", "#########", "....#....", "....#....",
                "..#####..", "........."],
    "hide": ["#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
             "#.......#", "#########"],
    "help": ["..####...", ".#....#..", "......#..", ".....#...", "....#....", "....#....", ".........",
             "....#....", "....#...."],
    "about": ["....#....", ".........", "...##....", "....#....", "....#....", "....#....", "....#....",
              "....#....", "...###..."],
    "exit": ["#.......#", ".#.....#.", "..#...#..", "...#.#...", "....#....", "...#.#...", "..#...#..",
             ".#.....#.", "#.......#"],
    "default": ["#######..", "#......#.", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
                "#......#.", "#######.."],
}

# The base colour of each picture of a key: hover, normal, pressed, disabled.
KEY_COLOURS = [(86, 118, 160), (58, 82, 120), (34, 50, 78), (70, 74, 82)]
GLYPH_COLOURS = [(255, 255, 255), (235, 240, 250), (255, 220, 120), (130, 134, 140)]


def key(glyph, state):
    base = KEY_COLOURS[state]
    pixels = vertical_gradient(KEY_W, KEY_H, shade(base, 30), shade(base, -20))
    # Rounded corners: the transparent colour, left out of the button's shape.
    for x, y in [(0, 0), (1, 0), (0, 1), (KEY_W - 1, 0), (KEY_W - 2, 0), (KEY_W - 1, 1), (0, KEY_H - 1),
                 (1, KEY_H - 1), (0, KEY_H - 2), (KEY_W - 1, KEY_H - 1), (KEY_W - 2, KEY_H - 1),
                 (KEY_W - 1, KEY_H - 2)]:
        pixels[y][x] = GREEN
    offset = 1 if state == 2 else 0
    left, top = (KEY_W - 9) // 2 + offset, (KEY_H - 9) // 2 + offset
    for y, row in enumerate(GLYPHS[glyph]):
        for x, mark in enumerate(row):
            if mark == "#":
                pixels[top + y][left + x] = GLYPH_COLOURS[state]
    return pixels


def write_key(prefix, glyph):
    for state, suffix in enumerate("HUDX"):
        write_bmp(f"{prefix}{glyph}{suffix}", key(glyph, state))


def groove(width, height, thickness):
    pixels = canvas(width, height, (40, 52, 72))
    fill(pixels, 2, (height - thickness) // 2, width - 4, thickness, (18, 24, 34))
    return pixels


def thumb(width, height):
    pixels = vertical_gradient(width, height, (250, 200, 120), (200, 130, 40))
    fill(pixels, width // 2, 2, 1, height - 4, (120, 70, 10))
    return pixels


CONTROL_KEYS = ["prev", "next", "recall", "list", "scan", "input", "mute", "pause", "record", "snapshot", "wall",
                "preset", "movie", "images", "settings", "adjust", "desktop", "hide", "help", "about", "exit"]


def main():
    os.makedirs(os.path.join(HERE, "bitmaps"), exist_ok=True)
    panel = vertical_gradient(400, 112, (52, 70, 100), (24, 32, 48))
    fill(panel, 0, 0, 400, 1, (120, 140, 170))
    fill(panel, 6, 4, 388, 24, (16, 22, 34))
    write_bmp("ControlPanel", panel)
    for glyph in CONTROL_KEYS:
        write_key("Key", glyph)
    write_bmp("VolumeTrack", groove(100, 20, 4))
    write_bmp("VolumeThumb", thumb(11, 20))
    write_bmp("ShiftTrack", groove(384, 14, 4))
    write_bmp("ShiftThumb", thumb(8, 14))

    colour_panel = vertical_gradient(180, 156, (52, 70, 100), (24, 32, 48))
    fill(colour_panel, 0, 0, 180, 1, (120, 140, 170))
    write_bmp("ColourPanel", colour_panel)
    write_bmp("ColourTrack", groove(130, 20, 4))
    write_bmp("ColourThumb", thumb(11, 20))
    write_key("Key", "default")


if __name__ == "__main__":
    main()
