"""The palette every picture shares, so the game looks like one book."""

import colorsys
import hashlib

# ----------------------------------------------------------------------------------------------
# The palette. Every picture takes its colours from here so the game looks like one book.
# PAPER, INK and CORAL are the same colours game/Layout/Palette.h uses for text and panels.
# ----------------------------------------------------------------------------------------------
PAPER = (253, 245, 230)        # #fdf5e6 warm paper: cards, panels, pages
PAPER_SHADE = (240, 226, 200)  # #f0e2c8 the paper's darker edge
PAPER_LINE = (222, 200, 164)   # #dec8a4 thin borders on paper
INK = (59, 51, 85)             # #3b3355 text and outlines
INK_SOFT = (110, 100, 140)     # #6e648c secondary lines
CORAL = (232, 122, 93)         # #e87a5d accent: buttons, ribbons, highlights
CORAL_DARK = (200, 92, 68)     # #c85c44 pressed / shadowed accent
CORAL_LIGHT = (246, 184, 160)  # #f6b8a0 glow and blush
GREEN = (147, 196, 125)        # #93c47d plants, grass, the "on" state
GREEN_DARK = (98, 150, 86)     # #629656
SKY = (207, 226, 243)          # #cfe2f3 day sky
SKY_DEEP = (150, 190, 228)     # #96bee4
SUN = (255, 217, 102)          # #ffd966 sun, lamp light, emote faces
SUN_DEEP = (246, 178, 72)      # #f6b248
NIGHT = (53, 28, 117)          # #351c75 night sky
NIGHT_DEEP = (30, 20, 70)      # #1e1446
WOOD = (214, 166, 113)         # #d6a671 desks and floors
WOOD_DARK = (164, 114, 72)     # #a47248
WOOD_LIGHT = (233, 196, 150)   # #e9c496
BOARD = (62, 102, 84)          # #3e6654 blackboard
RED = (226, 64, 58)            # #e2403a the pupils' red scarf, the flag
RED_DARK = (214, 70, 60)       # #d6463c the teacher's red pen, signboards
GRID_GREEN = (104, 160, 110)   # #68a06e the squares of composition paper
PENCIL = (70, 66, 96)          # #424260 handwriting
BUTTON_TOP = (255, 251, 242)   # #fffbf2 buttons: a paper face, lit from above
BUTTON_BOTTOM = (247, 234, 211)  # #f7ead3
WHITE = (255, 255, 255)

# No picture carries a word: names, titles and the essay are written over the pictures by the
# game, in the player's language. So nothing here draws text, and no font is needed.


# ----------------------------------------------------------------------------------------------
# Colour helpers
# ----------------------------------------------------------------------------------------------
def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def alpha(colour, value):
    return (colour[0], colour[1], colour[2], int(value))


def name_seed(text):
    """A stable number for a name: Python's own hash() changes between runs."""
    return int.from_bytes(hashlib.md5(text.encode("utf-8")).digest()[:8], "big")


def name_colour(text, saturation=0.42, value=0.86):
    hue = (name_seed(text) % 360) / 360.0
    r, g, b = colorsys.hsv_to_rgb(hue, saturation, value)
    return (int(r * 255), int(g * 255), int(b * 255))
