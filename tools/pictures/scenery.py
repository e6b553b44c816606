"""Parts the place pictures share: skies, clouds, the moon, windows, trees, furniture, houses."""

import math

from PIL import Image, ImageChops, ImageDraw

from pictures.canvas import *


# ----------------------------------------------------------------------------------------------
# Scene parts shared by the place pictures
# ----------------------------------------------------------------------------------------------
def sky_colours(time):
    if time == "night":
        return NIGHT_DEEP, NIGHT
    if time == "dusk":
        return (246, 170, 120), (255, 222, 170)
    if time == "morning":
        return (190, 220, 245), (255, 240, 214)
    return SKY_DEEP, mix(SKY, WHITE, 0.4)


def draw_sky(c, box, time, rng, stars=True):
    top, bottom = sky_colours(time)
    c.gradient(box, top, bottom)
    x0, y0, x1, y1 = box
    if time == "night":
        if stars:
            for _ in range(int((x1 - x0) * (y1 - y0) / 1400) + 3):
                x, y = rng.uniform(x0 + 4, x1 - 4), rng.uniform(y0 + 4, y0 + (y1 - y0) * 0.8)
                c.light().circle((x, y), rng.uniform(0.8, 2.0), fill=alpha((255, 246, 210), rng.randint(150, 255)))
    else:
        for _ in range(2):
            cx, cy = rng.uniform(x0 + 30, x1 - 30), rng.uniform(y0 + 16, y0 + (y1 - y0) * 0.45)
            draw_cloud(c, cx, cy, rng.uniform(0.5, 0.9) * min(1.0, (x1 - x0) / 300), time)


def draw_cloud(c, x, y, size, time="day"):
    colour = WHITE if time != "dusk" else (255, 236, 220)
    for dx, dy, r in ((-34, 4, 18), (-12, -8, 24), (14, -4, 22), (36, 6, 16), (0, 8, 20)):
        c.circle((x + dx * size, y + dy * size), r * size, fill=alpha(colour, 230))


def draw_moon(c, x, y, r):
    c = c.light()
    c.glow((x, y), r * 3.2, (255, 240, 190), 0.35)
    c.circle((x, y), r, fill=(255, 244, 200))
    c.circle((x - r * 0.3, y - r * 0.2), r * 0.18, fill=(240, 228, 180))
    c.circle((x + r * 0.28, y + r * 0.3), r * 0.12, fill=(240, 228, 180))


def draw_sun(c, x, y, r, time="day"):
    colour = SUN if time != "dusk" else (255, 180, 110)
    c.glow((x, y), r * 3, colour, 0.5)
    c.circle((x, y), r, fill=colour)


def draw_window(c, box, time, rng, curtains=CORAL_LIGHT):
    x0, y0, x1, y1 = box
    c.shadow(lambda d: d.rounded_rectangle(c.box(box), radius=c.s(6), fill=(0, 0, 0, 255)), (0, 3), 4, 0.2)
    c.rounded((x0 - 6, y0 - 6, x1 + 6, y1 + 6), 8, fill=WHITE if time != "night" else (200, 200, 230))
    glass = sub_canvas(c)
    draw_sky(glass, box, time, rng)
    if time == "night":
        draw_moon(glass, x0 + (x1 - x0) * 0.68, y0 + (y1 - y0) * 0.3, min(x1 - x0, y1 - y0) * 0.13)
    elif time in ("day", "morning"):
        # A tree top and a far roof make the window look out onto somewhere.
        glass.circle((x0 + (x1 - x0) * 0.15, y1 - 4), (x1 - x0) * 0.22, fill=mix(GREEN, SKY, 0.25))
    mask = Image.new("L", c.image.size, 0)
    ImageDraw.Draw(mask).rectangle(c.box(box), fill=255)
    c.paste_layer(glass.image, mask=mask)
    frame = WHITE if time != "night" else (200, 200, 230)
    mx = (x0 + x1) / 2
    c.rectangle((mx - 3, y0, mx + 3, y1), frame)
    c.rectangle((x0, (y0 + y1) / 2 - 3, x1, (y0 + y1) / 2 + 3), frame)
    c.rectangle((x0 - 10, y1 + 4, x1 + 10, y1 + 12), mix(frame, INK, 0.08))
    if curtains:
        w = (x1 - x0) * 0.2
        for side, x in ((-1, x0 - 8), (1, x1 + 8)):
            points = [(x, y0 - 14), (x - side * w, y0 - 14), (x - side * w * 0.55, (y0 + y1) / 2), (x - side * w * 0.85, y1 + 10),
                      (x + side * 4, y1 + 10)]
            c.polygon(points, fill=curtains)
            c.line([(x - side * w * 0.45, y0 - 8), (x - side * w * 0.3, y1 + 2)], mix(curtains, INK, 0.12), 2)
        c.rounded((x0 - 24, y0 - 20, x1 + 24, y0 - 12), 4, fill=WOOD_DARK)


