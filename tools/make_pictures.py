#!/usr/bin/python3
"""Draws every picture the game ships: role portraits, place scenes, emote faces, the essay
page and the interface pieces.

It reads the story table at run time and draws one picture for every role, place and emote it
lists, so the cast can change without touching this file: run `make assets` again afterwards.

Everything is drawn at a multiple of the final size and scaled down with LANCZOS, which is our
anti-aliasing. Every random choice comes from a seed made from the picture's name, and the files
carry no metadata, so the same table gives the same bytes on every run. Pictures are PNG files,
but for the title's opaque background, a JPEG.

The drawing code lives in tools/pictures/, one module per kind of picture; the palette they
all share is at the top of pictures/palette.py.

Usage: make_pictures.py [--story Story.json] [--out Resources-folder]
"""

import argparse
import json
import multiprocessing
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ folders left in the source tree

from pictures.desk import make_table, make_title_background
from pictures.emotes import make_emote
from pictures.essay import make_essay_page
from pictures.interface import make_ui
from pictures.places import make_place
from pictures.roles import cast_looks, make_role


# ----------------------------------------------------------------------------------------------
# Reading the story table and drawing everything it names
# ----------------------------------------------------------------------------------------------
def read_table(path):
    try:
        with open(path, encoding="utf-8") as file:
            table = json.load(file)
    except (OSError, ValueError) as error:
        sys.exit(f"make_pictures: cannot read the story table {path}: {error}")
    for array in ("Role", "Place", "Emoji"):
        if not isinstance(table.get(array), list):
            sys.exit(f"make_pictures: {path}: the array \"{array}\" is missing")
    return table


def rows(table, array):
    """(name, icon, info) of each row; a row without an icon is skipped, the checker reports it."""
    for row in table[array]:
        name, icon = row.get("name", ""), row.get("icon", "")
        if isinstance(name, str) and isinstance(icon, str) and icon:
            yield name, icon, row.get("info", "") or ""


def run_job(job):
    function, arguments = job
    result = function(*arguments)
    return result if isinstance(result, list) else [result]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    resources = os.path.normpath(os.path.join(here, "..", "data", "_Project", "Resources"))
    parser = argparse.ArgumentParser(description="Draw the game's pictures from the story table.")
    parser.add_argument("--story", default=os.path.join(resources, "Story", "Story.json"))
    parser.add_argument("--out", default=resources, help="the Resources folder to write Sprite/ into")
    arguments = parser.parse_args()
    table = read_table(arguments.story)
    out = arguments.out
    jobs = []
    roles = list(rows(table, "Role"))
    looks = cast_looks(roles)
    for name, icon, info in roles:
        variant, hue = looks[name]
        jobs.append((make_role, (name, info, os.path.join(out, "Sprite", "Role", icon + ".png"), variant, hue)))
    for name, icon, info in rows(table, "Place"):
        jobs.append((make_place, (name, os.path.join(out, "Sprite", "Place", icon + ".png"), info)))
    for name, icon, _ in rows(table, "Emoji"):
        jobs.append((make_emote, (name, os.path.join(out, "Sprite", "Emoji", icon + ".png"))))
    jobs.append((make_essay_page, (os.path.join(out, "Sprite", "UI", "EssayPage.png"),)))
    # Opaque, and the largest picture of the title's first frame: a JPEG (see canvas.py's save).
    jobs.append((make_title_background, (os.path.join(out, "Sprite", "UI", "TitleBackground.jpg"),)))
    jobs.append((make_table, (os.path.join(out, "Sprite", "UI", "Table.png"),)))
    jobs.append((make_ui, (out,)))
    # Every picture depends only on its own name and seed, so drawing them side by side gives
    # the same files as drawing them one after another.
    with multiprocessing.Pool(min(len(jobs), os.cpu_count() or 1, 8)) as pool:
        for paths in pool.imap(run_job, jobs):
            for path in paths:
                print("drew", os.path.relpath(path, out))


if __name__ == "__main__":
    main()
