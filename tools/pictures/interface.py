"""Interface pieces: buttons and their hover frames, the auto-play faces, sliders, toggles,
the dialogue box, name tag, pointer and panels."""

import math
import os

from PIL import Image, ImageDraw

from pictures.canvas import *


# ----------------------------------------------------------------------------------------------
# Interface pieces. Pieces meant for nine-slice drawing use flat fills (no gradient, no grain),
# so stretching the middle keeps them looking the same at any size.
# ----------------------------------------------------------------------------------------------


def paper_panel(c, box, radius, border_inset, shadow=True, fill=PAPER, line=PAPER_LINE):
    if shadow:
        c.shadow(lambda d: d.rounded_rectangle(c.box(box), radius=c.s(radius), fill=(0, 0, 0, 255)), (0, 4), 5, 0.28)
    c.rounded(box, radius, fill=fill)
    c.rounded(box, radius, outline=mix(line, INK, 0.15), width=2)
    x0, y0, x1, y1 = box
    c.rounded((x0 + border_inset, y0 + border_inset, x1 - border_inset, y1 - border_inset), max(4, radius - border_inset),
              outline=alpha(line, 200), width=2)


def button_body(c, box, radius):
    c.shadow(lambda d: d.rounded_rectangle(c.box(box), radius=c.s(radius), fill=(0, 0, 0, 255)), (0, 3), 3, 0.28)
    face = sub_canvas(c)
    face.gradient(box, BUTTON_TOP, BUTTON_BOTTOM, radius=radius)
    c.paste_layer(face.image)
    c.rounded(box, radius, outline=CORAL, width=3)
    x0, y0, x1, y1 = box
    c.rounded((x0 + 6, y0 + 5, x1 - 6, y1 - 6), max(2, radius - 6), outline=alpha(WHITE, 200), width=1.5)


def hover_frame(c, box, radius):
    """Drawn over the normal face: a coral glow and a brighter rim, transparent in the middle
    except for a faint warm tint, so the caption under it stays readable."""
    glow = sub_canvas(c)
    glow.rounded(box, radius, outline=alpha(CORAL, 255), width=7)
    c.paste_layer(soft(glow.image, c.s(3)), 0.8)
    c.rounded(box, radius, fill=alpha(CORAL_LIGHT, 40))
    c.rounded(box, radius, outline=CORAL, width=4)


def small_button_base(c, size):
    r = size / 2 - 8
    centre = (size / 2, size / 2 - 1)
    c.shadow(lambda d: d.ellipse(c.box((centre[0] - r, centre[1] - r, centre[0] + r, centre[1] + r)), fill=(0, 0, 0, 255)),
             (0, 3), 3, 0.28)
    face = sub_canvas(c)
    face.gradient((centre[0] - r, centre[1] - r, centre[0] + r, centre[1] + r), BUTTON_TOP, BUTTON_BOTTOM)
    mask = Image.new("L", c.image.size, 0)
    ImageDraw.Draw(mask).ellipse(c.box((centre[0] - r, centre[1] - r, centre[0] + r, centre[1] + r)), fill=255)
    c.paste_layer(face.image, mask=mask)
    c.circle(centre, r, outline=CORAL, width=3)
    c.circle(centre, r - 5, outline=alpha(WHITE, 200), width=1.5)
    return centre, r


