#!/usr/bin/env python3
"""Draws the video window's frame (bitmaps 201-219 of HalvioRsc.dll): the
caption's left piece with the program's mark, its tiled middle and its right
piece that carries the three caption buttons, the borders, and the buttons'
normal, hover and pressed pictures. Run it after changing a picture here;
the bitmaps it writes into bitmaps/ are what HalvioRsc.rc compiles.

Sizes the frame dialog relies on: the caption is as high as these pieces
(26); the buttons are 22 x 21, placed 25, 49 and 72 pixels from the right
piece's left edge, 2 below its top, so the right piece is 100 wide.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "DefaultSkin"))
from make_skin import write_bmp as write_bmp_into  # noqa: E402

BITMAPS = os.path.join(HERE, "bitmaps")


def write_bmp(name, pixels):
    write_bmp_into(name, pixels, BITMAPS)


CAPTION_H = 26
BORDER = 4
RIGHT_W = 100
LEFT_W = 120
BUTTON_W, BUTTON_H = 22, 21

TOP = (52, 70, 104)
BOTTOM = (22, 30, 48)
EDGE = (96, 120, 168)
WHITE = (235, 240, 250)


def gradient(width, height, top, bottom):
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        rows.append([tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))] * width)
    return [list(row) for row in rows]


def caption_piece(width):
    pixels = gradient(width, CAPTION_H, TOP, BOTTOM)
    for x in range(width):
        pixels[0][x] = EDGE
    return pixels


# 9 x 9 patterns of the caption buttons and the program's mark.
GLYPHS = {
    "min": [".........", ".........", ".........", ".........", ".........", ".........", ".........",
            "#########", "#########"],
    "max": ["#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
            "#.......#", "#########"],
    "close": ["##.....##", ".##...##.", "..##.##..", "...###...", "...###...", "..##.##..", ".##...##.",
              "##.....##", "#.......#"],
    "mark": ["#########", "#.......#", "#.#####.#", "#.#####.#", "#.#####.#", "#.......#", "#########",
             "...#.#...", "..#...#.."],
}


def draw_glyph(pixels, glyph, left, top, colour, scale=1):
    for gy, line in enumerate(GLYPHS[glyph]):
        for gx, c in enumerate(line):
            if c == "#":
                for dy in range(scale):
                    for dx in range(scale):
                        pixels[top + gy * scale + dy][left + gx * scale + dx] = colour


def button(glyph, face, glyph_colour):
    pixels = gradient(BUTTON_W, BUTTON_H, face, tuple(max(0, c - 40) for c in face))
    for x in range(BUTTON_W):
        pixels[0][x] = pixels[BUTTON_H - 1][x] = EDGE
    for y in range(BUTTON_H):
        pixels[y][0] = pixels[y][BUTTON_W - 1] = EDGE
    draw_glyph(pixels, glyph, (BUTTON_W - 9) // 2, (BUTTON_H - 9) // 2, glyph_colour)
    return pixels


def main():
    left = caption_piece(LEFT_W)
    draw_glyph(left, "mark", 6, 4, WHITE, 2)
    write_bmp("CaptionLeft", left)
    write_bmp("CaptionMiddle", caption_piece(8))
    write_bmp("CaptionRight", caption_piece(RIGHT_W))
    faces = {"Normal": (70, 90, 130), "Hover": (100, 130, 190), "Pressed": (40, 50, 80)}
    for glyph, name in (("min", "Min"), ("max", "Max"), ("close", "Close")):
        for state, face in faces.items():
            colour = (255, 120, 110) if glyph == "close" and state != "Normal" else WHITE
            write_bmp(name + state, button(glyph, face, colour))
    write_bmp("BorderLeft", [[EDGE] + [BOTTOM] * (BORDER - 1) for _ in range(8)])
    write_bmp("BorderRight", [[BOTTOM] * (BORDER - 1) + [EDGE] for _ in range(8)])
    write_bmp("BorderBottom", [[BOTTOM] * 8 for _ in range(BORDER - 1)] + [[EDGE] * 8])


if __name__ == "__main__":
    main()
