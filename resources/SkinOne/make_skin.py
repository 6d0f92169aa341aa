#!/usr/bin/env python3
"""Draws the pictures of the skin "One", the second skin of the control
window (SkinOne.dll): the default skin's layout in copper and amber, its
corners rounded off by the transparent colour. Run it after changing a
picture here; the bitmaps it writes beside it are what SkinOne.rc compiles.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "DefaultSkin"))
import make_skin as base  # noqa: E402

BITMAPS = os.path.join(HERE, "bitmaps")
CORNER = 6  # radius of the panel's rounded corners


def round_corners(pixels, radius):
    height, width = len(pixels), len(pixels[0])
    for y in range(radius):
        for x in range(radius):
            dx, dy = radius - x - 0.5, radius - y - 0.5
            if dx * dx + dy * dy > radius * radius:
                for cx, cy in [(x, y), (width - 1 - x, y), (x, height - 1 - y), (width - 1 - x, height - 1 - y)]:
                    pixels[cy][cx] = base.GREEN


def main():
    os.makedirs(BITMAPS, exist_ok=True)
    panel = base.vertical_gradient(400, 112, (150, 86, 40), (70, 36, 14))
    base.fill(panel, 0, 0, 400, 1, (230, 170, 110))
    base.fill(panel, 6, 4, 388, 24, (40, 20, 8))
    round_corners(panel, CORNER)
    base.write_bmp("ControlPanel", panel, BITMAPS)

    # The keys in copper, their glyphs in amber.
    base.KEY_COLOURS = [(196, 120, 58), (160, 92, 40), (110, 58, 22), (120, 104, 92)]
    base.GLYPH_COLOURS = [(255, 240, 200), (255, 214, 140), (255, 255, 255), (170, 156, 144)]
    for glyph in base.CONTROL_KEYS:
        for state, suffix in enumerate("HUDX"):
            base.write_bmp(f"Key{glyph}{suffix}", base.key(glyph, state), BITMAPS)

    def groove(width, height, thickness):
        pixels = base.canvas(width, height, (96, 52, 22))
        base.fill(pixels, 2, (height - thickness) // 2, width - 4, thickness, (40, 20, 8))
        return pixels

    def thumb(width, height):
        pixels = base.vertical_gradient(width, height, (255, 236, 170), (220, 170, 70))
        base.fill(pixels, width // 2, 2, 1, height - 4, (120, 70, 10))
        return pixels

    base.write_bmp("VolumeTrack", groove(100, 20, 4), BITMAPS)
    base.write_bmp("VolumeThumb", thumb(11, 20), BITMAPS)
    base.write_bmp("ShiftTrack", groove(384, 14, 4), BITMAPS)
    base.write_bmp("ShiftThumb", thumb(8, 14), BITMAPS)


if __name__ == "__main__":
    main()