def make_ui(out):
    ui = os.path.join(out, "Sprite", "UI")
    made = []

    # Button 360x96 and its hover frame
    c = Canvas(360, 96, 3)
    button_body(c, (8, 6, 352, 86), 30)
    made.append(c.save(os.path.join(ui, "Button.png")))
    c = Canvas(360, 96, 3)
    hover_frame(c, (8, 6, 352, 86), 30)
    made.append(c.save(os.path.join(ui, "ButtonHover.png")))

    # SmallButton 120x120 and its hover frame
    c = Canvas(120, 120, 4)
    small_button_base(c, 120)
    made.append(c.save(os.path.join(ui, "SmallButton.png")))
    c = Canvas(120, 120, 4)
    glow = sub_canvas(c)
    glow.circle((60, 59), 52, outline=alpha(CORAL, 255), width=7)
    c.paste_layer(soft(glow.image, c.s(3)), 0.8)
    c.circle((60, 59), 52, fill=alpha(CORAL_LIGHT, 40))
    c.circle((60, 59), 52, outline=CORAL, width=4)
    made.append(c.save(os.path.join(ui, "SmallButtonHover.png")))

    # Auto-play faces: playing shows a play mark inside an arrow that goes round and round,
    # paused shows the pause sign.
    c = Canvas(120, 120, 4)
    (cx, cy), r = small_button_base(c, 120)
    c.polygon([(cx - 7, cy - 13), (cx + 14, cy), (cx - 7, cy + 13)], fill=CORAL)
    c.line([(cx - 7, cy - 13), (cx + 14, cy), (cx - 7, cy + 13), (cx - 7, cy - 13)], CORAL, 4)
    c.arc((cx - 31, cy - 31, cx + 31, cy + 31), -60, 230, INK, 5)
    end = math.radians(-60)
    ax, ay = cx + math.cos(end) * 31, cy + math.sin(end) * 31
    c.polygon([(ax - 9, ay - 7), (ax + 8, ay - 6), (ax + 1, ay + 10)], fill=INK)
    made.append(c.save(os.path.join(ui, "AutoPlay.png")))
    c = Canvas(120, 120, 4)
    (cx, cy), r = small_button_base(c, 120)
    for dx in (-11, 11):
        c.rounded((cx + dx - 6, cy - 20, cx + dx + 6, cy + 20), 4, fill=CORAL)
    made.append(c.save(os.path.join(ui, "PausePlay.png")))

    # History: a clock with an arrow turning back.
    c = Canvas(120, 120, 4)
    (cx, cy), r = small_button_base(c, 120)
    c.arc((cx - 26, cy - 26, cx + 26, cy + 26), -200, 110, INK, 5)
    c.polygon([(cx - 34, cy - 18), (cx - 17, cy - 18), (cx - 29, cy - 2)], fill=INK)
    c.line([(cx, cy - 14), (cx, cy + 1), (cx + 12, cy + 8)], CORAL, 5)
    c.circle((cx, cy + 1), 3.5, fill=CORAL)
    made.append(c.save(os.path.join(ui, "History.png")))

    # Close 96x96: a coral disc with a paper cross.
    c = Canvas(96, 96, 4)
    centre, r = (48, 47), 38
    c.shadow(lambda d: d.ellipse(c.box((10, 9, 86, 85)), fill=(0, 0, 0, 255)), (0, 3), 3, 0.3)
    face = sub_canvas(c)
    face.gradient((10, 9, 86, 85), (240, 140, 112), CORAL_DARK)
    mask = Image.new("L", c.image.size, 0)
    ImageDraw.Draw(mask).ellipse(c.box((10, 9, 86, 85)), fill=255)
    c.paste_layer(face.image, mask=mask)
    c.circle(centre, r - 4, outline=alpha(WHITE, 120), width=1.5)
    c.line([(34, 33), (62, 61)], PAPER, 7)
    c.line([(62, 33), (34, 61)], PAPER, 7)
    made.append(c.save(os.path.join(ui, "Close.png")))

    # Arrows 96x96
    for name, direction in (("ArrowLeft", -1), ("ArrowRight", 1)):
        c = Canvas(96, 96, 4)
        (cx, cy), r = small_button_base(c, 96)
        c.line([(cx - direction * 7, cy - 16), (cx + direction * 9, cy), (cx - direction * 7, cy + 16)], INK, 7)
        made.append(c.save(os.path.join(ui, name + ".png")))

    # Slider: a sunken groove, a coral fill of the same shape, a round handle.
    c = Canvas(600, 24, 4)
    c.rounded((2, 3, 598, 21), 9, fill=mix(PAPER_SHADE, INK, 0.06))
    c.draw(lambda d: d.rounded_rectangle(c.box((2, 3, 598, 21)), radius=c.s(9), outline=(60, 40, 30, 70),
                                         width=int(c.s(2))), blur=0.8)
    c.rounded((2, 3, 598, 21), 9, outline=alpha(PAPER_LINE, 255), width=1.2)
    made.append(c.save(os.path.join(ui, "SliderBackground.png")))
    c = Canvas(600, 24, 4)
    face = sub_canvas(c)
    face.gradient((2, 3, 598, 21), (242, 150, 120), CORAL_DARK, radius=9)
    c.paste_layer(face.image)
    c.rounded((8, 6, 592, 10), 2, fill=alpha(WHITE, 90))
    made.append(c.save(os.path.join(ui, "SliderFill.png")))
    c = Canvas(48, 48, 4)
    c.shadow(lambda d: d.ellipse(c.box((5, 4, 43, 42)), fill=(0, 0, 0, 255)), (0, 2), 2, 0.35)
    face = sub_canvas(c)
    face.gradient((5, 4, 43, 42), BUTTON_TOP, BUTTON_BOTTOM)
    mask = Image.new("L", c.image.size, 0)
    ImageDraw.Draw(mask).ellipse(c.box((5, 4, 43, 42)), fill=255)
    c.paste_layer(face.image, mask=mask)
    c.circle((24, 23), 19, outline=CORAL, width=3)
    c.circle((24, 23), 6, fill=CORAL)
    made.append(c.save(os.path.join(ui, "SliderHandle.png")))

    # Toggle: a pill groove and a green knob with a check for the "on" side.
    c = Canvas(96, 48, 4)
    c.rounded((3, 5, 93, 43), 19, fill=mix(PAPER_SHADE, INK, 0.06))
    c.draw(lambda d: d.rounded_rectangle(c.box((3, 5, 93, 43)), radius=c.s(19), outline=(60, 40, 30, 70),
                                         width=int(c.s(2))), blur=0.8)
    c.rounded((3, 5, 93, 43), 19, outline=alpha(PAPER_LINE, 255), width=1.2)
    made.append(c.save(os.path.join(ui, "ToggleBackground.png")))
    c = Canvas(40, 40, 4)
    c.shadow(lambda d: d.ellipse(c.box((3, 3, 37, 37)), fill=(0, 0, 0, 255)), (0, 2), 2, 0.3)
    face = sub_canvas(c)
    face.gradient((3, 3, 37, 37), (172, 214, 150), GREEN_DARK)
    mask = Image.new("L", c.image.size, 0)
    ImageDraw.Draw(mask).ellipse(c.box((3, 3, 37, 37)), fill=255)
    c.paste_layer(face.image, mask=mask)
    c.line([(12, 20.5), (18, 26.5), (28.5, 14)], WHITE, 4.2)
    made.append(c.save(os.path.join(ui, "ToggleCheck.png")))

    # Dialogue box 1600x320, drawn nine-slice with a 48 px border: the rounded corners, the
    # shadow and the double rule all lie inside those 48 px, the middle is one flat colour.
    c = Canvas(1600, 320, 2)
    paper_panel(c, (10, 8, 1590, 308), 30, 14)
    made.append(c.save(os.path.join(ui, "DialogueBox.png")))

    # Name tag 360x80: the speaker's name is written on it in paper colour.
    c = Canvas(360, 80, 3)
    c.shadow(lambda d: d.rounded_rectangle(c.box((6, 6, 354, 72)), radius=c.s(22), fill=(0, 0, 0, 255)), (0, 3), 3, 0.3)
    face = sub_canvas(c)
    face.gradient((6, 6, 354, 72), (236, 134, 106), (214, 102, 78), radius=22)
    c.paste_layer(face.image)
    c.draw(lambda d: d.rounded_rectangle(c.box((12, 12, 348, 66)), radius=c.s(17), outline=alpha(PAPER, 150),
                                         width=int(c.s(1.5))))
    made.append(c.save(os.path.join(ui, "NameTag.png")))

    # Pointer 64x64: a pencil tip pointing down at the end of the text.
    c = Canvas(64, 64, 4)
    body = [(14, 8), (50, 8), (50, 24), (32, 58), (14, 24)]
    c.shadow(lambda d: d.polygon(c.points(body), fill=(0, 0, 0, 255)), (0, 3), 2, 0.3)
    c.rounded((14, 6, 50, 26), 5, fill=CORAL)
    c.rectangle((26, 6, 38, 26), (242, 150, 122))
    c.polygon([(14, 24), (50, 24), (32, 58)], fill=WOOD_LIGHT)
    c.polygon([(25.5, 46), (38.5, 46), (32, 58)], fill=INK)
    c.line([(14, 24), (32, 58), (50, 24)], mix(WOOD_DARK, INK, 0.2), 2)
    made.append(c.save(os.path.join(ui, "Pointer.png")))

    # Panel 1200x800 (nine-slice 64) and the card information panel 520x300 (nine-slice 40).
    c = Canvas(1200, 800, 2)
    paper_panel(c, (12, 10, 1188, 786), 40, 18)
    for x, y in ((48, 46), (1152, 46), (48, 750), (1152, 750)):  # small corner studs
        c.circle((x, y), 4, fill=alpha(CORAL, 200))
    made.append(c.save(os.path.join(ui, "Panel.png")))
    c = Canvas(520, 300, 3)
    paper_panel(c, (8, 6, 512, 292), 24, 10)
    made.append(c.save(os.path.join(ui, "CardInfoPanel.png")))
    return made
