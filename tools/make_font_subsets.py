#!/usr/bin/python3
"""Writes one subset of Noto Sans CJK per language of the game, each holding every glyph that the
shipped texts use in any language, so a player who switches language mid-game never meets a
missing glyph, while each language keeps the face made for it.

  zh-cn.otf  Noto Sans CJK SC  (Simplified Chinese; also English, whose Latin letters it carries)
  zh-tw.otf  Noto Sans CJK TC  (Traditional Chinese)
  ja.otf     Noto Sans CJK JP  (Japanese)

The characters come from the story table, the multilingual table (the interface texts among
them), the texts written into the game's own code, printable ASCII and the usual CJK punctuation.
The faces are read from Debian's fonts-noto-cjk; the subsetting is fontTools' (python3-fonttools).
The same inputs give the same bytes.

Usage: make_font_subsets.py OUTPUT-FOLDER [--resources FOLDER] [--font FILE.ttc]
"""

import argparse
import json
import os
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_RESOURCES = ROOT / "data" / "_Project" / "Resources"
DEFAULT_FONT = pathlib.Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")

FACES = {
    "zh-cn": "Noto Sans CJK SC",
    "zh-tw": "Noto Sans CJK TC",
    "ja": "Noto Sans CJK JP",
}

# Marks a translator or the layout may use even where today's tables do not.
PUNCTUATION = "，。、：；！？…—–·「」『』（）《》〈〉【】“”‘’〜～・ー％＋－＝／　"


def strings_in(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for item in value.values():
            yield from strings_in(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings_in(item)


def characters_of_tables(resources):
    characters = set()
    for name in ("Story.json", "Multilingualism.json"):
        path = resources / "Story" / name
        try:
            with open(path, encoding="utf-8") as table:
                data = json.load(table)
        except (OSError, ValueError) as error:
            sys.exit(f"make_font_subsets: {path}: {error}")
        for text in strings_in(data):
            characters.update(text)
    return characters


def characters_of_code():
    characters = set()
    for folder in ("game", "runtime"):
        for path in sorted((ROOT / folder).rglob("*.cpp")) + sorted((ROOT / folder).rglob("*.h")):
            characters.update(c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7E)
    return characters


def face_index(collection, family):
    for index, font in enumerate(collection.fonts):
        if font["name"].getDebugName(1) == family:
            return index
    sys.exit(f"make_font_subsets: the font collection has no face \"{family}\"")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", type=pathlib.Path)
    parser.add_argument("--resources", type=pathlib.Path, default=DEFAULT_RESOURCES)
    parser.add_argument("--font", type=pathlib.Path, default=DEFAULT_FONT)
    arguments = parser.parse_args()

    if not arguments.font.is_file():
        sys.exit(f"make_font_subsets: {arguments.font} is missing: install the Debian package fonts-noto-cjk")
    characters = characters_of_tables(arguments.resources) | characters_of_code()
    characters |= {chr(code) for code in range(0x20, 0x7F)} | set(PUNCTUATION)
    characters = {c for c in characters if c.isprintable() or c == "\u3000"}
    codepoints = sorted(ord(c) for c in characters)

    arguments.output.mkdir(parents=True, exist_ok=True)
    collection = TTCollection(str(arguments.font))
    for language, family in FACES.items():
        options = subset.Options()
        options.font_number = face_index(collection, family)
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.hinting = False
        font = subset.load_font(str(arguments.font), options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=codepoints)
        subsetter.subset(font)
        target = arguments.output / f"{language}.otf"
        temporary = target.with_suffix(".otf.part")
        subset.save_font(font, str(temporary), options)
        os.replace(temporary, target)
        print(f"{target}: {family}, {len(codepoints)} characters, {target.stat().st_size} bytes")


if __name__ == "__main__":
    main()
