#!/usr/bin/python3
"""Makes the fonts the game carries with it: for each language with Chinese characters, the Noto
Sans CJK face made for it, cut down to the characters the shipped tables use (every text of the
story table and of the multilingual table, the interface texts among them) plus printable ASCII.
A whole CJK collection is about 90 MB; these subsets are a small part of it.

The faces come from Debian's fonts-noto-cjk and are cut with pyftsubset from python3-fonttools.
The result does not depend on the time or the order of the tables, so the same tables and fonts
give the same bytes.

Usage: make_font_subsets.py OUTPUT_FOLDER [--data CONTENT_FOLDER]
Writes NotoSansCJK-{SC,TC,JP}-{Regular,Bold}.otf into OUTPUT_FOLDER.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

FONT_FOLDER = "/usr/share/fonts/opentype/noto"
# Language tag of the subset -> the family of its face in the Noto Sans CJK collections.
LANGUAGES = {"SC": "Noto Sans CJK SC", "TC": "Noto Sans CJK TC", "JP": "Noto Sans CJK JP"}
WEIGHTS = ("Regular", "Bold")
TABLES = ("Story/Story.json", "Story/Multilingualism.json")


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


def characters(content):
    found = {chr(code) for code in range(0x20, 0x7F)}
    found.update("\u00a0\u2026\u2014\u2013\u201c\u201d\u2018\u2019\u00b7\u3000\u3001\u3002\uff0c\uff01\uff1f\uff1a\uff1b")
    for table in TABLES:
        path = os.path.join(content, "_Project", "Resources", table)
        try:
            with open(path, encoding="utf-8") as file:
                parsed = json.load(file)
        except (OSError, ValueError) as error:
            fail(f"cannot read {path}: {error}")
        for text in texts_of(parsed):
            found.update(text)
    # Line ends and other controls are never drawn.
    return sorted(character for character in found if character >= " ")


def face_number(collection, family):
    from fontTools.ttLib import TTCollection

    try:
        fonts = TTCollection(collection, lazy=True).fonts
    except OSError as error:
        fail(f"cannot read {collection}: {error} (install the Debian package fonts-noto-cjk)")
    for number, font in enumerate(fonts):
        if font["name"].getDebugName(1) == family:
            return number
    fail(f"{collection} has no face of the family {family}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the folder the subsets are written to")
    parser.add_argument("--data", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"),
                        help="the content folder (the one holding _Project/Resources)")
    arguments = parser.parse_args()

    os.makedirs(arguments.output, exist_ok=True)
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as text_file:
        text_file.write("".join(characters(arguments.data)))
    try:
        for weight in WEIGHTS:
            collection = os.path.join(FONT_FOLDER, f"NotoSansCJK-{weight}.ttc")
            for language, family in LANGUAGES.items():
                output = os.path.join(arguments.output, f"NotoSansCJK-{language}-{weight}.otf")
                command = [sys.executable, "-m", "fontTools.subset", collection,
                           f"--font-number={face_number(collection, family)}", f"--text-file={text_file.name}",
                           "--layout-features=*", "--name-IDs=*", "--name-languages=*", "--notdef-outline",
                           f"--output-file={output}"]
                result = subprocess.run(command, capture_output=True, text=True)
                if result.returncode != 0:
                    fail(f"pyftsubset could not cut {family} {weight}: {result.stderr.strip()}")
                print(output)
    finally:
        os.unlink(text_file.name)


if __name__ == "__main__":
    main()
