#!/usr/bin/env python3
"""Draws the pictures of Tavrin's resource library that are ours: the menu
icons (Menus.bmp, one 16 x 15 cell per toolbar button of resource 239, on the
toolbar's light grey), the channel page's favourite marks (Favourites.bmp) and
drag cursor (DragRow.cur), and the start-up picture Splash.bmp that the machine
maker puts in the program folder. Run it after changing a picture here.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "DefaultSkin"))
from make_skin import GLYPHS, canvas, fill, vertical_gradient, write_bmp  # noqa: E402

ICON_W, ICON_H = 16, 15
ICON_BACK = (192, 192, 192)  # the toolbar's transparent colour
INK = (16, 32, 96)
RED = (200, 24, 24)

# Toolbar 239's buttons in order, with the glyph and colour each shows.
MENU_ICONS = [("next", INK), ("prev", INK), ("snapshot", INK), ("record", RED), ("pause", INK), ("mute", INK),
              ("desktop", INK), ("wall", INK), ("scan", INK), ("settings", INK), ("movie", INK), ("images", INK),
              ("help", INK), ("about", INK), ("exit", RED)]

# A 5 x 7 block font for the splash title.
LETTERS = {
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
}


def menu_icons():
    pixels = canvas(ICON_W * len(MENU_ICONS), ICON_H, ICON_BACK)
    for index, (glyph, colour) in enumerate(MENU_ICONS):
        left, top = index * ICON_W + (ICON_W - 9) // 2, (ICON_H - 9) // 2
        for y, row in enumerate(GLYPHS[glyph]):
            for x, mark in enumerate(row):
                if mark == "#":
                    pixels[top + y][left + x] = colour
    return pixels


def splash():
    width, height, scale = 400, 240, 8
    pixels = vertical_gradient(width, height, (40, 70, 130), (8, 14, 32))
    # A screen with the title on it.
    fill(pixels, 40, 30, 320, 150, (20, 24, 30))
    fill(pixels, 46, 36, 308, 138, (70, 120, 190))
    fill(pixels, 180, 180, 40, 14, (20, 24, 30))
    fill(pixels, 130, 194, 140, 8, (20, 24, 30))
    title = "TAVRIN"
    left = (width - len(title) * 6 * scale + scale) // 2
    top = 36 + (138 - 7 * scale) // 2
    for index, letter in enumerate(title):
        for y, row in enumerate(LETTERS[letter]):
            for x, mark in enumerate(row):
                if mark == "#":
                    fill(pixels, left + (index * 6 + x) * scale, top + y * scale, scale, scale, (255, 255, 255))
    return pixels


# The channel page's favourite marks: two 36 x 16 cells on white, the list's
# transparent colour: nothing for an ordinary channel, a gold star for a
# favourite.
MARK_W, MARK_H = 36, 16
MARK_BACK = (255, 255, 255)
GOLD = (224, 160, 0)
STAR = ["....#....", "....#....", "...###...", "#########", ".#######.", "..#####..", "..##.##..", ".##...##.",
        ".#.....#."]


def favourite_marks():
    pixels = canvas(MARK_W * 2, MARK_H, MARK_BACK)
    left, top = MARK_W + (MARK_W - len(STAR[0])) // 2, (MARK_H - len(STAR)) // 2
    for y, row in enumerate(STAR):
        for x, mark in enumerate(row):
            if mark == "#":
                pixels[top + y][left + x] = GOLD
    return pixels


# The channel page's drag cursor (cursor 282): an arrow carrying a row, hot
# spot at the arrow's tip; "#" black, "o" white, "." see-through.
DRAG_CURSOR = [
    "#...........", "##..........", "#o#.........", "#oo#........", "#ooo#.......", "#oooo#......",
    "#ooooo#.....", "#oooooo#....", "#ooooooo#...", "#oooo#####..", "#o##o#......", "##.#oo#.....",
    "#...#o#.....", "....#oo#....", ".....#o#....", ".....##.....", "............",
    "..##########", "..#oooooooo#", "..#o######o#", "..#oooooooo#", "..##########",
]


def write_cursor(name, rows, hot_x, hot_y, size=32):
    """A one-image .cur file: a 24-bit picture and its see-through mask."""
    xor = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        row = rows[y] if y < len(rows) else ""
        bits = 0
        line = bytearray()
        for x in range(size):
            mark = row[x] if x < len(row) else "."
            line += bytes((255, 255, 255) if mark == "o" else (0, 0, 0))
            bits = (bits << 1) | (1 if mark == "." else 0)
        xor += line
        mask += bits.to_bytes(size // 8, "big") + bytes(mask_stride - size // 8)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, hot_x, hot_y, len(image), 22)
    with open(os.path.join(HERE, name + ".cur"), "wb") as out:
        out.write(directory + image)


def main():
    write_bmp("Menus", menu_icons(), HERE)
    write_cursor("DragRow", DRAG_CURSOR, 0, 0)
    write_bmp("Favourites", favourite_marks(), HERE)
    write_bmp("Splash", splash(), HERE)


if __name__ == "__main__":
    main()