def draw_tree(c, x, ground, size, colour=GREEN):
    c.rounded((x - size * 0.09, ground - size * 0.9, x + size * 0.09, ground), size * 0.05, fill=WOOD_DARK)
    dark = mix(colour, INK, 0.15)
    c.circle((x - size * 0.22, ground - size * 0.95), size * 0.34, fill=dark)
    c.circle((x + size * 0.24, ground - size * 0.98), size * 0.32, fill=dark)
    c.circle((x, ground - size * 1.22), size * 0.42, fill=colour)
    c.circle((x - size * 0.1, ground - size * 1.32), size * 0.16, fill=alpha(WHITE, 50))


def draw_plant(c, x, base, size):
    c.rounded((x - size * 0.32, base - size * 0.45, x + size * 0.32, base), size * 0.1, fill=CORAL)
    c.rectangle((x - size * 0.36, base - size * 0.5, x + size * 0.36, base - size * 0.4), CORAL_DARK)
    for angle, length in ((-60, 0.9), (-100, 1.1), (-130, 0.8), (-30, 0.7), (-80, 1.0)):
        a = math.radians(angle)
        tip = (x + math.cos(a) * size * length, base - size * 0.5 + math.sin(a) * size * length)
        c.line([(x, base - size * 0.5), tip], GREEN_DARK, size * 0.06)
        c.ellipse((tip[0] - size * 0.16, tip[1] - size * 0.1, tip[0] + size * 0.16, tip[1] + size * 0.1), fill=GREEN)


def lamp_geometry(x, base, size):
    """The desk lamp's arm, shade and bulb, shared by the lamp and by the light it casts."""
    pivot = (x - size * 0.2, base - size * 1.0)
    arm = [(x, base), (x + size * 0.12, base - size * 0.62), pivot]
    shade = [(pivot[0] - size * 0.1, pivot[1] - size * 0.06), (pivot[0] + size * 0.1, pivot[1] - size * 0.06),
             (pivot[0] + size * 0.3, pivot[1] + size * 0.26), (pivot[0] - size * 0.3, pivot[1] + size * 0.26)]
    bulb = (pivot[0], pivot[1] + size * 0.27)
    return arm, shade, bulb


def draw_lamp(c, x, base, size, lit):
    arm, shade, bulb = lamp_geometry(x, base, size)
    c.ellipse((x - size * 0.3, base - size * 0.08, x + size * 0.3, base + size * 0.04), fill=INK_SOFT)
    c.line(arm, INK_SOFT, size * 0.06)
    c.polygon(shade, fill=CORAL)
    c.line([shade[3], shade[2]], CORAL_DARK, size * 0.05)


def draw_bed(c, x0, floor, x1, height, blanket):
    c.rounded((x0, floor - height * 1.5, x0 + 16, floor), 6, fill=WOOD_DARK)  # head board
    c.rounded((x0, floor - height * 0.6, x1, floor - height * 0.15), 10, fill=WOOD)
    c.rounded((x0 + 10, floor - height * 0.95, x1 - 4, floor - height * 0.45), 14, fill=blanket)
    for i in range(4):  # a simple check on the blanket
        x = x0 + 40 + i * (x1 - x0 - 60) / 4
        c.line([(x, floor - height * 0.92), (x, floor - height * 0.5)], alpha(WHITE, 80), 3)
    c.rounded((x0 + 18, floor - height * 1.1, x0 + 86, floor - height * 0.82), 12, fill=WHITE)
    c.rectangle((x0 + 4, floor - height * 0.15, x0 + 12, floor), WOOD_DARK)
    c.rectangle((x1 - 12, floor - height * 0.15, x1 - 4, floor), WOOD_DARK)


