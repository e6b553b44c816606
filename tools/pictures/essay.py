"""The essay page: a sheet of composition paper with its printed header rules, a faint grid and
the teacher's red stamp. Every word on it (the heading, the pupil's class and name, the title and
the opening of the essay) is written over it by the game in the player's language."""

import math
import random

from pictures.canvas import *


# ----------------------------------------------------------------------------------------------
# The essay page (1000x1300). game/Layout/DialogueLayout.cpp places the words on these boxes,
# given here in pixels of the page from its top-left corner.
# ----------------------------------------------------------------------------------------------
HEADER_RULE_Y = 136
CLASS_LINE = (610, 72, 920)      # x from, y, x to: the pupil writes the class on it
NAME_LINE = (610, 116, 920)
BODY = (80, 196, 920, 1150)      # the title's row and the essay under it
STAMP_CENTRE = (850, 1170)


def make_essay_page(path):
    w, h = 1000, 1300
    c = Canvas(w, h, 2)
    rng = random.Random(name_seed("EssayPage"))
    c.shadow(lambda d: d.rounded_rectangle(c.box((8, 8, w - 8, h - 8)), radius=c.s(14), fill=(0, 0, 0, 255)), (0, 4), 5, 0.3)
    c.rounded((8, 8, w - 8, h - 8), 14, fill=PAPER)
    c.glow((w / 2, h / 2), 900, WHITE, 0.35, squash=1.3)

    # the printed header: a double rule and the two lines to write the class and the name on
    left, right = BODY[0], BODY[2]
    c.line([(left, HEADER_RULE_Y), (right, HEADER_RULE_Y)], alpha(GRID_GREEN, 200), 2.5, rounded_ends=False)
    c.line([(left, HEADER_RULE_Y + 7), (right, HEADER_RULE_Y + 7)], alpha(GRID_GREEN, 140), 1, rounded_ends=False)
    for x0, y, x1 in (CLASS_LINE, NAME_LINE):
        c.line([(x0, y), (x1, y)], alpha(GRID_GREEN, 200), 1.5, rounded_ends=False)

    # A faint grid under the writing: it reads as composition paper, yet is light enough that
    # lines of any script lie on it without having to keep to its squares.
    x0, y0, x1, y1 = BODY
    grid = sub_canvas(c)
    cell = 42
    for k in range(int((x1 - x0) // cell) + 1):
        x = x0 + k * cell
        grid.line([(x, y0), (x, y1)], alpha(GRID_GREEN, 45), 1, rounded_ends=False)
    for k in range(int((y1 - y0) // cell) + 1):
        y = y0 + k * cell
        grid.line([(x0, y), (x1, y)], alpha(GRID_GREEN, 45), 1, rounded_ends=False)
    c.paste_layer(grid.image)
    c.rounded((x0 - 8, y0 - 8, x1 + 8, y1 + 8), 4, outline=alpha(GRID_GREEN, 200), width=2)

    # The teacher liked it: a red flower stamp, a circle of petals round a star.
    mx, my = STAMP_CENTRE
    red = alpha(RED_DARK, 220)
    for k in range(10):
        a = math.radians(k * 36 + rng.uniform(-3, 3))
        c.circle((mx + math.cos(a) * 44, my + math.sin(a) * 44), 13, outline=red, width=3)
    c.circle((mx, my), 32, outline=red, width=3.5)
    star = [(mx + 20 * math.cos(math.radians(-90 + i * 36)) * (1 if i % 2 == 0 else 0.45),
             my + 20 * math.sin(math.radians(-90 + i * 36)) * (1 if i % 2 == 0 else 0.45)) for i in range(10)]
    c.polygon(star, fill=red)
    c.grain(name_seed("EssayPaper"), strength=3)
    c.rounded((8, 8, w - 8, h - 8), 14, outline=PAPER_LINE, width=2)
    return c.save(path)
