"""Place pictures: a scene chosen by keywords in the place's name, framed like a card, with a
blank ribbon for the name the game writes on it."""

import math
import random

from PIL import Image, ImageDraw

from pictures.canvas import *
from pictures.scenery import (draw_alley_walls, draw_bed, draw_bicycle, draw_books, draw_cloud, draw_desk,
                              draw_floor, draw_house, draw_lamp, draw_moon, draw_plane_tree, draw_plant,
                              draw_sky, draw_sun, draw_tree, draw_window, lamp_geometry, night_tint,
                              place_time)


# ----------------------------------------------------------------------------------------------
# Place scenes. Each draws into the frame (x0, y0, x1, y1); the name ribbon covers the bottom
# band, so what matters stands above y1 - 60.
# ----------------------------------------------------------------------------------------------
def scene_classroom(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    floor = y0 + (y1 - y0) * 0.68
    c.gradient((x0, y0, x1, floor), (250, 236, 204), (255, 246, 224))
    c.rectangle((x0, floor - 26, x1, floor), (236, 214, 176))  # wainscot
    draw_floor(c, (x0, floor, x1, y1), WOOD_LIGHT)
    # blackboard
    bx0, by0, bx1, by1 = x0 + 70, y0 + 34, x0 + 330, y0 + 168
    c.shadow(lambda d: d.rounded_rectangle(c.box((bx0, by0, bx1, by1)), radius=c.s(6), fill=(0, 0, 0, 255)), (0, 4), 5, 0.25)
    c.rounded((bx0 - 8, by0 - 8, bx1 + 8, by1 + 8), 8, fill=WOOD_DARK)
    c.gradient((bx0, by0, bx1, by1), mix(BOARD, INK, 0.1), BOARD, radius=3)
    chalk = alpha((245, 245, 235), 230)
    # The lesson in chalk, with no words in any language: a sun over a little family holding
    # hands, the people around us.
    c.circle((bx1 - 44, by0 + 28), 9, outline=chalk, width=2)
    feet, people = by0 + 72, ((-54, 1.0), (-18, 0.9), (18, 0.62), (54, 0.95))
    for dx, tall in people:
        fx = (bx0 + bx1) / 2 + dx
        neck = feet - 10 - 26 * tall
        c.circle((fx, neck - 7), 7, outline=chalk, width=2)
        c.line([(fx, neck), (fx, feet - 10)], chalk, 2)
        c.line([(fx - 7, feet), (fx, feet - 10), (fx + 7, feet)], chalk, 2)
    hands = [((bx0 + bx1) / 2 + dx, feet - 10 - 26 * tall + 9) for dx, tall in people]
    c.line([(hands[0][0] - 10, hands[0][1] + 8)] + hands + [(hands[-1][0] + 10, hands[-1][1] + 8)], chalk, 2)
    for i, length in enumerate((0.7, 0.55, 0.62)):
        y = by0 + 88 + i * 20
        c.line([(bx0 + 30, y), (bx0 + 30 + (bx1 - bx0 - 60) * length, y)], alpha((245, 245, 235), 120), 3)
    c.rounded((bx0 + 20, by1 + 6, bx1 - 20, by1 + 14), 3, fill=WOOD)
    c.rectangle((bx0 + 50, by1 + 1, bx0 + 66, by1 + 6), WHITE)
    c.rectangle((bx0 + 76, by1 + 1, bx0 + 88, by1 + 6), CORAL_LIGHT)
    # window with a plant on its sill
    draw_window(c, (x1 - 150, y0 + 40, x1 - 40, y0 + 170), time, rng, curtains=None)
    draw_plant(c, x1 - 72, y0 + 176, 34)
    # clock
    c.circle((x0 + 36, y0 + 60), 20, fill=WHITE, outline=INK_SOFT, width=3)
    c.line([(x0 + 36, y0 + 60), (x0 + 36, y0 + 48)], INK, 2.5)
    c.line([(x0 + 36, y0 + 60), (x0 + 45, y0 + 64)], INK, 2.5)
    # two rows of desks seen from the back of the room
    for row, (y, scale) in enumerate(((floor + 6, 0.8), (floor + 48, 1.0))):
        count = 4 if row == 0 else 3
        span = (x1 - x0 - 80)
        for i in range(count):
            cx = x0 + 40 + span * (i + 0.5) / count
            w, h = 92 * scale, 14 * scale
            c.shadow(lambda d, cx=cx, w=w, y=y: d.rounded_rectangle(c.box((cx - w / 2, y, cx + w / 2, y + 40 * scale)),
                                                                    radius=c.s(4), fill=(0, 0, 0, 255)), (0, 3), 3, 0.18)
            c.rectangle((cx - w / 2 + 6, y + h, cx - w / 2 + 12, y + 44 * scale), WOOD_DARK)
            c.rectangle((cx + w / 2 - 12, y + h, cx + w / 2 - 6, y + 44 * scale), WOOD_DARK)
            c.rounded((cx - w / 2, y + h, cx + w / 2, y + h + 22 * scale), 3, fill=mix(WOOD, WOOD_DARK, 0.25))
            c.rounded((cx - w / 2, y, cx + w / 2, y + h + 2), 4, fill=WOOD)
            if rng.random() < 0.6:
                c.rounded((cx - 16 * scale, y + 2, cx + 10 * scale, y + 8 * scale), 2,
                          fill=[CORAL, SKY_DEEP, GREEN, SUN][rng.randint(0, 3)])


def scene_room(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    night = time == "night"
    floor = y0 + (y1 - y0) * 0.7
    c.gradient((x0, y0, x1, floor), (232, 236, 246), (246, 240, 232))
    # a row of small dots: wallpaper
    for yy in range(int(y0 + 18), int(floor - 10), 34):
        for xx in range(int(x0 + 18), int(x1), 40):
            c.circle((xx + (17 if (yy // 34) % 2 else 0), yy), 2.2, fill=alpha(SKY_DEEP, 90))
    draw_floor(c, (x0, floor, x1, y1), WOOD)
    c.ellipse((x0 + 150, floor + 30, x0 + 400, floor + 90), fill=alpha(CORAL_LIGHT, 200))  # rug
    window = (x0 + 205, y0 + 44, x0 + 335, y0 + 170)
    draw_window(c, window, time, rng)
    # bed on the left
    draw_bed(c, x0 + 14, floor + 40, x0 + 196, 70, (150, 180, 225))
    # desk on the right with the composition book and a lamp
    desk_top = floor - 52
    draw_desk(c, x1 - 170, floor + 26, x1 - 18, desk_top)
    c.polygon([(x1 - 150, desk_top + 2), (x1 - 96, desk_top - 4), (x1 - 86, desk_top + 2)], fill=WHITE)
    c.rounded((x1 - 152, desk_top - 3, x1 - 100, desk_top + 2), 2, fill=(120, 170, 120))
    draw_lamp(c, x1 - 48, desk_top, 58, lit=night)
    # shelf with books
    c.rounded((x1 - 175, y0 + 80, x1 - 30, y0 + 88), 3, fill=WOOD_DARK)
    draw_books(c, x1 - 165, y0 + 80, rng, 5, 42)
    c.circle((x1 - 58, y0 + 66), 13, fill=SUN)  # a toy ball
    # a picture on the wall
    c.rounded((x0 + 60, y0 + 40, x0 + 136, y0 + 100), 4, fill=WHITE, outline=WOOD_DARK, width=3)
    c.polygon([(x0 + 68, y0 + 92), (x0 + 92, y0 + 62), (x0 + 112, y0 + 92)], fill=GREEN)
    c.circle((x0 + 118, y0 + 56), 8, fill=CORAL)


def lights_room(c, box, time, rng):
    """The desk lamp and the moonlight, drawn after the room has taken the colour of night."""
    x0, y0, x1, y1 = box
    floor = y0 + (y1 - y0) * 0.7
    desk_top = floor - 52
    window = (x0 + 205, y0 + 44, x0 + 335, y0 + 170)
    # Moonlight falls from the window across the floor.
    beam = sub_canvas(c)
    beam.polygon([(window[0], window[3] + 12), (window[2], window[3] + 12), (window[2] + 70, y1), (window[0] - 30, y1)],
                 fill=(170, 180, 255, 46))
    c.paste_layer(soft(beam.image, c.s(6)))
    arm, shade, bulb = lamp_geometry(x1 - 48, desk_top, 58)
    c.glow((bulb[0], bulb[1] + 10), 210, (255, 196, 110), 0.55, squash=0.75)
    c.glow((bulb[0], desk_top), 80, (255, 232, 170), 0.75, squash=0.35)
    c.polygon([shade[3], shade[2], (bulb[0] + 60, desk_top), (bulb[0] - 60, desk_top)], fill=(255, 230, 160, 60))
    c.polygon(shade, fill=(246, 150, 110))
    c.circle(bulb, 7, fill=(255, 248, 220))


def scene_kitchen(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    floor = y0 + (y1 - y0) * 0.72
    c.gradient((x0, y0, x1, floor), (236, 244, 236), (248, 248, 238))
    for yy in range(int(y0 + 150), int(floor), 22):  # tiles behind the counter
        c.line([(x0, yy), (x1, yy)], alpha(GREEN_DARK, 50), 1.2, rounded_ends=False)
    for xx in range(int(x0), int(x1), 22):
        c.line([(xx, y0 + 150), (xx, floor)], alpha(GREEN_DARK, 50), 1.2, rounded_ends=False)
    draw_floor(c, (x0, floor, x1, y1), (226, 208, 184))
    draw_window(c, (x0 + 200, y0 + 30, x0 + 320, y0 + 130), time, rng, curtains=(255, 230, 170))
    # counter
    top = floor - 60
    c.rounded((x0 + 10, top, x1 - 10, top + 12), 4, fill=(250, 250, 245))
    c.rectangle((x0 + 14, top + 12, x1 - 14, floor + 20), (200, 220, 204))
    for i in range(5):
        dx = x0 + 14 + i * (x1 - x0 - 28) / 5
        c.rounded((dx + 6, top + 22, dx + (x1 - x0 - 28) / 5 - 6, floor + 12), 5, fill=(214, 232, 216))
        c.rounded((dx + (x1 - x0 - 28) / 10 - 10, top + 28, dx + (x1 - x0 - 28) / 10 + 10, top + 33), 2, fill=INK_SOFT)
    # stove, pot and steam
    c.rounded((x0 + 60, top - 8, x0 + 170, top + 2), 3, fill=INK_SOFT)
    c.rounded((x0 + 76, top - 52, x0 + 152, top - 8), 10, fill=CORAL)
    c.rounded((x0 + 70, top - 58, x0 + 158, top - 48), 5, fill=CORAL_DARK)
    c.circle((x0 + 114, top - 62), 6, fill=CORAL_DARK)
    for i in range(3):
        sx = x0 + 94 + i * 20
        c.line([(sx, top - 74), (sx - 6, top - 92), (sx + 4, top - 110), (sx - 2, top - 126)], alpha(WHITE, 200), 5)
    # bowls and a cutting board
    c.rounded((x0 + 360, top - 6, x0 + 460, top + 2), 3, fill=WOOD)
    for i, colour in enumerate((SKY_DEEP, SUN)):
        bx = x0 + 380 + i * 42
        c.ellipse((bx - 18, top - 26, bx + 18, top - 4), fill=colour)
        c.rectangle((bx - 18, top - 26, bx + 18, top - 15), alpha(WHITE, 0))
    # hanging utensils
    c.rounded((x1 - 150, y0 + 40, x1 - 40, y0 + 46), 3, fill=WOOD_DARK)
    for i, length in enumerate((48, 60, 42)):
        ux = x1 - 130 + i * 36
        c.line([(ux, y0 + 46), (ux, y0 + 46 + length)], INK_SOFT, 3)
        c.ellipse((ux - 9, y0 + 40 + length, ux + 9, y0 + 60 + length), fill=INK_SOFT)


def scene_living_room(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    floor = y0 + (y1 - y0) * 0.7
    c.gradient((x0, y0, x1, floor), (250, 230, 214), (252, 242, 230))
    draw_floor(c, (x0, floor, x1, y1), WOOD)
    draw_window(c, (x0 + 40, y0 + 40, x0 + 170, y0 + 160), time, rng)
    # sofa
    sx0, sx1, sy = x0 + 200, x1 - 60, floor + 10
    c.shadow(lambda d: d.rounded_rectangle(c.box((sx0, sy - 100, sx1, sy)), radius=c.s(20), fill=(0, 0, 0, 255)), (0, 5), 6, 0.2)
    sofa = [(130, 170, 150), (150, 140, 196), (204, 150, 120), (120, 160, 200)][rng.randint(0, 3)]
    c.rounded((sx0 + 10, sy - 110, sx1 - 10, sy - 40), 22, fill=mix(sofa, INK, 0.1))
    c.rounded((sx0, sy - 60, sx1, sy), 18, fill=sofa)
    c.rounded((sx0 - 6, sy - 86, sx0 + 34, sy), 16, fill=mix(sofa, INK, 0.05))
    c.rounded((sx1 - 34, sy - 86, sx1 + 6, sy), 16, fill=mix(sofa, INK, 0.05))
    c.rounded((sx0 + 50, sy - 98, sx0 + 110, sy - 52), 12, fill=SUN)
    c.rounded((sx1 - 110, sy - 98, sx1 - 50, sy - 52), 12, fill=CORAL_LIGHT)
    if "画" in info:
        # A wall covered with a child's drawings of birds, pinned up at odd angles.
        for i in range(7):
            fx = sx0 + 16 + (i % 4) * 66 + (18 if i >= 4 else 0)
            fy = y0 + 22 + (i // 4) * 58
            tilt = rng.uniform(-5, 5)
            sheet = [(fx, fy + tilt * 0.4), (fx + 58, fy - tilt * 0.4), (fx + 58 + tilt * 0.3, fy + 46), (fx + tilt * 0.3, fy + 46)]
            c.shadow(lambda d, sheet=sheet: d.polygon(c.points(sheet), fill=(0, 0, 0, 255)), (0, 2), 2, 0.2)
            c.polygon(sheet, fill=WHITE)
            bx, by = fx + 29, fy + 25
            colour = [CORAL, SKY_DEEP, SUN, GREEN][i % 4]
            c.ellipse((bx - 12, by - 7, bx + 10, by + 8), fill=colour)
            c.circle((bx + 10, by - 6), 6, fill=colour)
            c.polygon([(bx + 15, by - 7), (bx + 21, by - 5), (bx + 15, by - 3)], fill=SUN_DEEP)
            c.polygon([(bx - 12, by - 2), (bx - 20, by - 8), (bx - 18, by + 4)], fill=colour)
            c.circle((bx + 11, by - 7), 1.5, fill=INK)
            c.circle((fx + 29, fy + 3), 2.5, fill=CORAL_DARK)
    else:
        # picture frames above the sofa
        for i, colour in enumerate((SKY_DEEP, GREEN, CORAL)):
            fx = sx0 + 40 + i * 80
            c.rounded((fx, y0 + 50, fx + 56, y0 + 100), 4, fill=WHITE, outline=WOOD_DARK, width=3)
            c.circle((fx + 28, y0 + 75), 12, fill=colour)
    # low table with a teapot
    c.rounded((x0 + 190, floor + 34, x0 + 360, floor + 46), 5, fill=WOOD_DARK)
    c.ellipse((x0 + 250, floor + 8, x0 + 290, floor + 36), fill=WHITE)
    draw_plant(c, x1 - 28, floor + 20, 30)


def scene_street(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    ground = y0 + (y1 - y0) * 0.68
    draw_sky(c, (x0, y0, x1, ground), time, rng)
    if time == "night":
        draw_moon(c, x1 - 80, y0 + 60, 22)
    elif time == "dusk":
        draw_sun(c, x1 - 110, ground - 30, 34, time)
    colours = [(244, 204, 170), (210, 224, 236), (246, 226, 178), (226, 206, 226), (200, 226, 200)]
    roofs = [CORAL, INK_SOFT, CORAL_DARK, (120, 140, 180), GREEN_DARK]
    x = x0 - 10
    i = rng.randint(0, 4)
    while x < x1:
        w = rng.uniform(80, 120)
        h = rng.uniform(90, 150)
        draw_house(c, x, ground, w, h, colours[i % 5], roofs[(i + 2) % 5], time, rng)
        x += w + rng.uniform(14, 30)
        i += 1
    draw_tree(c, x0 + 120, ground + 4, 70)
    draw_tree(c, x1 - 150, ground + 4, 60)
    c.rectangle((x0, ground, x1, ground + 16), (230, 222, 210))  # pavement
    c.gradient((x0, ground + 16, x1, y1), (170, 170, 180), (150, 150, 164))
    for i in range(6):
        dx = x0 + 20 + i * 100
        c.rounded((dx, ground + 56, dx + 50, ground + 62), 3, fill=alpha(WHITE, 200))
    # street lamp
    lx = x0 + 40
    c.rectangle((lx - 3, ground - 130, lx + 3, ground + 4), INK_SOFT)
    c.rounded((lx - 14, ground - 142, lx + 14, ground - 126), 6, fill=INK_SOFT)
    c.ellipse((lx - 9, ground - 130, lx + 9, ground - 120), fill=WHITE)
    if time == "night":
        c.light().ellipse((lx - 9, ground - 130, lx + 9, ground - 120), fill=(255, 236, 170))
        c.light().glow((lx, ground - 120), 90, (255, 220, 150), 0.5)
        c.light().glow((lx + 20, ground + 30), 110, (255, 220, 150), 0.25, squash=0.3)


def scene_park(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    horizon = y0 + (y1 - y0) * 0.58
    draw_sky(c, (x0, y0, x1, horizon + 40), time, rng)
    if time == "night":
        draw_moon(c, x1 - 90, y0 + 60, 22)
    else:
        draw_sun(c, x1 - 90, y0 + 60, 26, time)
    grass = GREEN if time != "night" else mix(GREEN, NIGHT, 0.5)
    c.ellipse((x0 - 120, horizon - 40, x0 + 300, horizon + 120), fill=mix(grass, SKY, 0.35))
    c.ellipse((x0 + 200, horizon - 60, x1 + 120, horizon + 140), fill=mix(grass, SKY, 0.2))
    c.gradient((x0, horizon + 20, x1, y1), grass, mix(grass, SUN, 0.15))
    # pond
    c.ellipse((x0 + 40, horizon + 60, x0 + 230, horizon + 110), fill=SKY_DEEP)
    c.ellipse((x0 + 70, horizon + 70, x0 + 150, horizon + 84), fill=alpha(WHITE, 110))
    # path
    c.polygon([(x0 + 320, y1), (x0 + 380, horizon + 20), (x0 + 400, horizon + 20), (x0 + 470, y1)], fill=(238, 222, 190))
    for x, size in ((x0 + 60, 66), (x0 + 280, 80), (x1 - 40, 72)):
        draw_tree(c, x, horizon + 40, size, grass)
    # bench
    bx = x1 - 190
    by = horizon + 70
    c.rounded((bx, by - 34, bx + 100, by - 26), 3, fill=WOOD_DARK)
    c.rounded((bx, by - 16, bx + 100, by - 8), 3, fill=WOOD)
    c.rectangle((bx + 8, by - 8, bx + 14, by + 12), INK_SOFT)
    c.rectangle((bx + 86, by - 8, bx + 92, by + 12), INK_SOFT)
    for _ in range(14):  # flowers
        fx, fy = rng.uniform(x0 + 10, x1 - 10), rng.uniform(horizon + 40, y1 - 70)
        c.circle((fx, fy), 3.5, fill=[CORAL, SUN, WHITE, CORAL_LIGHT][rng.randint(0, 3)])


def scene_shop(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    ground = y0 + (y1 - y0) * 0.76
    draw_sky(c, (x0, y0, x1, ground), time, rng)
    sx0, sx1, top = x0 + 60, x1 - 60, y0 + 50
    c.shadow(lambda d: d.rectangle(c.box((sx0, top, sx1, ground)), fill=(0, 0, 0, 255)), (0, 4), 6, 0.2)
    c.rectangle((sx0, top, sx1, ground), (250, 236, 210))
    c.rounded((sx0 + 60, top + 8, sx1 - 60, top + 48), 8, fill=INK)
    # The sign shows what is sold: a sweet and a bottle.
    mx = (sx0 + sx1) / 2
    c.circle((mx - 22, top + 28), 9, fill=SUN)
    for side in (-1, 1):
        c.polygon([(mx - 22 + side * 8, top + 28), (mx - 22 + side * 20, top + 20), (mx - 22 + side * 20, top + 36)], fill=SUN)
    c.rounded((mx + 14, top + 18, mx + 30, top + 40), 4, fill=SKY)
    c.rectangle((mx + 18, top + 13, mx + 26, top + 19), SKY)
    # striped awning
    aw_top, aw_bottom = top + 56, top + 96
    stripes = 10
    for i in range(stripes):
        ax0 = sx0 - 10 + i * (sx1 - sx0 + 20) / stripes
        ax1 = ax0 + (sx1 - sx0 + 20) / stripes
        colour = CORAL if i % 2 == 0 else WHITE
        c.rectangle((ax0, aw_top, ax1, aw_bottom), colour)
        c.ellipse((ax0, aw_bottom - 12, ax1, aw_bottom + 12), fill=colour)
    # shop window with shelves of colourful goods
    wx0, wy0, wx1, wy1 = sx0 + 24, aw_bottom + 24, sx0 + 230, ground - 20
    c.rounded((wx0, wy0, wx1, wy1), 6, fill=mix(SKY, WHITE, 0.4))
    for row in range(3):
        y = wy0 + 32 + row * 34
        if y > wy1 - 4:
            break
        c.rectangle((wx0 + 6, y, wx1 - 6, y + 4), WOOD_DARK)
        x = wx0 + 12
        while x < wx1 - 24:
            w = rng.uniform(12, 20)
            h = rng.uniform(14, 26)
            c.rounded((x, y - h, x + w, y), 3, fill=[CORAL, SUN, GREEN, SKY_DEEP, (200, 160, 230)][rng.randint(0, 4)])
            x += w + 4
    # door
    c.rounded((sx1 - 130, aw_bottom + 24, sx1 - 40, ground), 6, fill=WOOD)
    c.rounded((sx1 - 120, aw_bottom + 34, sx1 - 50, aw_bottom + 90), 4, fill=mix(SKY, WHITE, 0.3))
    c.circle((sx1 - 54, (aw_bottom + ground) / 2 + 20), 4, fill=SUN_DEEP)
    c.rectangle((x0, ground, x1, y1), (226, 218, 204))


def scene_school_gate(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    ground = y0 + (y1 - y0) * 0.72
    draw_sky(c, (x0, y0, x1, ground), time, rng)
    # school building behind
    c.rectangle((x0 + 150, y0 + 80, x1 - 40, ground), (240, 226, 206))
    for row in range(3):
        for col in range(6):
            wx = x0 + 170 + col * 56
            wy = y0 + 96 + row * 44
            if wx + 32 < x1 - 50 and wy + 24 < ground - 40:
                c.rounded((wx, wy, wx + 32, wy + 24), 3, fill=mix(SKY_DEEP, WHITE, 0.3))
    # flag pole
    fx = x0 + 110
    c.rectangle((fx - 2, y0 + 30, fx + 2, ground), INK_SOFT)
    c.polygon([(fx + 2, y0 + 32), (fx + 54, y0 + 40), (fx + 50, y0 + 60), (fx + 2, y0 + 64)], fill=RED)
    # gate: two pillars and an arch with a sign
    g0, g1 = x0 + 190, x1 - 90
    for px in (g0, g1 - 34):
        c.shadow(lambda d, px=px: d.rectangle(c.box((px, ground - 150, px + 34, ground)), fill=(0, 0, 0, 255)), (3, 3), 4, 0.2)
        c.rectangle((px, ground - 150, px + 34, ground), (224, 214, 200))
        c.rectangle((px - 4, ground - 158, px + 38, ground - 148), (200, 190, 176))
    c.rounded((g0 + 20, ground - 150, g1 - 20, ground - 112), 6, fill=CORAL)
    # The school's emblem on the arch: a sun rising over an open book.
    ex, ey = (g0 + g1) / 2, ground - 131
    c.circle((ex, ey - 2), 9, fill=SUN)
    for k in range(7):
        a = math.radians(180 + k * 30)
        c.line([(ex + math.cos(a) * 13, ey - 2 + math.sin(a) * 13), (ex + math.cos(a) * 18, ey - 2 + math.sin(a) * 18)], SUN, 2)
    c.polygon([(ex - 24, ey + 4), (ex, ey + 9), (ex + 24, ey + 4), (ex + 24, ey + 13), (ex, ey + 17), (ex - 24, ey + 13)], fill=PAPER)
    # fence
    for fxx in range(int(x0), int(g0), 16):
        c.rectangle((fxx, ground - 52, fxx + 4, ground), INK_SOFT)
    for fxx in range(int(g1 + 4), int(x1), 16):
        c.rectangle((fxx, ground - 52, fxx + 4, ground), INK_SOFT)
    c.rectangle((x0, ground - 46, g0, ground - 42), INK_SOFT)
    c.rectangle((g1, ground - 46, x1, ground - 42), INK_SOFT)
    draw_tree(c, x0 + 44, ground + 2, 58)
    draw_tree(c, x1 - 40, ground + 2, 52)
    c.gradient((x0, ground, x1, y1), (232, 222, 206), (214, 204, 188))


def scene_playground(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    horizon = y0 + (y1 - y0) * 0.45
    draw_sky(c, (x0, y0, x1, horizon), time, rng)
    c.rectangle((x0 + 40, horizon - 80, x0 + 320, horizon), (240, 226, 206))
    for col in range(6):
        c.rounded((x0 + 56 + col * 44, horizon - 66, x0 + 84 + col * 44, horizon - 46), 3, fill=mix(SKY_DEEP, WHITE, 0.3))
        c.rounded((x0 + 56 + col * 44, horizon - 36, x0 + 84 + col * 44, horizon - 16), 3, fill=mix(SKY_DEEP, WHITE, 0.3))
    draw_tree(c, x1 - 60, horizon + 4, 64)
    draw_tree(c, x1 - 150, horizon + 4, 50)
    c.rectangle((x0, horizon, x1, y1), (206, 110, 90))  # running track
    c.ellipse((x0 + 40, horizon + 24, x1 - 40, y1 + 120), fill=GREEN)
    for i in range(3):
        c.ellipse((x0 + 14 + i * 9, horizon + 8 + i * 6, x1 - 14 - i * 9, y1 + 150 - i * 6), outline=alpha(WHITE, 200), width=2)
    # a goal
    gx = x0 + (x1 - x0) / 2
    c.rectangle((gx - 70, horizon + 40, gx + 70, horizon + 44), WHITE)
    c.rectangle((gx - 70, horizon + 40, gx - 66, horizon + 90), WHITE)
    c.rectangle((gx + 66, horizon + 40, gx + 70, horizon + 90), WHITE)
    c.circle((gx + 110, horizon + 118), 12, fill=WHITE, outline=INK, width=2)


def scene_library(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    floor = y0 + (y1 - y0) * 0.76
    c.gradient((x0, y0, x1, floor), (240, 230, 214), (250, 242, 228))
    draw_floor(c, (x0, floor, x1, y1), WOOD)
    for shelf_x in (x0 + 20, x0 + 200, x0 + 380):
        c.rounded((shelf_x, y0 + 30, shelf_x + 150, floor), 4, fill=WOOD_DARK)
        for row in range(4):
            base = y0 + 80 + row * 56
            c.rectangle((shelf_x + 8, base - 46, shelf_x + 142, base), mix(WOOD_DARK, INK, 0.3))
            draw_books(c, shelf_x + 12, base, rng, 6, 42)
            c.rectangle((shelf_x + 4, base, shelf_x + 146, base + 6), WOOD)


def scene_landscape(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    horizon = y0 + (y1 - y0) * 0.6
    draw_sky(c, (x0, y0, x1, horizon + 60), time, rng)
    if time == "night":
        draw_moon(c, x0 + 110, y0 + 70, 24)
    else:
        draw_sun(c, x0 + 110, y0 + 80, 28, time)
    grass = GREEN if time != "night" else mix(GREEN, NIGHT, 0.5)
    c.ellipse((x0 - 150, horizon - 70, x0 + 330, horizon + 150), fill=mix(grass, SKY, 0.4))
    c.ellipse((x0 + 180, horizon - 40, x1 + 160, horizon + 160), fill=mix(grass, SKY, 0.25))
    c.gradient((x0, horizon + 40, x1, y1), grass, mix(grass, SUN, 0.2))
    c.polygon([(x0 + 220, y1), (x0 + 300, horizon + 40), (x0 + 318, horizon + 40), (x0 + 380, y1)], fill=(238, 222, 190))
    draw_tree(c, x1 - 90, horizon + 60, 78, grass)
    draw_tree(c, x0 + 70, horizon + 70, 60, grass)
    draw_house(c, x0 + 380, horizon + 44, 70, 60, (250, 236, 214), CORAL, time, rng)


def scene_stall(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    ground = y0 + (y1 - y0) * 0.7
    draw_sky(c, (x0, y0, x1, ground), "morning" if time == "day" else time, rng)
    draw_alley_walls(c, box, ground, time, rng)
    c.gradient((x0, ground, x1, y1), (214, 206, 192), (196, 188, 174))
    # the stall: a counter under a striped awning, bamboo steamers stacked on it
    sx0, sx1 = x0 + 150, x1 - 90
    top = ground - 62
    c.shadow(lambda d: d.rectangle(c.box((sx0, top, sx1, ground + 20)), fill=(0, 0, 0, 255)), (0, 4), 5, 0.25)
    c.rectangle((sx0, top, sx1, ground + 20), (236, 224, 200))
    c.rectangle((sx0, top, sx1, top + 8), WOOD_DARK)
    c.rectangle((sx0 + 4, y0 + 50, sx0 + 10, top), WOOD_DARK)
    c.rectangle((sx1 - 10, y0 + 50, sx1 - 4, top), WOOD_DARK)
    for k in range(8):
        ax0 = sx0 - 16 + k * (sx1 - sx0 + 32) / 8
        ax1 = ax0 + (sx1 - sx0 + 32) / 8
        colour = SKY_DEEP if k % 2 == 0 else WHITE
        c.rectangle((ax0, y0 + 22, ax1, y0 + 46), colour)
        c.ellipse((ax0, y0 + 36, ax1, y0 + 58), fill=colour)
    c.rounded((sx0 - 18, y0 + 16, sx1 + 18, y0 + 24), 3, fill=mix(SKY_DEEP, INK, 0.3))
    sign_x = (sx0 + sx1) / 2
    c.rounded((sign_x - 50, top + 22, sign_x + 50, top + 58), 5, fill=RED_DARK)
    c.rounded((sign_x - 46, top + 26, sign_x + 46, top + 54), 4, outline=alpha(SUN, 160), width=1.5)
    # A steaming bowl on the sign says breakfast in every language.
    c.draw(lambda d: d.chord(c.box((sign_x - 18, top + 30, sign_x + 18, top + 54)), 0, 180, fill=SUN))
    for k in (-8, 0, 8):
        c.line([(sign_x + k, top + 39), (sign_x + k + 3, top + 34), (sign_x + k, top + 29)], alpha(SUN, 200), 2)
    bamboo, band = (226, 196, 140), (190, 150, 96)
    for stack, sx in enumerate((sx0 + 46, sx0 + 112)):
        tiers = 3 if stack == 0 else 2
        for k in range(tiers):
            y = top - 2 - k * 17
            c.rounded((sx - 30, y - 16, sx + 30, y), 5, fill=bamboo)
            c.rectangle((sx - 30, y - 10, sx + 30, y - 7), band)
        lid_y = top - 2 - tiers * 17
        c.draw(lambda d, sx=sx, lid_y=lid_y: d.chord(c.box((sx - 31, lid_y - 12, sx + 31, lid_y + 10)), 180, 360,
                                                     fill=mix(bamboo, WHITE, 0.15)))
        for k in range(3):
            steam_x = sx - 14 + k * 14
            base_y = lid_y - 8
            c.line([(steam_x, base_y), (steam_x - 5, base_y - 12), (steam_x + 3, base_y - 24), (steam_x - 2, base_y - 34)],
                   alpha(WHITE, 210), 4)
    # a pot of soy milk and bowls
    px = sx1 - 52
    c.rounded((px - 26, top - 36, px + 26, top), 7, fill=(180, 186, 196))
    c.ellipse((px - 28, top - 41, px + 28, top - 31), fill=(250, 246, 236))
    for k in range(3):
        c.ellipse((px - 86 + k * 17, top - 11, px - 71 + k * 17, top - 1), fill=WHITE)
    # a low table with two stools in front
    tx = x0 + 80
    c.rounded((tx - 50, ground + 20, tx + 50, ground + 30), 4, fill=RED_DARK)
    c.rectangle((tx - 42, ground + 30, tx - 36, ground + 66), mix(RED_DARK, INK, 0.2))
    c.rectangle((tx + 36, ground + 30, tx + 42, ground + 66), mix(RED_DARK, INK, 0.2))
    for sx in (tx - 76, tx + 70):
        c.rounded((sx - 14, ground + 42, sx + 14, ground + 48), 3, fill=SKY_DEEP)
        c.rectangle((sx - 10, ground + 48, sx - 7, ground + 70), INK_SOFT)
        c.rectangle((sx + 7, ground + 48, sx + 10, ground + 70), INK_SOFT)


def scene_repair(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    ground = y0 + (y1 - y0) * 0.72
    draw_sky(c, (x0, y0, x1, ground), time, rng)
    # an old brick wall behind
    c.rectangle((x0, ground - 120, x1, ground), (214, 150, 120))
    for row in range(8):
        y = ground - 120 + row * 15
        c.line([(x0, y), (x1, y)], alpha((250, 230, 210), 120), 1.5, rounded_ends=False)
        for k in range(0, int(x1 - x0), 36):
            bx = x0 + k + (18 if row % 2 else 0)
            c.line([(bx, y), (bx, y + 15)], alpha((250, 230, 210), 120), 1.5, rounded_ends=False)
    c.rectangle((x0, ground - 126, x1, ground - 118), (190, 130, 104))
    c.gradient((x0, ground, x1, y1), (208, 200, 186), (190, 182, 168))
    draw_plane_tree(c, x0 + 120, ground + 10, 170, time)
    # the old table with tools
    tx0, tx1, ty = x0 + 230, x0 + 390, ground - 10
    c.rounded((tx0, ty, tx1, ty + 10), 3, fill=WOOD_DARK)
    c.rectangle((tx0 + 8, ty + 10, tx0 + 16, ground + 40), mix(WOOD_DARK, INK, 0.2))
    c.rectangle((tx1 - 16, ty + 10, tx1 - 8, ground + 40), mix(WOOD_DARK, INK, 0.2))
    c.circle((tx0 + 50, ty - 16), 16, outline=INK, width=5)  # a spare tyre
    c.line([(tx0 + 86, ty - 4), (tx0 + 124, ty - 20)], INK_SOFT, 6)  # a spanner
    c.circle((tx0 + 128, ty - 22), 6, outline=INK_SOFT, width=4)
    c.rounded((tx0 + 134, ty - 14, tx0 + 150, ty), 3, fill=SUN)  # an oil can
    # the big toolbox
    bx0, by = x0 + 416, ground + 26
    c.shadow(lambda d: d.rounded_rectangle(c.box((bx0, by - 56, bx0 + 96, by)), radius=c.s(6), fill=(0, 0, 0, 255)),
             (3, 4), 4, 0.3)
    c.rounded((bx0, by - 56, bx0 + 96, by), 6, fill=RED_DARK)
    c.rectangle((bx0, by - 40, bx0 + 96, by - 36), mix(RED_DARK, INK, 0.3))
    c.rounded((bx0 + 34, by - 68, bx0 + 62, by - 58), 4, outline=INK_SOFT, width=4)
    draw_bicycle(c, x0 + 318, ground + 44, 120, SKY_DEEP)
    c.rounded((x1 - 100, ground - 80, x1 - 40, ground - 40), 3, fill=(236, 220, 186))
    # The stand's sign: a spanner crossed with a screwdriver.
    sx, sy = x1 - 70, ground - 60
    c.line([(sx - 14, sy + 12), (sx + 10, sy - 10)], INK, 4)
    c.circle((sx + 12, sy - 12), 5, outline=INK, width=3)
    c.line([(sx + 14, sy + 12), (sx - 6, sy - 8)], CORAL_DARK, 4)
    c.line([(sx - 6, sy - 8), (sx - 12, sy - 14)], INK_SOFT, 2)


def scene_courtyard(c, box, time, rng, info=""):
    x0, y0, x1, y1 = box
    ground = y0 + (y1 - y0) * 0.66
    draw_sky(c, (x0, y0, x1, ground), time, rng)
    # blocks of flats on both sides, with balconies
    for bx0, bx1 in ((x0 - 10, x0 + 150), (x1 - 150, x1 + 10)):
        c.rectangle((bx0, y0 + 30, bx1, ground), (240, 226, 206))
        for row in range(4):
            for col in range(2):
                wx = bx0 + 22 + col * 66
                wy = y0 + 46 + row * 52
                if wy + 30 < ground - 10:
                    c.rounded((wx, wy, wx + 44, wy + 30), 3, fill=mix(SKY_DEEP, WHITE, 0.3))
                    c.rectangle((wx - 4, wy + 24, wx + 48, wy + 34), (214, 200, 180))
                    if time == "night" and rng.random() < 0.6:
                        c.light().rounded((wx, wy, wx + 44, wy + 24), 3, fill=(255, 224, 140))
    c.gradient((x0, ground, x1, y1), (222, 214, 200), (206, 198, 184))
    for k in range(7):  # paving
        c.line([(x0, ground + 14 + k * 14), (x1, ground + 14 + k * 14)], alpha(INK, 25), 1, rounded_ends=False)
    # a washing line between the blocks
    c.line([(x0 + 150, y0 + 120), (x0 + 230, y0 + 132), (x1 - 150, y0 + 118)], alpha(INK_SOFT, 200), 1.5)
    for k, colour in enumerate((CORAL_LIGHT, SKY_DEEP, SUN, WHITE)):
        lx = x0 + 170 + k * 44
        ly = y0 + 124 + (4 if k < 2 else -2)
        c.rounded((lx, ly, lx + 26, ly + 30), 3, fill=colour)
    # the old plane tree in the middle, with a round bench
    cx = (x0 + x1) / 2
    c.ellipse((cx - 80, ground + 34, cx + 80, ground + 60), fill=alpha(INK, 40))
    draw_plane_tree(c, cx, ground + 44, 150, time)
    c.rounded((cx - 70, ground + 30, cx + 70, ground + 42), 5, fill=WOOD)
    c.rectangle((cx - 60, ground + 42, cx - 54, ground + 62), WOOD_DARK)
    c.rectangle((cx + 54, ground + 42, cx + 60, ground + 62), WOOD_DARK)
    draw_plant(c, x0 + 60, ground + 40, 34)
    draw_plant(c, x1 - 60, ground + 40, 30)


# Keywords in a place's name choose its scene; the first match wins.
SCENES = [
    (("早点", "摊", "小吃", "早餐"), scene_stall, None),
    (("修车", "修理", "铺"), scene_repair, None),
    (("院子", "院", "天井", "树下"), scene_courtyard, None),
    (("教室", "班级", "课堂", "班"), scene_classroom, None),
    (("房间", "卧室", "卧房"), scene_room, lights_room),
    (("厨房", "灶"), scene_kitchen, None),
    (("客厅", "家里", "家中", "饭厅", "餐厅", "家"), scene_living_room, None),
    (("校门", "学校", "门口"), scene_school_gate, None),
    (("操场", "运动", "体育"), scene_playground, None),
    (("图书", "书店", "阅览", "书房"), scene_library, None),
    (("店", "超市", "商", "小卖部", "市场", "菜场"), scene_shop, None),
    (("公园", "花园", "草地", "河", "堤", "湖", "山", "田野", "郊"), scene_park, None),
    (("街", "路", "巷", "小区", "胡同", "楼下", "社区", "楼"), scene_street, None),
]


# The banner is left blank: the game writes the place's name on it in the player's language.
# game/Layout/StageLayout.cpp places its label on this box of the 560x400 picture. It is wide
# and tall for a card's banner because the card lies on the table, seen at a slant: a name
# large enough in the picture to read on the screen needs this much room.
RIBBON_WIDTH, RIBBON_HEIGHT = 452, 66
RIBBON_CENTRE_Y = 344


def ribbon(c, centre_x, centre_y, colour=CORAL):
    """A banner with forked tails that tuck behind its ends, wide enough for a name in any of
    the four languages."""
    width, height = RIBBON_WIDTH, RIBBON_HEIGHT
    x0, x1 = centre_x - width / 2, centre_x + width / 2
    y0, y1 = centre_y - height / 2, centre_y + height / 2
    tail, drop, notch = 26, 10, 12
    for side in (-1, 1):
        edge = x0 if side < 0 else x1
        outer = edge + side * tail
        # the tail, lower than the banner and cut in a swallow's fork
        c.polygon([(edge - side * 8, y0 + drop), (outer, y0 + drop), (outer - side * notch, (y0 + y1) / 2 + drop),
                   (outer, y1 + drop), (edge - side * 8, y1 + drop)], fill=mix(colour, INK, 0.12))
        # the fold where the tail goes behind the banner
        c.polygon([(edge, y1), (edge, y1 + drop), (edge - side * 8, y1 + drop)], fill=mix(colour, INK, 0.3))
    c.shadow(lambda d: d.rounded_rectangle(c.box((x0, y0, x1, y1)), radius=c.s(6), fill=(0, 0, 0, 255)), (0, 3), 3, 0.25)
    c.rounded((x0, y0, x1, y1), 6, fill=colour)
    c.rounded((x0 + 5, y0 + 5, x1 - 5, y1 - 5), 4, outline=alpha(PAPER, 150), width=1.5)


def make_place(name, path, info=""):
    w, h = 560, 400
    c = Canvas(w, h, 2)
    seed = name_seed(name)
    rng = random.Random(seed)
    margin, radius = 6, 24
    card = (margin, margin, w - margin, h - margin)
    c.shadow(lambda d: d.rounded_rectangle(c.box(card), radius=c.s(radius), fill=(0, 0, 0, 255)), (0, 3), 3.5, 0.30)
    c.rounded(card, radius, fill=PAPER)
    frame = (20, 20, w - 20, h - 20)
    time = place_time(name)
    scene, lights = scene_landscape, None
    # The name decides the scene; a name no scene knows is looked up in the description.
    for text in (name, info):
        match = next(((f, l) for words, f, l in SCENES if any(word in text for word in words)), None)
        if match:
            scene, lights = match
            break
    art = sub_canvas(c)
    if time == "night":
        art.lights = sub_canvas(c)
    scene(art, frame, time, rng, info)
    if time == "night":
        glowing = art.lights
        art.lights = None
        night_tint(art, frame)
        art.paste_layer(glowing.image)
        if lights:
            lights(art, frame, time, rng)
    elif time == "dusk":
        warm = Image.new("RGBA", art.image.size, (255, 150, 80, 40))
        art.image.alpha_composite(warm)
    frame_mask = Image.new("L", c.image.size, 0)
    ImageDraw.Draw(frame_mask).rounded_rectangle(c.box(frame), radius=c.s(14), fill=255)
    c.paste_layer(art.image, mask=frame_mask)
    c.rounded(frame, 14, outline=alpha(INK, 70), width=2)
    c.grain(seed, strength=3, box=card)
    ribbon(c, w / 2, RIBBON_CENTRE_Y)
    c.rounded(card, radius, outline=PAPER_LINE, width=3)
    return c.save(path)
