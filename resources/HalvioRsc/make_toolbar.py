#!/usr/bin/env python3
"""Draws the floating toolbar's pictures (bitmaps 152 to 190 of Tavrin's
resource library): the bar's left part with the grooves its controls sit in,
the tile that fills the rest of the screen's width, the volume thumb, and the
four pictures (hover, normal, pressed, disabled) of each of its eight buttons.
Run it after changing a picture here.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "DefaultSkin"))
from make_skin import GLYPHS, canvas, fill, shade, vertical_gradient, write_bmp  # noqa: E402

FOLDER = os.path.join(HERE, "bitmaps")
BAR_H = 36
LEFT_W = 600
TOP, BOTTOM = (58, 76, 108), (20, 28, 44)

# Each button: its name, size, glyph and the id of its first picture (hover;
# normal, pressed and disabled follow). The ids follow the bar's table.
BUTTONS = [("Mute", 20, 15, "mute", 153), ("Pin", 20, 15, "pin", 157), ("Snapshot", 20, 15, "snapshot", 165),
           ("Record", 20, 15, "record", 169), ("Hide", 30, 20, "hide", 173), ("Wall", 20, 15, "wall", 177),
           ("Next", 20, 15, "next", 181), ("Prev", 20, 15, "prev", 185)]
EXTRA_GLYPHS = {
    "pin": ["...###...", "...###...", "...###...", "..#####..", ".#######.", "....#....", "....#....",
            "....#....", "....#...."],
}
# The pictures' order in the resource ids: hover, normal, pressed, disabled.
STATES = [((110, 140, 190), (255, 255, 255)), ((70, 92, 130), (230, 236, 248)), ((30, 44, 70), (255, 214, 120)),
          ((70, 74, 82), (130, 134, 140))]


def button(width, height, glyph, state):
    base, ink = STATES[state]
    pixels = vertical_gradient(width, height, shade(base, 24), shade(base, -16))
    pattern = GLYPHS.get(glyph) or EXTRA_GLYPHS[glyph]
    offset = 1 if state == 2 else 0
    left, top = (width - 9) // 2 + offset, (height - 9) // 2 + offset
    for y, row in enumerate(pattern):
        for x, mark in enumerate(row):
            if mark == "#":
                pixels[top + y][left + x] = ink
    return pixels


def thumb():
    """The thumb and its mask side by side, 20 pixels each: the mask is black
    where the thumb shows."""
    width, height = 20, 15
    picture = vertical_gradient(width, height, (250, 200, 120), (200, 130, 40))
    fill(picture, width // 2, 2, 1, height - 4, (120, 70, 10))
    mask = canvas(width, height, (0, 0, 0))
    return [picture[y] + mask[y] for y in range(height)]


def main():
    os.makedirs(FOLDER, exist_ok=True)
    left = vertical_gradient(LEFT_W, BAR_H, TOP, BOTTOM)
    fill(left, 0, BAR_H - 1, LEFT_W, 1, (120, 140, 170))
    fill(left, 239, 4, 114, 18, (10, 14, 24))  # under the channel text
    fill(left, 435, 10, 103, 4, (10, 14, 24))  # the volume groove
    write_bmp("ToolbarLeft", left, FOLDER)
    tile = vertical_gradient(8, BAR_H, TOP, BOTTOM)
    fill(tile, 0, BAR_H - 1, 8, 1, (120, 140, 170))
    write_bmp("ToolbarTile", tile, FOLDER)
    write_bmp("ToolbarThumb", thumb(), FOLDER)
    for name, width, height, glyph, _ in BUTTONS:
        for state, suffix in enumerate("HUDX"):
            write_bmp(f"Toolbar{name}{suffix}", button(width, height, glyph, state), FOLDER)


if __name__ == "__main__":
    main()