def draw_desk(c, x0, floor, x1, top):
    c.rounded((x0, top, x1, top + 12), 4, fill=WOOD)
    c.rectangle((x0 + 8, top + 12, x0 + 18, floor), WOOD_DARK)
    c.rectangle((x1 - 18, top + 12, x1 - 8, floor), WOOD_DARK)
    c.rounded((x1 - 70, top + 12, x1 - 18, top + 60), 3, fill=mix(WOOD, WOOD_DARK, 0.4))


def draw_books(c, x, base, rng, count=4, height=40):
    for i in range(count):
        colour = [CORAL, GREEN, SKY_DEEP, SUN, (190, 160, 220)][(i + rng.randint(0, 4)) % 5]
        h = height * rng.uniform(0.75, 1.0)
        w = height * rng.uniform(0.2, 0.28)
        c.rounded((x, base - h, x + w, base), 2, fill=colour)
        c.rectangle((x + 1, base - h * 0.8, x + w - 1, base - h * 0.72), alpha(WHITE, 120))
        x += w + 2
    return x


def draw_floor(c, box, colour, boards=True):
    x0, y0, x1, y1 = box
    c.gradient(box, mix(colour, INK, 0.06), colour)
    if boards:
        for i in range(1, 4):
            y = y0 + (y1 - y0) * (i / 4) ** 0.8
            c.line([(x0, y), (x1, y)], alpha(mix(colour, INK, 0.3), 70), 1.5, rounded_ends=False)


def draw_house(c, x, ground, w, h, colour, roof, time, rng):
    c.rectangle((x, ground - h, x + w, ground), colour)
    c.polygon([(x - 8, ground - h), (x + w / 2, ground - h - w * 0.42), (x + w + 8, ground - h)], fill=roof)
    lit = (255, 224, 140)
    for row in range(max(1, int(h / 46))):
        for col in range(2):
            wx = x + w * (0.18 + col * 0.44)
            wy = ground - h + 14 + row * 42
            if wy + 22 > ground - 30:
                continue
            on = time == "night" and rng.random() < 0.7
            c.rounded((wx, wy, wx + w * 0.22, wy + 22), 3, fill=mix(SKY, WHITE, 0.3))
            if on:
                c.light().rounded((wx, wy, wx + w * 0.22, wy + 22), 3, fill=lit)
                c.light().glow((wx + w * 0.11, wy + 11), 26, lit, 0.35)
    c.rounded((x + w * 0.38, ground - 34, x + w * 0.62, ground), 3, fill=mix(colour, INK, 0.35))


def place_time(name):
    if any(w in name for w in ("夜", "晚上", "深夜", "半夜")):
        return "night"
    if any(w in name for w in ("黄昏", "傍晚", "夕阳", "晚霞")):
        return "dusk"
    if any(w in name for w in ("早", "晨", "清晨")):
        return "morning"
    return "day"


def night_tint(c, box):
    """Evening falls on a room: everything takes the blue of the night, lights come after."""
    layer = Image.new("RGBA", c.image.size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).rectangle(c.box(box), fill=(40, 40, 110, 255))
    base = c.image.convert("RGB")
    multiplied = ImageChops.multiply(base, Image.new("RGB", base.size, (96, 108, 178)))
    blended = Image.blend(base, multiplied, 0.85).convert("RGBA")
    blended.putalpha(c.image.getchannel("A"))
    c.image = blended


