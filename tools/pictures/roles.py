"""Role portraits: a paper card with a framed bust and a blank name plate (the game writes the
name there in the player's language), the figure chosen from the name and the description."""

import colorsys
import math
import random

from PIL import Image, ImageChops, ImageDraw

from pictures.canvas import *


# ----------------------------------------------------------------------------------------------
# Role portraits (400x560): a paper card with a framed bust and a blank name plate
# ----------------------------------------------------------------------------------------------
# game/Layout/StageLayout.cpp writes the name on this band of the picture (y from the top).
NAME_PLATE_TOP, NAME_PLATE_BOTTOM = 420, 540
ELDER_WORDS = ("奶奶", "爷爷", "外婆", "外公", "姥姥", "姥爷", "婆婆", "公公", "大爷", "老爷爷", "老奶奶", "太")
ADULT_WORDS = ("妈", "爸", "老师", "阿姨", "叔叔", "伯", "舅", "姑", "婶", "师傅", "医生", "老板", "店主", "校长",
               "保安", "大夫", "爷", "奶", "婆", "姥", "公公", "大妈", "先生", "女士", "邮递员", "司机", "警察")
FEMALE_WORDS = ("妈", "姐", "妹", "奶", "婆", "姨", "姑", "婶", "嫂", "姥", "女", "娘", "红", "丽", "芳", "花",
                "美", "婷", "娜", "燕", "琳", "雪", "玲", "梅", "兰", "萍")
MALE_WORDS = ("爸", "哥", "弟", "爷", "公", "叔", "伯", "舅", "男", "明", "强", "刚", "军", "伟", "磊", "勇", "涛",
              "杰", "虎", "龙", "师傅", "先生")
WORK_WORDS = [
    (("护士", "医院"), "nurse"),
    (("公交", "司机", "开车"), "driver"),
    (("快递", "邮递", "送信"), "courier"),
    (("修自行车", "修车", "机油", "修理"), "mechanic"),
    (("早点", "卖", "饭馆", "厨师", "小吃"), "cook"),
]
GLASSES_WORDS = ("老师", "爷爷", "外公", "姥爷", "校长", "医生", "博士", "学霸", "班长")
# What a role is known for shows in something it carries, so two pupils of the same age are told
# apart at a glance: a reporter's notepad, a drawer's bird.
PROP_WORDS = [
    (("记者", "采访", "报纸"), "notepad"),
    (("画",), "sketcher"),
]


