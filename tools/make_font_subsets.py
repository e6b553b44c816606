#!/usr/bin/python3
"""Makes the fonts the game carries with it, in the package and in the browser page: for each
language with Chinese characters, the Noto Sans CJK face made for it, cut down to the characters
the game can show in any language (every text of the story table and of the multilingual table,
the interface texts among them, and the texts written into the game's own code) plus printable
ASCII and common punctuation, so a player who switches language never meets a missing glyph.
A whole CJK collection is about 90 MB; these subsets are a small part.

  zh-cn.otf  Noto Sans CJK SC  (Simplified Chinese, and the Latin letters of English)
  zh-tw.otf  Noto Sans CJK TC  (Traditional Chinese)
  ja.otf     Noto Sans CJK JP  (Japanese)

The file names are the fontconfig language tags the game asks for. Bold text is emboldened from
these faces, as it is for any font without a bold face of its own. The faces come from Debian's
fonts-noto-cjk and are cut with fontTools' subsetter (python3-fonttools); the same tables and
fonts give the same bytes. --for-page makes the browser page's, which a phone downloads before
the title shows: without hints (the page is drawn scaled to the screen's pixel density) and with
only the layout features a shaper applies by default and the punctuation's half-width forms,
about a quarter smaller.

--title makes, beside those, the browser page's faces for the title (title/zh-cn.otf, ...): the
characters of the interface and chapter rows in the languages each face draws, and of the texts in
the game's code, all the title, its settings and its story selection can show. The page starts with
them and takes the whole faces after the title, before a story starts.

Usage: make_font_subsets.py OUTPUT_FOLDER [--resources FOLDER] [--font FILE.ttc] [--for-page] [--title]
"""

import argparse
import json
import os
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = pathlib.Path(HERE).parent
DEFAULT_RESOURCES = os.path.join(HERE, "..", "data", "_Project", "Resources")
# The code that writes texts of its own onto the screen.
CODE_FOLDERS = ("game", "runtime")
DEFAULT_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
# Output name (a fontconfig language tag) -> the family of its face in the collection.
LANGUAGES = {"zh-cn": "Noto Sans CJK SC", "zh-tw": "Noto Sans CJK TC", "ja": "Noto Sans CJK JP"}
TABLES = ("Story.json", "Multilingualism.json")
# The multilingual table's columns each face draws, and its rows the title and its menus show.
COLUMNS = {"zh-cn": ("SimChinese", "English"), "zh-tw": ("TraChinese",), "ja": ("Japanese",)}
TITLE_ROWS = ("Interface", "Chapter")
# Marks a translation may bring in where today's tables have none.
EXTRA = "\u00a0…—–·“”‘’、。，！？：；（）「」『』《》〈〉【】〜～・ー％＋－＝／\u3000"


def fail(message):
    sys.exit(f"make_font_subsets: {message}")


def texts_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, member in value.items():
            yield key
            yield from texts_of(member)
    elif isinstance(value, list):
        for member in value:
            yield from texts_of(member)


def code_characters(literals_only=False):
    """The characters past ASCII in the game's code; only those of its string literals, for the
    title's faces, which nothing else of the code reaches."""
    found = set()
    for folder in CODE_FOLDERS:
        for path in sorted((ROOT / folder).rglob("*.cpp")) + sorted((ROOT / folder).rglob("*.h")):
            text = path.read_text(encoding="utf-8")
            if literals_only:
                text = "".join(re.findall(r'"(?:[^"\\\n]|\\.)*"', text))
            found.update(c for c in text if ord(c) > 0x7E)
    return found


def title_characters(resources, language):
    found = {chr(code) for code in range(0x20, 0x7F)}
    found.update(EXTRA)
    path = os.path.join(resources, "Story", "Multilingualism.json")
    try:
        with open(path, encoding="utf-8") as file:
            table = json.load(file)
    except (OSError, ValueError) as error:
        fail(f"cannot read {path}: {error}")
    for section in TITLE_ROWS:
        for row in table.get(section, []):
            for column in COLUMNS[language]:
                if isinstance(row.get(column), str):
                    found.update(row[column])
    found |= code_characters(literals_only=True)
    return "".join(sorted(character for character in found if character >= " "))


def characters(resources):
    found = {chr(code) for code in range(0x20, 0x7F)}
    found.update(EXTRA)
    for table in TABLES:
        path = os.path.join(resources, "Story", table)
        try:
            with open(path, encoding="utf-8") as file:
                parsed = json.load(file)
        except (OSError, ValueError) as error:
            fail(f"cannot read {path}: {error}")
        for text in texts_of(parsed):
            found.update(text)
    found |= code_characters()
    # Line ends and other controls are never drawn.
    return "".join(sorted(character for character in found if character >= " "))


def face_numbers(collection):
    try:
        fonts = TTCollection(collection, lazy=True).fonts
    except OSError as error:
        fail(f"cannot read {collection}: {error} (install the Debian package fonts-noto-cjk)")
    numbers = {font["name"].getDebugName(1): number for number, font in enumerate(fonts)}
    for family in LANGUAGES.values():
        if family not in numbers:
            fail(f"{collection} has no face of the family {family}")
    return numbers


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the folder the subsets are written to")
    parser.add_argument("--resources", default=DEFAULT_RESOURCES, help="the content's _Project/Resources folder")
    parser.add_argument("--font", default=DEFAULT_FONT, help="the Noto Sans CJK collection to cut")
    parser.add_argument("--for-page", action="store_true", help="smaller faces for the browser page")
    parser.add_argument("--title", action="store_true", help="also the page's faces for the title (with --for-page)")
    arguments = parser.parse_args()
    if arguments.title and not arguments.for_page:
        fail("--title makes faces for the page: give --for-page with it")

    text = characters(arguments.resources)
    numbers = face_numbers(arguments.font)
    os.makedirs(arguments.output, exist_ok=True)
    jobs = [(os.path.join(arguments.output, language + ".otf"), language, text) for language in LANGUAGES]
    if arguments.title:
        os.makedirs(os.path.join(arguments.output, "title"), exist_ok=True)
        jobs += [(os.path.join(arguments.output, "title", language + ".otf"), language,
                  title_characters(arguments.resources, language)) for language in LANGUAGES]
    for output, language, wanted in jobs:
        options = subset.Options()
        options.font_number = numbers[LANGUAGES[language]]
        if not arguments.for_page:
            options.layout_features = ["*"]
        else:
            # The half-width forms the game sets its CJK punctuation with (HalfWidthForms.cpp).
            options.layout_features = sorted(set(options.layout_features) | {"halt", "chws"})
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.hinting = not arguments.for_page
        font = subset.load_font(arguments.font, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=wanted)
        subsetter.subset(font)
        # Written beside the target and renamed, so an interrupted run never leaves half a font.
        partial = output + ".part"
        try:
            subset.save_font(font, partial, options)
            os.replace(partial, output)
        except OSError as error:
            fail(f"cannot write {output}: {error}")
        print(output)

if __name__ == "__main__":
    main()
