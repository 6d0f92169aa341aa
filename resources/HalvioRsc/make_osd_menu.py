#!/usr/bin/env python3
"""Draws the on-screen menu's pictures (bitmaps 245-256 of HalvioRsc.dll):
the page's top and bottom bands, the row in its normal and selected state,
the choice's arrows (normal and highlighted), the slider's background and
bar, and the position bar's background and thumb. Run it after changing a
picture here; the bitmaps it writes into bitmaps/ are what HalvioRsc.rc
compiles.

Sizes the menu relies on: rows are 620 x 45 and the page bands as wide, so
that the items placed up to x 599 lie on the row; the choice takes the
arrows' height (32); the slider and the position bar take their
backgrounds' sizes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "DefaultSkin"))
from make_skin import write_bmp as write_bmp_into  # noqa: E402

BITMAPS = os.path.join(HERE, "bitmaps")

WIDTH = 620
ROW_H = 45
TOP_H = 40
BOTTOM_H = 45
ARROW_W, ARROW_H = 24, 32

NAVY = (18, 30, 66)
BLUE = (90, 120, 170)
LIGHT = (125, 160, 215)
GOLD = (250, 196, 40)
GREY = (150, 156, 170)
WHITE = (235, 240, 250)
TRACK = (40, 44, 56)
GREEN = (70, 190, 90)
ORANGE = (245, 130, 40)


def write_bmp(name, pixels):
    write_bmp_into(name, pixels, BITMAPS)


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def frame(pixels, colour, thickness=1):
    height, width = len(pixels), len(pixels[0])
    for t in range(thickness):
        for x in range(width):
            pixels[t][x] = pixels[height - 1 - t][x] = colour
        for y in range(height):
            pixels[y][t] = pixels[y][width - 1 - t] = colour
    return pixels


def band(height, edge_row):
    pixels = canvas(WIDTH, height, NAVY)
    for x in range(WIDTH):
        pixels[edge_row][x] = LIGHT
    return pixels


def arrow(pointing_left, colour):
    pixels = canvas(ARROW_W, ARROW_H, BLUE)
    middle = ARROW_H // 2
    for y in range(6, ARROW_H - 6):
        reach = (middle - abs(y - middle)) * (ARROW_W - 6) // middle
        for dx in range(reach):
            x = 3 + dx if not pointing_left else ARROW_W - 4 - dx
            pixels[y][x] = colour
    return pixels


def main():
    write_bmp("OsdPageTop", band(TOP_H, TOP_H - 3))
    write_bmp("OsdPageBottom", band(BOTTOM_H, 2))
    write_bmp("OsdRow", canvas(WIDTH, ROW_H, BLUE))
    write_bmp("OsdRowSelected", frame(canvas(WIDTH, ROW_H, LIGHT), GOLD, 3))
    write_bmp("OsdLeft", arrow(True, GREY))
    write_bmp("OsdLeftHighlight", arrow(True, GOLD))
    write_bmp("OsdRight", arrow(False, GREY))
    write_bmp("OsdRightHighlight", arrow(False, GOLD))
    write_bmp("OsdSlider", frame(canvas(290, 25, TRACK), WHITE))
    write_bmp("OsdSliderBar", canvas(290, 25, GREEN))
    write_bmp("OsdPosBar", frame(canvas(320, 25, TRACK), WHITE))
    write_bmp("OsdThumb", canvas(10, 25, ORANGE))


if __name__ == "__main__":
    main()
