"""Emote icons: a round face whose expression follows the emote's name."""

import math

from PIL import Image, ImageDraw

from pictures.canvas import *


# ----------------------------------------------------------------------------------------------
# Emote icons (160x160): a round face whose expression follows the emote's name
# ----------------------------------------------------------------------------------------------
EXPRESSIONS = [
    (("开心", "高兴", "快乐", "笑", "喜"), "happy"),
    (("难过", "伤心", "哭", "委屈", "悲"), "sad"),
    (("生气", "愤怒", "恼", "气"), "angry"),
    (("惊讶", "吃惊", "震惊", "惊"), "surprised"),
    (("害羞", "不好意思", "脸红", "羞"), "shy"),
    (("疑问", "疑惑", "奇怪", "问", "？", "?"), "question"),
    (("得意", "骄傲", "自豪", "神气"), "smug"),
    (("困", "睡", "累", "哈欠", "瞌睡"), "sleepy"),
    (("担心", "紧张", "着急", "害怕", "汗"), "worried"),
]


def expression_of(name):
    for words, expression in EXPRESSIONS:
        if any(word in name for word in words):
            return expression
    return "neutral"


def make_emote(name, path):
    size = 160
    c = Canvas(size, size, 4)
    expression = expression_of(name)
    cx, cy, r = 80, 82, 64
    top, bottom, edge = (255, 232, 140), SUN_DEEP, (222, 150, 60)
    if expression == "angry":
        top, bottom, edge = (255, 170, 140), (230, 90, 70), (190, 64, 50)
    c.shadow(lambda d: d.ellipse(c.box((cx - r, cy - r, cx + r, cy + r)), fill=(0, 0, 0, 255)), (0, 4), 4, 0.28)
    face = sub_canvas(c)
    face.gradient((cx - r, cy - r, cx + r, cy + r), top, bottom)
    mask = Image.new("L", c.image.size, 0)
    ImageDraw.Draw(mask).ellipse(c.box((cx - r, cy - r, cx + r, cy + r)), fill=255)
    c.paste_layer(face.image, mask=mask)
    c.ellipse((cx - r * 0.62, cy - r * 0.86, cx + r * 0.1, cy - r * 0.5), fill=alpha(WHITE, 110))
    c.circle((cx, cy), r, outline=edge, width=3)
    ink = INK
    eye_y, eye_dx = cy - 8, 22
    mouth_y = cy + 22

    def blush(strength=110, big=False):
        w = 15 if big else 12
        for side in (-1, 1):
            x = cx + side * 38
            c.ellipse((x - w, cy + 4, x + w, cy + 16 + (4 if big else 0)), fill=alpha(CORAL, strength))

    def dot_eyes(radius=6.5, y=eye_y):
        for side in (-1, 1):
            c.ellipse((cx + side * eye_dx - radius * 0.85, y - radius, cx + side * eye_dx + radius * 0.85, y + radius), fill=ink)
            c.circle((cx + side * eye_dx + 1.8, y - 2.5), radius * 0.3, fill=WHITE)

    if expression == "happy":
        for side in (-1, 1):
            x = cx + side * eye_dx
            c.arc((x - 10, eye_y - 6, x + 10, eye_y + 10), 200, 340, ink, 5)
        c.draw(lambda d: d.chord(c.box((cx - 26, mouth_y - 22, cx + 26, mouth_y + 22)), 0, 180, fill=(150, 60, 60)))
        c.draw(lambda d: d.chord(c.box((cx - 16, mouth_y + 4, cx + 16, mouth_y + 26)), 180, 360, fill=(240, 120, 120)))
        blush(120)
    elif expression == "sad":
        for side in (-1, 1):
            x = cx + side * eye_dx
            c.line([(x - side * 12, eye_y - 20), (x + side * 6, eye_y - 14)], ink, 4)
        dot_eyes(6)
        c.arc((cx - 18, mouth_y - 2, cx + 18, mouth_y + 22), 200, 340, ink, 5)
        tear_x, tear_y = cx + eye_dx + 4, eye_y + 16
        c.polygon([(tear_x, tear_y - 10), (tear_x - 7, tear_y + 4), (tear_x + 7, tear_y + 4)], fill=(120, 180, 240))
        c.circle((tear_x, tear_y + 5), 7.2, fill=(120, 180, 240))
        c.circle((tear_x - 2, tear_y + 3), 2.2, fill=alpha(WHITE, 200))
    elif expression == "angry":
        for side in (-1, 1):
            x = cx + side * eye_dx
            c.line([(x - side * 12, eye_y - 10), (x + side * 10, eye_y - 21)], ink, 5)
        dot_eyes(6, eye_y + 2)
        c.arc((cx - 18, mouth_y, cx + 18, mouth_y + 20), 205, 335, ink, 5)
        vx, vy = cx + 40, cy - 42  # the little cross-shaped anger mark
        for angle in (45, 135, 225, 315):
            a = math.radians(angle)
            c.arc((vx + math.cos(a) * 9 - 7, vy + math.sin(a) * 9 - 7, vx + math.cos(a) * 9 + 7, vy + math.sin(a) * 9 + 7),
                  angle + 90, angle + 270, (200, 40, 40), 3.5)
    elif expression == "surprised":
        for side in (-1, 1):
            x = cx + side * eye_dx
            c.arc((x - 10, eye_y - 26, x + 10, eye_y - 14), 200, 340, ink, 4)
            c.circle((x, eye_y), 9, fill=WHITE, outline=ink, width=3)
            c.circle((x, eye_y + 1), 4.5, fill=ink)
        c.ellipse((cx - 11, mouth_y - 10, cx + 11, mouth_y + 16), fill=(150, 60, 60))
        c.ellipse((cx - 11, mouth_y - 10, cx + 11, mouth_y + 16), outline=ink, width=3)
    elif expression == "shy":
        for side in (-1, 1):
            x = cx + side * eye_dx
            c.arc((x - 9, eye_y - 8, x + 9, eye_y + 6), 20, 160, ink, 4.5)
        blush(170, big=True)
        for side in (-1, 1):
            for i in range(3):
                x = cx + side * 38 - 8 + i * 7
                c.line([(x + 3, cy + 6), (x - 1, cy + 15)], alpha(CORAL_DARK, 200), 2)
        c.line([(cx - 12, mouth_y + 2), (cx - 4, mouth_y - 2), (cx + 4, mouth_y + 2), (cx + 12, mouth_y - 2)], ink, 3.5)
    elif expression == "question":
        c.arc((cx - eye_dx - 10, eye_y - 22, cx - eye_dx + 10, eye_y - 12), 200, 340, ink, 4)
        c.line([(cx + eye_dx - 10, eye_y - 14), (cx + eye_dx + 10, eye_y - 16)], ink, 4)
        dot_eyes(6)
        c.line([(cx - 12, mouth_y + 4), (cx + 12, mouth_y)], ink, 4.5)
        # a question mark drawn as a hook, a stem and a dot, outlined in white like a sticker
        qx, qy = cx + 48, cy - 52
        for colour, width in ((WHITE, 13), (CORAL, 7)):
            c.arc((qx - 11, qy - 12, qx + 11, qy + 10), 180, 400, colour, width)
            c.line([(qx + 6, qy + 7), (qx, qy + 12), (qx, qy + 18)], colour, width)
        c.circle((qx, qy + 30), 6.5, fill=WHITE)
        c.circle((qx, qy + 30), 4, fill=CORAL)
    elif expression == "smug":
        for side in (-1, 1):
            x = cx + side * eye_dx
            c.draw(lambda d, x=x: d.chord(c.box((x - 8, eye_y - 5, x + 8, eye_y + 9)), 0, 180, fill=ink))
            c.line([(x - 11, eye_y + 1), (x + 11, eye_y + 1)], ink, 3.5)
        c.arc((cx - 20, mouth_y - 16, cx + 20, mouth_y + 6), 10, 120, ink, 5)
        c.line([(cx - 16, mouth_y + 1), (cx - 4, mouth_y + 5)], ink, 4)
        blush(90)
        sx, sy = cx + 46, cy - 44  # a sparkle
        c.polygon([(sx, sy - 14), (sx + 4, sy - 4), (sx + 14, sy), (sx + 4, sy + 4), (sx, sy + 14), (sx - 4, sy + 4),
                   (sx - 14, sy), (sx - 4, sy - 4)], fill=WHITE, outline=SUN_DEEP, width=2)
    elif expression == "sleepy":
        for side in (-1, 1):
            x = cx + side * eye_dx
            c.arc((x - 10, eye_y - 8, x + 10, eye_y + 6), 20, 160, ink, 4.5)
        c.ellipse((cx - 6, mouth_y - 4, cx + 6, mouth_y + 10), fill=(150, 60, 60))
        blush(80)
        # three z strokes of growing size, each a zigzag line outlined in white
        for dx, dy, s in ((30, -30, 10), (43, -44, 13), (57, -60, 16)):
            zx, zy = cx + dx, cy + dy
            stroke = [(zx - s / 2, zy - s / 2), (zx + s / 2, zy - s / 2), (zx - s / 2, zy + s / 2), (zx + s / 2, zy + s / 2)]
            c.line(stroke, WHITE, 6)
            c.line(stroke, INK_SOFT, 3)
    elif expression == "worried":
        for side in (-1, 1):
            x = cx + side * eye_dx
            c.line([(x - side * 10, eye_y - 20), (x + side * 8, eye_y - 15)], ink, 4)
        dot_eyes(6)
        c.line([(cx - 14, mouth_y + 4), (cx - 5, mouth_y), (cx + 5, mouth_y + 4), (cx + 14, mouth_y)], ink, 4)
        dx, dy = cx + 44, cy - 30
        c.polygon([(dx, dy - 12), (dx - 7, dy + 2), (dx + 7, dy + 2)], fill=(150, 200, 245))
        c.circle((dx, dy + 3), 7.2, fill=(150, 200, 245))
    else:
        dot_eyes(6.5)
        c.line([(cx - 12, mouth_y + 2), (cx + 12, mouth_y + 2)], ink, 4.5)
        blush(70)
        # A badge with dots, in a colour of the name's own, tells one unknown emote from another
        # without a word in any language.
        bx, by = cx + 44, cy + 44
        badge = mix(name_colour(name or "?", 0.55, 0.85), CORAL, 0.35)
        c.shadow(lambda d: d.ellipse(c.box((bx - 22, by - 22, bx + 22, by + 22)), fill=(0, 0, 0, 255)), (0, 2), 2, 0.25)
        c.circle((bx, by), 22, fill=badge, outline=WHITE, width=3)
        for dx in (-9, 0, 9):
            c.circle((bx + dx, by), 3.2, fill=WHITE)
    return c.save(path)