def draw_plane_tree(c, x, ground, size, time="day"):
    """An old plane tree (梧桐): a pale mottled trunk and a wide, flat crown."""
    bark = (196, 178, 150)
    c.polygon([(x - size * 0.12, ground), (x - size * 0.07, ground - size * 0.9), (x + size * 0.07, ground - size * 0.9),
               (x + size * 0.13, ground)], fill=bark)
    for k in range(5):
        c.ellipse((x - size * 0.08 + (k % 2) * size * 0.06, ground - size * (0.2 + k * 0.15),
                   x - size * 0.02 + (k % 2) * size * 0.06, ground - size * (0.14 + k * 0.15)), fill=(160, 146, 118))
    c.line([(x, ground - size * 0.8), (x - size * 0.35, ground - size * 1.05)], bark, size * 0.06)
    c.line([(x, ground - size * 0.75), (x + size * 0.4, ground - size * 1.0)], bark, size * 0.06)
    leaf = GREEN if time != "night" else mix(GREEN, NIGHT, 0.4)
    dark = mix(leaf, INK, 0.18)
    for dx, dy, r, colour in ((-0.55, -1.1, 0.32, dark), (0.55, -1.08, 0.34, dark), (-0.25, -1.28, 0.38, leaf),
                              (0.25, -1.3, 0.38, leaf), (0.0, -1.1, 0.36, leaf), (-0.7, -1.0, 0.22, leaf),
                              (0.72, -0.98, 0.22, leaf)):
        c.circle((x + dx * size, ground + dy * size), r * size, fill=colour)
    for dx, dy in ((-0.3, -1.4), (0.2, -1.45), (0.5, -1.2)):
        c.circle((x + dx * size, ground + dy * size), size * 0.08, fill=alpha(WHITE, 50))


def draw_bicycle(c, x, ground, size, frame_colour=CORAL):
    r = size * 0.3
    back, front = (x - size * 0.42, ground - r), (x + size * 0.42, ground - r)
    for cx, cy in (back, front):
        c.circle((cx, cy), r, outline=INK, width=size * 0.05)
        for k in range(6):
            a = math.radians(k * 30)
            c.line([(cx - math.cos(a) * r, cy - math.sin(a) * r), (cx + math.cos(a) * r, cy + math.sin(a) * r)],
                   alpha(INK_SOFT, 160), 1, rounded_ends=False)
    pedal = (x - size * 0.05, ground - r)
    seat = (x - size * 0.18, ground - r - size * 0.42)
    bar = (x + size * 0.3, ground - r - size * 0.48)
    c.line([back, pedal, (x + size * 0.26, ground - r - size * 0.36), seat, back], frame_colour, size * 0.045)
    c.line([pedal, seat], frame_colour, size * 0.045)
    c.line([front, bar], frame_colour, size * 0.045)
    c.line([(bar[0] - size * 0.08, bar[1] - size * 0.03), (bar[0] + size * 0.08, bar[1] + size * 0.01)], INK, size * 0.04)
    c.rounded((seat[0] - size * 0.09, seat[1] - size * 0.04, seat[0] + size * 0.08, seat[1] + size * 0.02), 3, fill=INK)


def draw_alley_walls(c, box, ground, time, rng):
    """Low old houses along a lane: white walls, grey tiled roofs."""
    x0, y0, x1, y1 = box
    x = x0 - 20
    while x < x1:
        w = rng.uniform(130, 190)
        top = ground - rng.uniform(120, 160)
        c.rectangle((x, top, x + w, ground), (244, 240, 230))
        c.rectangle((x, ground - 30, x + w, ground), (206, 202, 196))
        c.polygon([(x - 10, top), (x + w + 10, top), (x + w - 6, top - 26), (x + 6, top - 26)], fill=(120, 126, 140))
        for k in range(int(w // 14)):
            c.line([(x + 6 + k * 14, top - 24), (x + k * 14, top - 2)], alpha(INK, 50), 1.5)
        wx = x + w * 0.3
        c.rounded((wx, top + 30, wx + 40, top + 70), 3, fill=(214, 174, 120))
        c.rounded((wx + 3, top + 33, wx + 37, top + 67), 2, fill=mix(SKY, WHITE, 0.3))
        x += w + 6