class Look:
    """What a portrait shows of a role, decided from its name and description so a new role
    gets a fitting figure without anyone drawing it."""

    def __init__(self, name, info, variant=None, hue=None):
        """variant: the role's number among the roles of its kind (pupils, mothers and aunts ...),
        so that two pupils never share a hair style; hue: the shirt's colour, in degrees."""
        self.name = name
        seed = name_seed(name)
        self.random = random.Random(seed)
        text = name + " " + (info or "")
        self.elder = any(w in name for w in ELDER_WORDS)
        self.adult = self.elder or any(w in name for w in ADULT_WORDS)
        info = info or ""
        # The description settles what the name leaves open: "三年级的女生", "她坐在我前面".
        female_score = (sum(name.count(w) for w in FEMALE_WORDS) * 2 + info.count("她")
                        + 4 * sum(info.count(w) for w in ("女生", "女孩", "女儿", "姑娘")))
        male_score = (sum(name.count(w) for w in MALE_WORDS) * 2 + info.count("他")
                      + 4 * sum(info.count(w) for w in ("男生", "男孩", "儿子", "小伙")))
        if female_score == male_score:
            self.female = seed % 2 == 0
        else:
            self.female = female_score > male_score
        self.glasses = ("眼镜" in info or any(w in text for w in GLASSES_WORDS)) and not (
            "眼镜" not in info and self.random.random() < 0.2)
        young_sibling = any(w in name for w in ("弟弟", "妹妹", "宝")) or any(
            f"{age}岁" in info for age in ("两", "三", "四", "五", "六", "2", "3", "4", "5", "6"))
        # What the role does for a living shows in a cap or an apron.
        self.work = next((work for words, work in WORK_WORDS if any(w in info for w in words)), None)
        self.prop = next((prop for words, prop in PROP_WORDS if any(w in info for w in words)), None)
        # Pupils wear the red scarf of a Chinese primary school; small siblings do not yet.
        self.scarf = not self.adult and not young_sibling
        if hue is None:
            self.colour = name_colour(name, 0.40, 0.84)
        else:
            r, g, b = colorsys.hsv_to_rgb((hue % 360) / 360.0, 0.40, 0.84)
            self.colour = (int(r * 255), int(g * 255), int(b * 255))
        skins = [(255, 224, 196), (250, 215, 184), (244, 206, 172), (255, 230, 206)]
        self.skin = skins[seed // 7 % len(skins)]
        if self.elder:
            self.hair = [(206, 206, 214), (226, 224, 228), (190, 188, 198)][seed // 11 % 3]
        else:
            self.hair = [(58, 46, 56), (74, 56, 50), (46, 42, 60), (88, 64, 52)][seed // 11 % 4]
        # The pools are ordered so that the first roles of a kind differ most in outline.
        styles_female_child = ["pigtails", "ponytail", "buns", "bob"]
        styles_female_adult = ["long", "bob", "bun"]
        styles_male = ["side", "spiky", "curly", "short", "crew"]
        if self.elder:
            self.hair_style = "elder_bun" if self.female else "elder_bald"
        elif self.female:
            pool = styles_female_adult if self.adult else styles_female_child
            self.hair_style = pool[(seed // 13 if variant is None else variant) % len(pool)]
        else:
            pool = ["side", "short", "crew"] if self.adult else styles_male
            self.hair_style = pool[(seed // 13 if variant is None else variant) % len(pool)]
        # Small differences so that two pupils of the same kind are still two people.
        self.eyes = ["dot", "round", "happy", "dot"][seed // 17 % 4]
        self.mouth = ["smile", "open", "grin", "smile"][seed // 19 % 4]
        self.face_width = [1.0, 0.95, 1.03][seed // 23 % 3]
        extras = {(False, False): ["cap", "none", "freckles", "none"], (False, True): ["headband", "bow", "clip", "none"],
                  (True, False): ["none", "moustache"], (True, True): ["earrings", "none", "necklace"]}
        pool = extras[(self.adult, self.female)]
        self.extra = pool[(seed // 29 if variant is None else variant + 1) % len(pool)]
        if self.work is not None:
            self.extra = "none"  # the work clothes are enough
        if self.work in ("courier",):
            self.extra = "cap"
        if self.extra == "cap" and self.hair_style == "spiky":
            self.hair_style = "short"  # spikes would poke through the cap
        if self.elder:
            self.extra = "none"


def draw_hair_back(c, look, hx, hy, r):
    """Hair that falls behind the head and shoulders, drawn before the face."""
    hair = look.hair
    if look.hair_style == "long":
        c.rounded((hx - r * 1.08, hy - r * 0.7, hx + r * 1.08, hy + r * 1.55), r * 0.6, fill=hair)
    elif look.hair_style == "bob":
        c.rounded((hx - r * 1.1, hy - r * 0.8, hx + r * 1.1, hy + r * 0.95), r * 0.55, fill=hair)
    elif look.hair_style == "pigtails":
        for side in (-1, 1):
            x = hx + side * r * 1.08
            c.ellipse((x - r * 0.32, hy - r * 0.05, x + r * 0.32, hy + r * 0.95), fill=hair)
            c.circle((hx + side * r * 0.93, hy - r * 0.12), r * 0.12, fill=CORAL)
    elif look.hair_style == "ponytail":
        c.ellipse((hx + r * 0.55, hy - r * 0.75, hx + r * 1.35, hy + r * 0.65), fill=hair)
        c.circle((hx + r * 0.78, hy - r * 0.55), r * 0.13, fill=CORAL)
    elif look.hair_style == "buns":
        for side in (-1, 1):
            c.circle((hx + side * r * 0.78, hy - r * 0.82), r * 0.34, fill=hair)
    elif look.hair_style == "bun":
        c.circle((hx, hy - r * 1.02), r * 0.38, fill=hair)
    elif look.hair_style == "elder_bun":
        c.circle((hx, hy - r * 0.98), r * 0.36, fill=hair)
        c.circle((hx, hy - r * 0.98), r * 0.36, outline=mix(hair, INK, 0.25), width=2)


def draw_hair_front(c, look, hx, hy, r):
    """The hairline over the forehead: a cap clipped to the top of the head, then bangs."""
    hair = look.hair
    style = look.hair_style
    cap = sub_canvas(c)
    if style == "elder_bald":
        # Grey hair only at the sides, the way a grandfather's thins on top.
        for side in (-1, 1):
            x = hx + side * r * 0.9
            cap.ellipse((x - r * 0.22, hy - r * 0.62, x + r * 0.22, hy + r * 0.12), fill=hair)
        cap.arc((hx - r * 0.35, hy - r * 1.02, hx + r * 0.35, hy - r * 0.7), 200, 340, hair, r * 0.06)
    else:
        top = hy - r * 1.12
        cap.ellipse((hx - r * 1.06, top, hx + r * 1.06, hy + r * 0.9), fill=hair)
        # The face shows through below the fringe line.
        if style == "crew":
            fringe = [(hx - r * 1.1, hy - r * 0.3), (hx - r * 0.6, hy - r * 0.58), (hx, hy - r * 0.64),
                      (hx + r * 0.6, hy - r * 0.58), (hx + r * 1.1, hy - r * 0.3)]
        elif style == "curly":
            fringe = [(hx - r * 1.1, hy - r * 0.15)] + [
                (hx + r * (-0.85 + 0.34 * k), hy - r * (0.36 if k % 2 == 0 else 0.52)) for k in range(6)] + [
                (hx + r * 1.1, hy - r * 0.15)]
        elif style in ("short", "spiky"):
            fringe = [(hx - r * 1.1, hy - r * 0.18), (hx - r * 0.55, hy - r * 0.42), (hx - r * 0.15, hy - r * 0.30),
                      (hx + r * 0.35, hy - r * 0.48), (hx + r * 0.8, hy - r * 0.30), (hx + r * 1.1, hy - r * 0.12)]
        elif style == "side":
            fringe = [(hx - r * 1.1, hy - r * 0.12), (hx - r * 0.7, hy - r * 0.32), (hx - r * 0.2, hy - r * 0.52),
                      (hx + r * 0.3, hy - r * 0.58), (hx + r * 0.8, hy - r * 0.42), (hx + r * 1.1, hy - r * 0.2)]
        elif style in ("bob", "pigtails", "buns"):
            fringe = [(hx - r * 1.1, hy + r * 0.1), (hx - r * 0.85, hy - r * 0.32), (hx - r * 0.3, hy - r * 0.36),
                      (hx + r * 0.3, hy - r * 0.36), (hx + r * 0.85, hy - r * 0.32), (hx + r * 1.1, hy + r * 0.1)]
        elif style == "ponytail":
            fringe = [(hx - r * 1.1, hy - r * 0.05), (hx - r * 0.6, hy - r * 0.45), (hx + r * 0.1, hy - r * 0.55),
                      (hx + r * 0.7, hy - r * 0.38), (hx + r * 1.1, hy - r * 0.05)]
        else:  # long, bun, elder_bun: a parted hairline
            fringe = [(hx - r * 1.1, hy + r * 0.05), (hx - r * 0.75, hy - r * 0.38), (hx - r * 0.1, hy - r * 0.62),
                      (hx + r * 0.05, hy - r * 0.56), (hx + r * 0.7, hy - r * 0.42), (hx + r * 1.1, hy + r * 0.05)]
        cut = fringe + [(hx + r * 1.2, hy + r * 1.3), (hx - r * 1.2, hy + r * 1.3)]
        eraser = Image.new("L", cap.image.size, 255)
        ImageDraw.Draw(eraser).polygon(cap.points(cut), fill=0)
        cap.image.putalpha(ImageChops.multiply(cap.image.getchannel("A"), eraser))
        if style == "curly":
            for k in range(7):
                a = math.radians(200 + k * 23.3)
                cap.circle((hx + math.cos(a) * r * 0.98, hy - r * 0.1 + math.sin(a) * r * 0.98), r * 0.22, fill=hair)
        if style == "spiky":
            for i in range(5):
                x = hx - r * 0.6 + i * r * 0.3
                cap.polygon([(x - r * 0.2, hy - r * 0.9), (x + r * 0.05, hy - r * 1.28), (x + r * 0.2, hy - r * 0.88)], fill=hair)
    # A soft highlight gives the hair some volume.
    shine = sub_canvas(c)
    shine.arc((hx - r * 0.72, hy - r * 0.92, hx + r * 0.3, hy - r * 0.1), 212, 246, alpha(WHITE, 70), r * 0.07)
    cap.paste_layer(shine.image, mask=cap.image.getchannel("A"))
    c.paste_layer(cap.image)


def draw_face(c, look, hx, hy, r):
    ink = INK
    eye_y = hy + r * 0.12
    eye_dx = r * 0.38
    for side in (-1, 1):
        ex = hx + side * eye_dx
        if look.eyes == "happy":
            c.arc((ex - r * 0.13, eye_y - r * 0.08, ex + r * 0.13, eye_y + r * 0.14), 200, 340, ink, r * 0.06)
        elif look.eyes == "round":
            c.circle((ex, eye_y), r * 0.14, fill=WHITE)
            c.circle((ex + r * 0.01, eye_y + r * 0.015), r * 0.1, fill=ink)
            c.circle((ex + r * 0.045, eye_y - r * 0.03), r * 0.035, fill=WHITE)
        else:
            c.ellipse((ex - r * 0.105, eye_y - r * 0.14, ex + r * 0.105, eye_y + r * 0.14), fill=ink)
            c.circle((ex + r * 0.035, eye_y - r * 0.055), r * 0.04, fill=WHITE)
        # Brows sit higher on a child's face, which reads as open and curious.
        brow_y = eye_y - r * (0.36 if not look.adult else 0.32)
        c.arc((ex - r * 0.16, brow_y - r * 0.04, ex + r * 0.16, brow_y + r * 0.12), 200, 340,
              mix(look.hair, INK, 0.5) if not look.elder else INK_SOFT, r * 0.045)
    for side in (-1, 1):
        c.ellipse((hx + side * r * 0.62 - r * 0.17, eye_y + r * 0.2, hx + side * r * 0.62 + r * 0.17, eye_y + r * 0.38),
                  fill=alpha(CORAL, 90))
    if look.extra == "freckles":
        for side in (-1, 1):
            for k, (dx, dy) in enumerate(((-0.08, 0.0), (0.06, 0.04), (0.0, 0.1))):
                c.circle((hx + side * (r * 0.62 + r * dx), eye_y + r * (0.24 + dy)), r * 0.025, fill=alpha(CORAL_DARK, 150))
    mouth_y = hy + r * 0.5
    if look.mouth == "open":
        c.draw(lambda d: d.chord(c.box((hx - r * 0.2, mouth_y - r * 0.14, hx + r * 0.2, mouth_y + r * 0.2)), 0, 180,
                                 fill=(170, 70, 70)))
        c.draw(lambda d: d.chord(c.box((hx - r * 0.12, mouth_y + r * 0.02, hx + r * 0.12, mouth_y + r * 0.2)), 180, 360,
                                 fill=(240, 130, 130)), mask=None)
    elif look.mouth == "grin":
        c.arc((hx - r * 0.26, mouth_y - r * 0.22, hx + r * 0.26, mouth_y + r * 0.12), 15, 165, CORAL_DARK, r * 0.06)
    else:
        c.arc((hx - r * 0.2, mouth_y - r * 0.16, hx + r * 0.2, mouth_y + r * 0.1), 20, 160, CORAL_DARK, r * 0.055)
    if look.extra == "moustache":
        for side in (-1, 1):
            c.ellipse((hx + side * r * 0.13 - r * 0.15, mouth_y - r * 0.2, hx + side * r * 0.13 + r * 0.15, mouth_y - r * 0.08),
                      fill=mix(look.hair, INK, 0.2))
    if look.elder:
        for side in (-1, 1):  # smile lines by the eyes
            ex = hx + side * (eye_dx + r * 0.2)
            c.arc((ex - r * 0.08, eye_y - r * 0.08, ex + r * 0.08, eye_y + r * 0.08), -40 if side > 0 else 140,
                  40 if side > 0 else 220, alpha(INK_SOFT, 150), r * 0.025)
    if look.glasses:
        frame = mix(INK, look.colour, 0.3)
        for side in (-1, 1):
            ex = hx + side * eye_dx
            c.rounded((ex - r * 0.25, eye_y - r * 0.2, ex + r * 0.25, eye_y + r * 0.2), r * 0.1, outline=frame,
                      width=r * 0.045)
        c.line([(hx - eye_dx + r * 0.25, eye_y - r * 0.04), (hx + eye_dx - r * 0.25, eye_y - r * 0.04)], frame, r * 0.04)


def draw_extra(c, look, hx, hy, r):
    """Hair clips, bows, caps: drawn over the hair."""
    accent = mix(name_colour(look.name + "!", 0.55, 0.9), CORAL, 0.3)
    if look.extra == "clip":
        x, y = hx - r * 0.55, hy - r * 0.62
        for k in range(5):
            a = math.radians(-90 + k * 72)
            c.circle((x + math.cos(a) * r * 0.1, y + math.sin(a) * r * 0.1), r * 0.08, fill=accent)
        c.circle((x, y), r * 0.06, fill=SUN)
    elif look.extra == "bow":
        x, y = hx + r * 0.6, hy - r * 0.7
        c.polygon([(x, y), (x - r * 0.26, y - r * 0.16), (x - r * 0.26, y + r * 0.16)], fill=accent)
        c.polygon([(x, y), (x + r * 0.26, y - r * 0.16), (x + r * 0.26, y + r * 0.16)], fill=accent)
        c.circle((x, y), r * 0.07, fill=mix(accent, INK, 0.2))
    elif look.extra == "headband":
        c.arc((hx - r * 0.98, hy - r * 1.02, hx + r * 0.98, hy + r * 0.6), 195, 345, accent, r * 0.11)
    elif look.extra == "cap":
        cap = mix(look.colour, INK, 0.1) if look.scarf else accent
        c.draw(lambda d: d.chord(c.box((hx - r * 1.04, hy - r * 1.14, hx + r * 1.04, hy + r * 0.2)), 180, 360, fill=cap))
        c.rounded((hx - r * 0.2, hy - r * 0.5, hx + r * 1.25, hy - r * 0.36), r * 0.07, fill=mix(cap, INK, 0.2))
        c.circle((hx, hy - r * 1.1), r * 0.07, fill=mix(cap, INK, 0.2))
    elif look.extra == "necklace":
        pass  # drawn with the collar
    if look.work == "nurse":
        cap = [(hx - r * 0.5, hy - r * 0.78), (hx + r * 0.5, hy - r * 0.78), (hx + r * 0.4, hy - r * 1.12),
               (hx - r * 0.4, hy - r * 1.12)]
        c.polygon(cap, fill=WHITE)
        c.line(cap + [cap[0]], alpha(SKY_DEEP, 200), r * 0.03)
        cross_x, cross_y, arm = hx, hy - r * 0.95, r * 0.1
        c.rectangle((cross_x - arm, cross_y - arm * 0.35, cross_x + arm, cross_y + arm * 0.35), RED)
        c.rectangle((cross_x - arm * 0.35, cross_y - arm, cross_x + arm * 0.35, cross_y + arm), RED)
    elif look.work == "driver":
        navy = (60, 72, 120)
        c.rounded((hx - r * 1.02, hy - r * 1.24, hx + r * 1.02, hy - r * 0.64), r * 0.22, fill=navy)
        c.rectangle((hx - r * 0.98, hy - r * 0.8, hx + r * 0.98, hy - r * 0.66), mix(navy, INK, 0.3))
        c.ellipse((hx - r * 0.8, hy - r * 0.74, hx + r * 0.8, hy - r * 0.5), fill=mix(navy, INK, 0.5))
        c.circle((hx, hy - r * 0.98), r * 0.1, fill=SUN)
    elif look.work == "mechanic":
        c.ellipse((hx + r * 0.38, hy + r * 0.42, hx + r * 0.62, hy + r * 0.54), fill=alpha(INK_SOFT, 120))


def draw_props(c, look, hx, hy, r, body_top):
    """What the role carries, drawn last, over the bust."""
    if look.prop == "notepad":
        # a reporter's notepad held up at the chest, a pen clipped to it
        x0, y0 = hx - r * 1.2, body_top + r * 0.55
        c.shadow(lambda d: d.rounded_rectangle(c.box((x0, y0, x0 + r * 0.7, y0 + r * 0.9)), radius=c.s(r * 0.06),
                                               fill=(0, 0, 0, 255)), (0, 3), 3, 0.25)
        c.rounded((x0, y0, x0 + r * 0.7, y0 + r * 0.9), r * 0.06, fill=WHITE, outline=mix(look.colour, INK, 0.4), width=2)
        for k in range(4):
            y = y0 + r * (0.24 + k * 0.16)
            c.line([(x0 + r * 0.1, y), (x0 + r * (0.6 if k < 3 else 0.38), y)], alpha(INK_SOFT, 170), 2)
        for k in range(4):
            c.circle((x0 + r * (0.12 + k * 0.15), y0), r * 0.035, fill=INK_SOFT)
        c.line([(x0 + r * 0.82, y0 - r * 0.1), (x0 + r * 0.64, y0 + r * 0.8)], CORAL_DARK, r * 0.07)
        c.line([(x0 + r * 0.66, y0 + r * 0.72), (x0 + r * 0.64, y0 + r * 0.8)], INK, r * 0.05)
    elif look.prop == "sketcher":
        # a little bird of his drawings perched on the shoulder
        bx, by = hx + r * 1.05, body_top + r * 0.05
        bird = SKY_DEEP
        c.shadow(lambda d: d.ellipse(c.box((bx - r * 0.3, by - r * 0.24, bx + r * 0.3, by + r * 0.24)), fill=(0, 0, 0, 255)),
                 (0, 3), 3, 0.25)
        c.polygon([(bx + r * 0.2, by - r * 0.02), (bx + r * 0.5, by - r * 0.2), (bx + r * 0.44, by + r * 0.06)],
                  fill=mix(bird, INK, 0.2))
        c.ellipse((bx - r * 0.3, by - r * 0.22, bx + r * 0.3, by + r * 0.22), fill=bird)
        c.circle((bx - r * 0.22, by - r * 0.26), r * 0.17, fill=bird)
        c.ellipse((bx - r * 0.1, by - r * 0.05, bx + r * 0.2, by + r * 0.15), fill=mix(bird, WHITE, 0.45))
        c.circle((bx - r * 0.27, by - r * 0.3), r * 0.04, fill=INK)
        c.polygon([(bx - r * 0.37, by - r * 0.3), (bx - r * 0.52, by - r * 0.24), (bx - r * 0.37, by - r * 0.2)], fill=SUN_DEEP)


def draw_figure(c, look, hx, hy, r, body_top, body_bottom):
    """A bust: shoulders, neck, head. Children get a bigger head and narrower shoulders."""
    shirt = look.colour
    shirt_dark = mix(shirt, INK, 0.18)
    shoulder = r * (1.55 if look.adult else 1.35)
    # The shadow of the head on the shoulders is part of the shirt, so it goes first.
    c.shadow(lambda d: d.rounded_rectangle(c.box((hx - shoulder, body_top, hx + shoulder, body_bottom + 80)),
                                           radius=c.s(shoulder * 0.55), fill=(0, 0, 0, 255)),
             offset=(0, 3), blur=6, opacity=0.18)
    c.rounded((hx - shoulder, body_top, hx + shoulder, body_bottom + 80), shoulder * 0.55, fill=shirt)
    c.rounded((hx - shoulder, body_top, hx + shoulder, body_bottom + 80), shoulder * 0.55, outline=shirt_dark, width=2)
    # neck
    neck_w = r * 0.32
    c.rounded((hx - neck_w, hy + r * 0.6, hx + neck_w, body_top + r * 0.28), neck_w * 0.6, fill=mix(look.skin, CORAL, 0.12))
    # collar
    collar_colour = mix(WHITE, shirt, 0.12) if not look.elder else mix(shirt, WHITE, 0.45)
    c.polygon([(hx - r * 0.5, body_top + r * 0.02), (hx, body_top + r * 0.42), (hx - r * 0.1, body_top + r * 0.55),
               (hx - r * 0.62, body_top + r * 0.2)], fill=collar_colour)
    c.polygon([(hx + r * 0.5, body_top + r * 0.02), (hx, body_top + r * 0.42), (hx + r * 0.1, body_top + r * 0.55),
               (hx + r * 0.62, body_top + r * 0.2)], fill=collar_colour)
    if look.work == "cook":
        apron = (252, 250, 244)
        c.rounded((hx - r * 0.62, body_top + r * 0.45, hx + r * 0.62, body_bottom + 40), r * 0.18, fill=apron)
        c.line([(hx - r * 0.55, body_top + r * 0.5), (hx - r * 0.3, body_top - r * 0.02)], apron, r * 0.1)
        c.line([(hx + r * 0.55, body_top + r * 0.5), (hx + r * 0.3, body_top - r * 0.02)], apron, r * 0.1)
        c.rounded((hx - r * 0.3, body_top + r * 0.8, hx + r * 0.3, body_top + r * 1.15), r * 0.08,
                  outline=alpha(CORAL, 200), width=r * 0.04)
    elif look.work == "mechanic":
        denim = (96, 128, 176)
        for side in (-1, 1):
            c.line([(hx + side * r * 0.5, body_top + r * 0.05), (hx + side * r * 0.42, body_bottom + 40)], denim, r * 0.16)
            c.circle((hx + side * r * 0.47, body_top + r * 0.5), r * 0.06, fill=SUN)
    if look.scarf:
        red = RED
        knot_y = body_top + r * 0.42
        c.polygon([(hx - r * 0.55, body_top + r * 0.05), (hx + r * 0.55, body_top + r * 0.05), (hx, knot_y + r * 0.05)],
                  fill=red)
        c.polygon([(hx - r * 0.06, knot_y), (hx - r * 0.36, knot_y + r * 0.78), (hx - r * 0.12, knot_y + r * 0.82)],
                  fill=mix(red, INK, 0.12))
        c.polygon([(hx + r * 0.06, knot_y), (hx + r * 0.3, knot_y + r * 0.74), (hx + r * 0.08, knot_y + r * 0.8)], fill=red)
        c.circle((hx, knot_y), r * 0.1, fill=mix(red, INK, 0.2))
    elif look.adult and not look.female and look.work not in ("mechanic", "courier", "cook"):
        c.polygon([(hx - r * 0.08, body_top + r * 0.4), (hx + r * 0.08, body_top + r * 0.4), (hx + r * 0.14, body_top + r * 1.2),
                   (hx, body_top + r * 1.35), (hx - r * 0.14, body_top + r * 1.2)], fill=mix(CORAL, INK, 0.2))
    elif look.extra == "necklace":
        c.arc((hx - r * 0.42, body_top - r * 0.1, hx + r * 0.42, body_top + r * 0.52), 20, 160, alpha(WHITE, 230), r * 0.05)
        c.circle((hx, body_top + r * 0.5), r * 0.07, fill=SUN)
    else:
        for i in range(2):  # buttons
            c.circle((hx, body_top + r * (0.8 + i * 0.42)), r * 0.06, fill=mix(shirt, WHITE, 0.55))

    draw_hair_back(c, look, hx, hy, r)
    # ears
    for side in (-1, 1):
        c.circle((hx + side * r * 0.98, hy + r * 0.12), r * 0.18, fill=mix(look.skin, CORAL, 0.1))
    face_r = r * look.face_width
    c.ellipse((hx - face_r, hy - r, hx + face_r, hy + r), fill=look.skin)
    if look.extra == "earrings":
        for side in (-1, 1):
            c.circle((hx + side * r * 0.98, hy + r * 0.36), r * 0.07, fill=SUN)
    draw_face(c, look, hx, hy, r)
    draw_hair_front(c, look, hx, hy, r)
    draw_extra(c, look, hx, hy, r)
    draw_props(c, look, hx, hy, r, body_top)


FIRST_HUE = 350  # a rose for the first role of the table, the narrator


def cast_looks(roles):
    """The variant and hue of every role of a cast. The hues step round the colour wheel by the
    golden angle in table order, so roles next to each other in the table (who tend to meet in
    the same scene) get colours far apart, and a role added at the end changes no one else's;
    hair styles count through each kind of role."""
    counters, result = {}, {}
    for number, (name, _, info) in enumerate(roles):
        look = Look(name, info)
        kind = (look.elder, look.adult, look.female)
        variant = counters.get(kind, 0)
        counters[kind] = variant + 1
        result[name] = (variant, (FIRST_HUE + number * 137.508) % 360)
    return result


def make_role(name, info, path, variant=None, hue=None):
    w, h = 400, 560
    c = Canvas(w, h, 2)
    look = Look(name, info, variant, hue)
    seed = name_seed(name)
    margin, radius = 6, 28
    card = (margin, margin, w - margin, h - margin)
    c.shadow(lambda d: d.rounded_rectangle(c.box(card), radius=c.s(radius), fill=(0, 0, 0, 255)),
             offset=(0, 3), blur=3.5, opacity=0.30)
    c.rounded(card, radius, fill=PAPER)

    # The framed picture: a pale wash of the role's colour with a few soft dots of light.
    frame = (24, 24, w - 24, 420)
    art = sub_canvas(c)
    art.gradient(frame, mix(look.colour, WHITE, 0.72), mix(look.colour, WHITE, 0.40))
    rng = random.Random(seed)
    for _ in range(7):
        x, y, rr = rng.uniform(40, w - 40), rng.uniform(40, 250), rng.uniform(14, 40)
        art.circle((x, y), rr, fill=alpha(WHITE, rng.randint(40, 80)))
    art.ellipse((40, 360, w - 40, 470), fill=alpha(mix(look.colour, INK, 0.2), 40))
    hx = w / 2
    r = 84 if look.adult else 92
    hy = 196 if look.adult else 206
    draw_figure(art, look, hx, hy, r, hy + r * 1.02, frame[3])
    frame_mask = Image.new("L", c.image.size, 0)
    ImageDraw.Draw(frame_mask).rounded_rectangle(c.box(frame), radius=c.s(18), fill=255)
    c.paste_layer(art.image, mask=frame_mask)
    # A thin inner shadow makes the picture sit inside the card rather than on it.
    c.rounded(frame, 18, outline=alpha(mix(look.colour, INK, 0.45), 120), width=2)

    c.grain(seed, strength=3, box=card)

    # The name plate stays blank for the name the game writes there; a rule in the role's colour
    # under it ties the plate to the picture.
    rule_y = NAME_PLATE_BOTTOM - 6
    c.line([(70, rule_y), (w - 70, rule_y)], alpha(look.colour, 220), 5)
    # Paper border: a tan edge and a fine inner rule in the role's colour.
    c.rounded(card, radius, outline=PAPER_LINE, width=3)
    c.rounded((margin + 9, margin + 9, w - margin - 9, h - margin - 9), radius - 8,
              outline=alpha(mix(look.colour, INK, 0.25), 110), width=1.5)
    # Transparent outside the card's rounded corners.
    return c.save(path)
