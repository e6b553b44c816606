#!/usr/bin/python3
"""Makes tests/platform/fonts/contextual-spacing.otf: the few glyphs of Noto Sans CJK JP a test of
the font's own spacing of punctuation needs (あ田「」。、), with half-width forms (`halt`) as
Noto's, and a contextual half-width spacing (`chws`) of its own, which Debian's Noto Sans CJK
does not have: 。 or 、 before 」, and 」 before 「, give up a quarter em, not the half the game's
rule takes, so that a test can tell the font's spacing from the rule. Noto Sans CJK is under the
SIL Open Font License, and so is this cut of it.

Usage: make_contextual_spacing_font.py OUTPUT.otf [--font FILE.ttc]
"""

import argparse

from fontTools import subset
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString

DEFAULT_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
JAPANESE_FACE = 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--font", default=DEFAULT_FONT)
    arguments = parser.parse_args()

    options = subset.Options()
    options.font_number = JAPANESE_FACE
    options.layout_features = []
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    font = subset.load_font(arguments.font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="あ田「」。、")
    subsetter.subset(font)
    glyph = {character: font.getBestCmap()[ord(character)] for character in "「」。、"}
    features = f"""languagesystem DFLT dflt;
feature halt {{
  pos \\{glyph['「']} <-500 0 -500 0>;
  pos [\\{glyph['」']} \\{glyph['。']} \\{glyph['、']}] <0 0 -500 0>;
}} halt;
feature chws {{
  pos [\\{glyph['。']} \\{glyph['、']}] \\{glyph['」']} -250;
  pos \\{glyph['」']} \\{glyph['「']} -250;
}} chws;
"""
    addOpenTypeFeaturesFromString(font, features)
    font.save(arguments.output)
    print(arguments.output)


if __name__ == "__main__":
    main()
