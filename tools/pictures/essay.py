"""The essay page: squared composition paper with the start of the essay in pencil."""

import math
import random

from PIL import Image, ImageDraw

from pictures.canvas import *


# ----------------------------------------------------------------------------------------------
# The essay page (1000x1300): squared composition paper with the start of the essay in pencil
# ----------------------------------------------------------------------------------------------
ESSAY_TITLE = "我身边的人"
ESSAY_PARAGRAPHS = [
    "我身边有很多人。每天早上叫我起床的是妈妈，在黑板上写字的是老师，和我一起跑步的是同学。",
    "他们都是普通的人，可是每一个人都让我觉得很温暖。",
    "我想把他们一个一个写下来。",
]


def handwritten_character(canvas, character, centre, size, rng):
    """One character in pencil: a little tilt, a little wobble, never quite the same twice."""
    s = canvas.scale
    face = font(size * s * rng.uniform(0.93, 1.03), bold=False, serif=True)
    tile_size = int(size * s * 1.6)
    tile = Image.new("RGBA", (tile_size, tile_size), (0, 0, 0, 0))
    ImageDraw.Draw(tile).text((tile_size / 2, tile_size / 2), character, font=face, anchor="mm",
                              fill=alpha(PENCIL, rng.randint(215, 245)), stroke_width=int(0.4 * s),
                              stroke_fill=alpha(PENCIL, 160))
    tile = tile.rotate(rng.uniform(-5.0, 5.0), resample=Image.BICUBIC)
    x = int(centre[0] * s + rng.uniform(-1.8, 1.8) * s - tile_size / 2)
    y = int(centre[1] * s + rng.uniform(-2.2, 2.2) * s - tile_size / 2)
    layer = canvas.blank()
    layer.alpha_composite(tile, (max(0, x), max(0, y)))
    canvas.paste_layer(layer)


def make_essay_page(path):
    w, h = 1000, 1300
    c = Canvas(w, h, 2)
    rng = random.Random(name_seed("EssayPage"))
    c.shadow(lambda d: d.rounded_rectangle(c.box((8, 8, w - 8, h - 8)), radius=c.s(14), fill=(0, 0, 0, 255)), (0, 4), 5, 0.3)
    c.rounded((8, 8, w - 8, h - 8), 14, fill=PAPER)
    c.glow((w / 2, h / 2), 900, WHITE, 0.35, squash=1.3)

    columns, cell, gap = 20, 42, 14
    grid_w = columns * cell
    left = (w - grid_w) / 2
    top = 196
    rows = int((h - 90 - top + gap) // (cell + gap))
    # header
    c.text((left, 82), "作文", 40, fill=GRID_GREEN, bold=True, serif=True, anchor="lm")
    c.line([(left, 126), (left + grid_w, 126)], alpha(GRID_GREEN, 200), 2.5, rounded_ends=False)
    c.line([(left, 133), (left + grid_w, 133)], alpha(GRID_GREEN, 140), 1, rounded_ends=False)
    for label, x, line_w in (("班级", left + 330, 150), ("姓名", left + 600, 170)):
        c.text((x, 92), label, 22, fill=GRID_GREEN, bold=False, anchor="lm")
        c.line([(x + 54, 106), (x + 54 + line_w, 106)], alpha(GRID_GREEN, 200), 1.5, rounded_ends=False)
    handwritten_row = [(left + 330 + 54 + 20, "三年级二班")]
    for x, text in handwritten_row:
        for i, character in enumerate(text):
            handwritten_character(c, character, (x + i * 26 + 12, 92), 22, rng)

    # the squares
    grid = sub_canvas(c)
    for row in range(rows):
        y = top + row * (cell + gap)
        grid.rectangle((left, y, left + grid_w, y + cell), alpha(WHITE, 110))
        grid.draw(lambda d, y=y: d.rectangle(c.box((left, y, left + grid_w, y + cell)), outline=alpha(GRID_GREEN, 210),
                                               width=int(c.s(1.6))))
        for col in range(1, columns):
            x = left + col * cell
            grid.line([(x, y), (x, y + cell)], alpha(GRID_GREEN, 150), 1, rounded_ends=False)
    c.paste_layer(grid.image)
    c.rounded((left - 8, top - 8, left + grid_w + 8, top + rows * (cell + gap) - gap + 8), 4,
              outline=alpha(GRID_GREEN, 200), width=2)

    def cell_centre(index):
        row, col = divmod(index, columns)
        return left + col * cell + cell / 2, top + row * (cell + gap) + cell / 2

    # The title sits in the middle of the first row, the paragraphs start two squares in.
    title_start = (columns - len(ESSAY_TITLE)) // 2
    for i, character in enumerate(ESSAY_TITLE):
        handwritten_character(c, character, cell_centre(title_start + i), 32, rng)
    index = columns
    underline_cells = []
    for number, paragraph in enumerate(ESSAY_PARAGRAPHS):
        index = (index + columns - 1) // columns * columns + 2
        for character in paragraph:
            # Chinese convention: a comma or full stop never starts a line, it squeezes into
            # the last square of the line before.
            if character in "，。、！？" and index % columns == 0:
                x, y = cell_centre(index - 1)
                handwritten_character(c, character, (x + cell * 0.45, y), 31, rng)
                continue
            x, y = cell_centre(index)
            handwritten_character(c, character, (x, y), 31, rng)
            if number == 1:
                underline_cells.append(index)
            index += 1
    # The teacher liked the second paragraph: a red wavy line under it, and a mark at the end.
    rows_marked = {}
    for i in underline_cells:
        rows_marked.setdefault(i // columns, []).append(i % columns)
    for row, cols in rows_marked.items():
        y = top + row * (cell + gap) + cell + 6
        x_start, x_end = left + min(cols) * cell + 4, left + (max(cols) + 1) * cell - 4
        points = []
        steps = int((x_end - x_start) / 3)
        for k in range(steps + 1):
            x = x_start + (x_end - x_start) * k / steps
            points.append((x, y + math.sin((x - x_start) / 7.0) * 2.6))
        c.line(points, alpha(RED_DARK, 200), 2)
    mark_row = index // columns + 1
    mx, my = left + grid_w - 70, top + mark_row * (cell + gap) + cell + 10
    c.draw(lambda d: d.ellipse(c.box((mx - 44, my - 40, mx + 44, my + 40)), outline=alpha(RED_DARK, 220), width=int(c.s(3.5))))
    c.text((mx, my - 2), "优", 48, fill=alpha(RED_DARK, 230), bold=False, serif=True)
    c.grain(name_seed("EssayPaper"), strength=3)
    c.rounded((8, 8, w - 8, h - 8), 14, outline=PAPER_LINE, width=2)
    return c.save(path)
