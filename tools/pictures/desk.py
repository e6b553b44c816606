"""The two wooden scenes: the table the cards lie on and the title background."""

import math
import random

import numpy as np
from PIL import Image, ImageDraw

from pictures.canvas import *
from pictures.scenery import draw_books, draw_cloud, draw_plant


def smooth_noise(rng, width, height, grid_w, grid_h):
    """Smooth random field in [-1, 1]: a small random grid scaled up with bicubic filtering."""
    small = rng.uniform(0, 255, (grid_h, grid_w)).astype(np.uint8)
    big = Image.fromarray(small, "L").resize((width, height), Image.BICUBIC)
    return np.asarray(big, dtype=np.float32) / 127.5 - 1.0


def wood_texture(width, height, seed, planks=3, light=WOOD_LIGHT, dark=WOOD, line=WOOD_DARK, perspective=0.0):
    """Wood seen from above: planks along the width, wavy grain, long fibres. With perspective
    the far (top) end of the wood is squeezed and a little darker, as on a desk seen at a slant."""
    rng = np.random.RandomState(seed % (2 ** 32))
    ys = np.linspace(0.0, 1.0, height, dtype=np.float32)[:, None]
    if perspective:
        ys = ys ** (1.0 + perspective)
    ys = np.repeat(ys, width, axis=1)
    wobble = smooth_noise(rng, width, height, 6, 5) * 0.45 + smooth_noise(rng, width, height, 30, 14) * 0.06
    fibres = smooth_noise(rng, width, height, max(2, width // 90), max(4, height // 3)) * 0.5
    plank = np.minimum((ys * planks).astype(np.int32), planks - 1)
    offsets = rng.uniform(0, 10, planks).astype(np.float32)
    rings = ys * planks * 4.0 + wobble + offsets[plank]
    phase = np.sin(rings * 2.0 * np.pi)
    tone = 0.45 + 0.2 * phase + 0.2 * fibres
    shade = rng.uniform(-0.12, 0.12, planks).astype(np.float32)[plank]
    tone = np.clip(tone + shade, 0.0, 1.0)
    colour = (np.array(light, np.float32)[None, None, :] * (1 - tone[..., None])
              + np.array(dark, np.float32)[None, None, :] * tone[..., None])
    thin = np.abs(np.sin(rings * 2.0 * np.pi * 1.0 + 0.6)) ** 40
    colour = colour * (1 - 0.18 * thin[..., None]) + np.array(line, np.float32) * 0.18 * thin[..., None]
    # the gaps between planks
    gap = np.abs(ys * planks - np.round(ys * planks))
    edge = np.clip(1.0 - gap * height / planks / 2.2, 0.0, 1.0)
    edge[ys < 0.02] = 0
    edge[ys > 0.98] = 0
    colour = colour * (1 - 0.45 * edge[..., None]) + np.array(line, np.float32) * 0.45 * edge[..., None]
    if perspective:
        far = np.linspace(0.86, 1.0, height, dtype=np.float32)[:, None, None]
        colour = colour * far
    return Image.fromarray(np.clip(colour, 0, 255).astype(np.uint8), "RGB").convert("RGBA")


def make_table(path):
    """The desk the cards lie on, 1800x700: a light wooden top seen from the pupil's seat,
    its front edge along the bottom, quiet enough for the cards to stand out."""
    w, h = 1800, 700
    c = Canvas(w, h, 2)
    seed = name_seed("Table")
    top_box = (10, 8, w - 10, h - 46)
    c.shadow(lambda d: d.rounded_rectangle(c.box((10, 8, w - 10, h - 10)), radius=c.s(26), fill=(0, 0, 0, 255)),
             (0, 4), 4, 0.35)
    # front edge of the desk
    c.gradient((10, h - 80, w - 10, h - 10), mix(WOOD_DARK, WOOD, 0.4), mix(WOOD_DARK, INK, 0.25), radius=24)
    wood = wood_texture(c.s(w - 20), c.s(h - 54), seed, planks=3, perspective=0.35)
    mask = Image.new("L", wood.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, wood.size[0] - 1, wood.size[1] - 1), radius=c.s(24), fill=255)
    layer = c.blank()
    layer.paste(wood, (c.s(10), c.s(8)), mask)
    c.paste_layer(layer)
    # a light from the window falls on the desk from the upper left
    c.glow((520, 260), 900, (255, 244, 214), 0.35, squash=0.5)
    # the lip between the top and the front edge catches the light
    c.line([(34, h - 46), (w - 34, h - 46)], alpha(WOOD_LIGHT, 230), 3, rounded_ends=True)
    c.line([(34, h - 42), (w - 34, h - 42)], alpha(mix(WOOD_DARK, INK, 0.3), 110), 2, rounded_ends=True)
    # the pencil groove along the far edge
    c.rounded((200, 26, w - 200, 40), 7, fill=alpha(mix(WOOD_DARK, INK, 0.2), 120))
    c.rounded((200, 33, w - 200, 40), 5, fill=alpha(WOOD_LIGHT, 120))
    # a pencil resting in the groove, and a small doodle in the corner: somebody sits here
    c.rounded((260, 24, 560, 38), 6, fill=(240, 196, 80))
    c.polygon([(560, 24), (600, 31), (560, 38)], fill=WOOD_LIGHT)
    c.polygon([(588, 29), (600, 31), (588, 33)], fill=INK)
    c.rounded((246, 24, 266, 38), 4, fill=CORAL_LIGHT)
    star = [(w - 110 + 16 * math.cos(math.radians(-90 + i * 36)) * (1 if i % 2 == 0 else 0.45),
             h - 120 + 16 * math.sin(math.radians(-90 + i * 36)) * (1 if i % 2 == 0 else 0.45)) for i in range(10)]
    c.line(star + [star[0]], alpha(INK, 70), 2)
    c.rounded(top_box, 24, outline=alpha(mix(WOOD_DARK, INK, 0.2), 120), width=2)
    return c.save(path)


def lerp_point(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def quad_point(quad, u, v):
    """A point inside a four-cornered page (top-left, top-right, bottom-right, bottom-left)."""
    top = lerp_point(quad[0], quad[1], u)
    bottom = lerp_point(quad[3], quad[2], u)
    return lerp_point(top, bottom, v)


def draw_open_book(c, left_page, right_page, rng):
    for quad in (left_page, right_page):
        c.shadow(lambda d, quad=quad: d.polygon(c.points(quad), fill=(0, 0, 0, 255)), (0, 8), 10, 0.3)
    # the cover peeking out under the pages
    cover = [(left_page[0][0] - 10, left_page[0][1] - 4), (right_page[1][0] + 10, right_page[1][1] - 4),
             (right_page[2][0] + 16, right_page[2][1] + 10), (left_page[3][0] - 16, left_page[3][1] + 10)]
    c.polygon(cover, fill=(110, 160, 120))
    for quad in (left_page, right_page):
        c.polygon(quad, fill=PAPER)
        columns, rows = 14, 9
        for row in range(rows):
            v0 = 0.1 + row * 0.088
            v1 = v0 + 0.066
            c.polygon([quad_point(quad, 0.08, v0), quad_point(quad, 0.92, v0), quad_point(quad, 0.92, v1),
                       quad_point(quad, 0.08, v1)], outline=alpha(GRID_GREEN, 150), width=1.2)
            for col in range(1, columns):
                u = 0.08 + 0.84 * col / columns
                c.line([quad_point(quad, u, v0), quad_point(quad, u, v1)], alpha(GRID_GREEN, 110), 1, rounded_ends=False)
    # the spine shadow where the pages meet
    spine = sub_canvas(c)
    spine.polygon([lerp_point(left_page[1], left_page[0], 0.08), left_page[1], left_page[2],
                   lerp_point(left_page[2], left_page[3], 0.08)], fill=(120, 90, 60, 60))
    spine.polygon([right_page[0], lerp_point(right_page[0], right_page[1], 0.06),
                   lerp_point(right_page[3], right_page[2], 0.06), right_page[3]], fill=(120, 90, 60, 45))
    c.paste_layer(soft(spine.image, c.s(5)))
    # A few pencil squiggles on the left page: the essay has just begun. Its first row stays
    # empty for the title, which the title screen writes there in the player's language.
    for row, start, length in ((1, 2, 12), (2, 0, 14), (3, 0, 6)):
        v = 0.1 + row * 0.088 + 0.033
        points = []
        for k in range(length * 4 + 1):
            u = 0.08 + 0.84 * (start + 0.2 + k / 4.0 * 0.95) / 14
            x, y = quad_point(left_page, u, v)
            points.append((x, y + math.sin(k * 1.9 + row) * 3.2 + rng.uniform(-0.8, 0.8)))
        c.line(points, alpha(PENCIL, 150), 2.2)


def draw_pencil(c, tip, angle, length, width, colour=(240, 196, 80)):
    a = math.radians(angle)
    dx, dy = math.cos(a), math.sin(a)
    nx, ny = -dy, dx
    def at(t, s):
        return (tip[0] + dx * t + nx * s, tip[1] + dy * t + ny * s)
    body = [at(34, -width / 2), at(length, -width / 2), at(length, width / 2), at(34, width / 2)]
    c.shadow(lambda d: d.polygon(c.points([at(0, 0)] + body), fill=(0, 0, 0, 255)), (4, 8), 5, 0.3)
    c.polygon(body, fill=colour)
    c.polygon([at(34, -width / 6), at(length, -width / 6), at(length, width / 6), at(34, width / 6)], fill=mix(colour, WHITE, 0.25))
    c.polygon([at(0, 0), at(34, -width / 2), at(34, width / 2)], fill=WOOD_LIGHT)
    c.polygon([at(0, 0), at(11, -width / 6.2), at(11, width / 6.2)], fill=INK)
    c.polygon([at(length, -width / 2), at(length + 18, -width / 2), at(length + 18, width / 2), at(length, width / 2)],
              fill=(200, 200, 206))
    c.polygon([at(length + 18, -width / 2), at(length + 40, -width / 2), at(length + 40, width / 2), at(length + 18, width / 2)],
              fill=CORAL_LIGHT)


# The open book on the title screen's desk, its pages' corners (top-left, top-right,
# bottom-right, bottom-left) in pixels from the picture's top-left corner.
# game/Layout/TitleLayout.cpp writes the essay's title on the first row of the left page.
BOOK_LEFT_PAGE = [(170, 808), (486, 800), (490, 1068), (126, 1080)]
BOOK_RIGHT_PAGE = [(494, 800), (810, 808), (854, 1080), (490, 1068)]


def make_title_background(path):
    """A desk under a window on a sunny afternoon, the composition book open on it. The upper
    middle stays a plain, softly lit wall: the game's title is written there."""
    w, h = 1920, 1080
    c = Canvas(w, h, 2)
    rng = random.Random(name_seed("TitleBackground"))
    desk_y = 760
    c.gradient((0, 0, w, desk_y), (244, 222, 196), (252, 238, 216))
    # wallpaper: faint vertical stripes
    for x in range(0, w, 64):
        c.rectangle((x, 0, x + 22, desk_y), alpha(WHITE, 38))
    c.rectangle((0, desk_y - 60, w, desk_y), (236, 212, 180))  # skirting
    c.rectangle((0, desk_y - 64, w, desk_y - 58), (226, 198, 164))

    # The window on the left, with a branch outside.
    window = (130, 110, 640, 620)
    c.shadow(lambda d: d.rounded_rectangle(c.box(window), radius=c.s(10), fill=(0, 0, 0, 255)), (0, 8), 12, 0.25)
    c.rounded((window[0] - 16, window[1] - 16, window[2] + 16, window[3] + 16), 14, fill=WHITE)
    glass = sub_canvas(c)
    glass.gradient(window, (140, 190, 232), (226, 240, 250))
    for x, y, s in ((260, 220, 1.7), (520, 300, 1.2), (330, 420, 0.9)):
        draw_cloud(glass, x, y, s)
    glass.ellipse((80, 480, 520, 760), fill=mix(GREEN, SKY, 0.35))
    glass.ellipse((360, 520, 820, 800), fill=mix(GREEN, SKY, 0.2))
    glass.line([(660, 140), (560, 220), (470, 250)], WOOD_DARK, 12)
    glass.line([(560, 220), (540, 300)], WOOD_DARK, 7)
    for x, y in ((470, 250), (500, 220), (540, 300), (580, 200), (610, 170), (520, 260), (555, 285), (600, 150)):
        glass.ellipse((x - 26, y - 14, x + 26, y + 14), fill=GREEN if rng.random() < 0.6 else GREEN_DARK)
    mask = Image.new("L", c.image.size, 0)
    ImageDraw.Draw(mask).rectangle(c.box(window), fill=255)
    c.paste_layer(glass.image, mask=mask)
    mx, my = (window[0] + window[2]) / 2, (window[1] + window[3]) / 2
    c.rectangle((mx - 7, window[1], mx + 7, window[3]), WHITE)
    c.rectangle((window[0], my - 7, window[2], my + 7), WHITE)
    c.rounded((window[0] - 34, window[3] + 14, window[2] + 34, window[3] + 34), 6, fill=(250, 246, 240))
    # curtains
    c.rounded((window[0] - 70, window[1] - 54, window[2] + 70, window[1] - 38), 8, fill=WOOD_DARK)
    for side, x in ((-1, window[0] - 20), (1, window[2] + 20)):
        cw = 110
        points = [(x + side * 40, window[1] - 44), (x - side * cw, window[1] - 44), (x - side * cw * 0.45, my),
                  (x - side * cw * 0.8, window[3] + 60), (x + side * 40, window[3] + 60)]
        c.polygon(points, fill=CORAL_LIGHT)
        for k in range(3):
            fx = x - side * (cw * 0.2 + k * 22)
            c.line([(fx, window[1] - 36), (fx + side * 10, window[3] + 52)], alpha(CORAL, 90), 3)
    draw_plant(c, window[0] + 80, window[3] + 14, 70)

    # Sunlight: soft beams from the window across the wall and onto the desk.
    beams = sub_canvas(c)
    beams.polygon([(window[2], window[1] + 40), (window[2], window[3]), (1300, 1080), (1720, 1080), (1200, 500)],
                  fill=(255, 248, 220, 110))
    c.paste_layer(soft(beams.image, c.s(40)))
    c.glow((960, 300), 700, (255, 250, 232), 0.55, squash=0.55)

    # A shelf on the right with books, a clock and a small photo.
    shelf_y = 420
    c.shadow(lambda d: d.rounded_rectangle(c.box((1380, shelf_y, 1800, shelf_y + 18)), radius=c.s(4),
                                           fill=(0, 0, 0, 255)), (0, 8), 8, 0.25)
    c.rounded((1380, shelf_y, 1800, shelf_y + 18), 4, fill=WOOD_DARK)
    x = draw_books(c, 1410, shelf_y, rng, 6, 130)
    c.polygon([(x + 4, shelf_y), (x + 34, shelf_y - 118), (x + 58, shelf_y - 112), (x + 30, shelf_y)], fill=SKY_DEEP)
    c.rounded((1640, shelf_y - 96, 1730, shelf_y), 6, fill=WHITE, outline=WOOD_DARK, width=5)
    c.polygon([(1652, shelf_y - 14), (1680, shelf_y - 58), (1712, shelf_y - 14)], fill=GREEN)
    c.circle((1706, shelf_y - 72), 10, fill=SUN)
    clock_x, clock_y = 1720, 230
    c.shadow(lambda d: d.ellipse(c.box((clock_x - 54, clock_y - 54, clock_x + 54, clock_y + 54)), fill=(0, 0, 0, 255)),
             (0, 6), 6, 0.2)
    c.circle((clock_x, clock_y), 54, fill=WHITE, outline=CORAL, width=8)
    for k in range(12):
        a = math.radians(k * 30)
        c.circle((clock_x + math.cos(a) * 40, clock_y + math.sin(a) * 40), 3, fill=INK_SOFT)
    c.line([(clock_x, clock_y), (clock_x, clock_y - 34)], INK, 6)
    c.line([(clock_x, clock_y), (clock_x + 24, clock_y + 12)], INK, 6)
    # a child's drawing pinned to the wall
    drawing = [(1470, 96), (1612, 108), (1604, 216), (1462, 204)]
    c.shadow(lambda d: d.polygon(c.points(drawing), fill=(0, 0, 0, 255)), (0, 5), 5, 0.2)
    c.polygon(drawing, fill=WHITE)
    c.circle((1510, 136), 16, fill=SUN)
    c.line([(1480, 188), (1518, 154), (1546, 178), (1576, 144), (1596, 190)], GREEN_DARK, 5)
    c.circle((1538, 102), 7, fill=CORAL)

    # The desk top, seen at a slant: a wooden band from the wall down to the bottom edge.
    wood = wood_texture(c.s(w), c.s(h - desk_y), name_seed("TitleDesk"), planks=2, perspective=0.6)
    layer = c.blank()
    layer.paste(wood, (0, c.s(desk_y)))
    c.paste_layer(layer)
    c.gradient((0, desk_y, w, desk_y + 14), mix(WOOD_DARK, INK, 0.1), WOOD_DARK)
    c.rectangle((0, desk_y + 14, w, desk_y + 18), alpha(WOOD_LIGHT, 200))
    c.glow((1100, 960), 720, (255, 240, 200), 0.5, squash=0.35)

    # The composition book, open, with a pencil across the right page. It lies left of the
    # title screen's column of buttons, which would otherwise cover it.
    left_page, right_page = BOOK_LEFT_PAGE, BOOK_RIGHT_PAGE
    draw_open_book(c, left_page, right_page, rng)
    draw_pencil(c, (550, 990), -22, 230, 22)
    # an eraser, a cup of pencils, and a little paper star
    c.shadow(lambda d: d.rounded_rectangle(c.box((1400, 990, 1490, 1032)), radius=c.s(8), fill=(0, 0, 0, 255)), (3, 6), 5, 0.3)
    c.rounded((1400, 990, 1490, 1032), 8, fill=(250, 250, 250))
    c.rounded((1400, 990, 1442, 1032), 8, fill=SKY_DEEP)
    c.rectangle((1432, 990, 1442, 1032), SKY_DEEP)
    cup = (1500, 700, 1610, 880)
    for k, (angle, colour) in enumerate(((-12, CORAL), (-2, SUN), (8, GREEN), (16, SKY_DEEP))):
        a = math.radians(angle - 90)
        base = (1530 + k * 16, 760)
        tip = (base[0] + math.cos(a) * 150, base[1] + math.sin(a) * 150)
        c.line([base, tip], colour, 14)
        c.circle(tip, 7, fill=mix(colour, INK, 0.2))
    c.shadow(lambda d: d.rounded_rectangle(c.box(cup), radius=c.s(18), fill=(0, 0, 0, 255)), (6, 10), 8, 0.3)
    c.rounded(cup, 18, fill=(244, 238, 226))
    c.rounded((cup[0], cup[1] + 50, cup[2], cup[1] + 78), 0, fill=CORAL)
    c.ellipse((cup[0], cup[1] - 10, cup[2], cup[1] + 18), fill=(214, 204, 190))
    star = [(1320 + 34 * math.cos(math.radians(-90 + i * 36)) * (1 if i % 2 == 0 else 0.45),
             960 + 34 * math.sin(math.radians(-90 + i * 36)) * (1 if i % 2 == 0 else 0.45)) for i in range(10)]
    c.shadow(lambda d: d.polygon(c.points(star), fill=(0, 0, 0, 255)), (3, 6), 4, 0.3)
    c.polygon(star, fill=SUN)
    # dust in the sunbeam
    for _ in range(26):
        x, y = rng.uniform(760, 1500), rng.uniform(420, 900)
        c.circle((x, y), rng.uniform(1.5, 3.5), fill=alpha(WHITE, rng.randint(90, 170)))
    c.grain(name_seed("TitlePaper"), strength=3)
    return c.save(path)
