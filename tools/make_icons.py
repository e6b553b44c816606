#!/usr/bin/python3
"""Draws the game's icon for the desktop launcher and the window: a role card and a place card
on the wooden table, with a speech bubble over them, in the palette of the game's pictures.

One drawing at 1024 pixels is scaled down with LANCZOS to every size of the hicolor icon theme;
small sizes drop the finest lines so they stay readable. There is no randomness and the PNG files
carry no metadata, so every run gives the same bytes.

Usage: make_icons.py [--out FOLDER]   (default: data/icons, which holds hicolor/NxN/apps/)
"""

import argparse
import os
import sys

from PIL import Image, ImageDraw

NAME = "storyplayer"
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
CANVAS = 1024

# The same colours as tools/pictures/palette.py; copied so this drawing stands on its own.
PAPER = (253, 245, 230)
PAPER_LINE = (222, 200, 164)
INK = (59, 51, 85)
CORAL = (232, 122, 93)
CORAL_DARK = (200, 92, 68)
GREEN = (147, 196, 125)
SKY = (207, 226, 243)
SUN = (255, 217, 102)
WOOD = (214, 166, 113)
WOOD_DARK = (164, 114, 72)
WOOD_LIGHT = (233, 196, 150)
WHITE = (255, 255, 255)


def card(size, face, detailed):
    """A card standing upright: paper with a picture window on it."""
    width, height = size
    layer = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(layer)
    radius = width // 10
    draw.rounded_rectangle((0, 0, width - 1, height - 1), radius, fill=PAPER, outline=INK, width=max(width // 28, 6))
    inset = width // 9
    window = (inset, inset, width - inset, int(height * 0.72))
    # The picture is drawn on its own and pasted, so nothing of it spills out of its window.
    picture = Image.new("RGBA", (window[2] - window[0], window[3] - window[1]), (0, 0, 0, 0))
    face(ImageDraw.Draw(picture), (0, 0, picture.width - 1, picture.height - 1))
    layer.alpha_composite(picture, (window[0], window[1]))
    if detailed:
        # The card's name line under its picture.
        line_y = int(height * 0.84)
        draw.rounded_rectangle((inset * 2, line_y - width // 40, width - inset * 2, line_y + width // 40),
                               width // 40, fill=PAPER_LINE)
    return layer


def role_face(draw, box):
    left, top, right, bottom = box
    draw.rectangle(box, fill=SKY)
    centre_x = (left + right) // 2
    head_r = (right - left) // 4
    head_y = top + (bottom - top) * 2 // 5
    # Shoulders, then the head over them.
    draw.ellipse((centre_x - head_r * 2, head_y + head_r, centre_x + head_r * 2, bottom + head_r * 2), fill=CORAL)
    draw.ellipse((centre_x - head_r, head_y - head_r, centre_x + head_r, head_y + head_r), fill=SUN, outline=INK,
                 width=max(head_r // 10, 4))
    eye = max(head_r // 7, 4)
    for side in (-1, 1):
        x = centre_x + side * head_r // 2
        draw.ellipse((x - eye, head_y - eye, x + eye, head_y + eye), fill=INK)
    draw.arc((centre_x - head_r // 2, head_y - head_r // 4, centre_x + head_r // 2, head_y + head_r // 2), 20, 160,
             fill=INK, width=max(head_r // 10, 4))
    draw.rectangle((left, bottom - 4, right, bottom), fill=INK)


def place_face(draw, box):
    left, top, right, bottom = box
    draw.rectangle(box, fill=SKY)
    width, height = right - left, bottom - top
    sun_r = width // 7
    draw.ellipse((right - sun_r * 3, top + sun_r, right - sun_r, top + sun_r * 3), fill=SUN)
    draw.polygon([(left, bottom), (left + width * 0.45, top + height * 0.45), (left + width * 0.8, bottom)], fill=GREEN)
    draw.polygon([(left + width * 0.35, bottom), (left + width * 0.75, top + height * 0.6), (right, bottom - height * 0.1),
                  (right, bottom)], fill=(98, 150, 86))


def drawing(detailed):
    image = Image.new("RGBA", (CANVAS, CANVAS), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    # The table: a rounded wooden square, as launchers expect an icon to fill most of its square.
    margin = CANVAS // 16
    draw.rounded_rectangle((margin, margin, CANVAS - margin, CANVAS - margin), CANVAS // 6, fill=WOOD,
                           outline=WOOD_DARK, width=CANVAS // 40)
    if detailed:
        for row in range(3):
            y = CANVAS // 2 + row * CANVAS // 8
            draw.line((margin * 3, y, CANVAS - margin * 3, y + CANVAS // 64), fill=WOOD_LIGHT, width=CANVAS // 90)

    card_size = (CANVAS * 36 // 100, CANVAS * 50 // 100)
    place = card(card_size, place_face, detailed).rotate(10, resample=Image.BICUBIC, expand=True)
    role = card(card_size, role_face, detailed).rotate(-8, resample=Image.BICUBIC, expand=True)
    image.alpha_composite(place, (CANVAS * 16 // 100, CANVAS * 34 // 100))
    image.alpha_composite(role, (CANVAS * 44 // 100, CANVAS * 30 // 100))

    # The speech bubble of the dialogue box, with its three typing dots.
    bubble = (CANVAS * 12 // 100, CANVAS * 10 // 100, CANVAS * 62 // 100, CANVAS * 32 // 100)
    draw.rounded_rectangle(bubble, CANVAS // 14, fill=WHITE, outline=INK, width=CANVAS // 48)
    tail = [(CANVAS * 24 // 100, bubble[3] - CANVAS // 96), (CANVAS * 22 // 100, CANVAS * 40 // 100),
            (CANVAS * 34 // 100, bubble[3] - CANVAS // 96)]
    draw.polygon(tail, fill=WHITE)
    draw.line([tail[0], tail[1], tail[2]], fill=INK, width=CANVAS // 48, joint="curve")
    dot = CANVAS // 28
    centre_y = (bubble[1] + bubble[3]) // 2
    for step in range(3):
        x = bubble[0] + (bubble[2] - bubble[0]) * (step + 1) // 4
        draw.ellipse((x - dot, centre_y - dot, x + dot, centre_y + dot), fill=CORAL if step == 2 else INK)
    return image


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "icons"))
    arguments = parser.parse_args()

    large, small = drawing(detailed=True), drawing(detailed=False)
    for size in SIZES:
        source = large if size >= 48 else small
        folder = os.path.join(arguments.out, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, NAME + ".png")
        try:
            source.resize((size, size), Image.LANCZOS).save(path, format="PNG", optimize=True)
        except OSError as error:
            sys.exit(f"make_icons: cannot write {path}: {error}")
        print(os.path.relpath(path))


if __name__ == "__main__":
    main()
