#!/usr/bin/python3
"""Splits the page's staged content (stage_content.py) into what the title needs and what the
stories need, so that a phone's first visit waits only for the title.

- The title's part: the two tables, the phrase models and the pictures the title screen itself
  draws. It is the module's data (storyplayer.data), there before the game starts.
- The packs, fetched by the page after the title's first frame, in this order: the pictures of
  the settings and the story selection (a menu opened before they are there shows them the
  moment they are); the title's song; then one pack a story, each with the pictures and clips its lines name (the player's portrait
  comes with the first story that shows it, not with the title) and, with the first story, the
  pictures of the dialogue screen; then whatever no story names, so that everything is there
  offline. A file several stories need is in the first of them; each pack lists every story
  that needs it, and a story starts once all of its packs are there.

A pack is its files' bytes one after another; packs.json gives each file's place in its pack and
each picture's size, which the game needs before the picture is there. The same inputs give the
same bytes.

Usage: split_content.py STAGED-RESOURCES TITLE-RESOURCES PAGE-FOLDER
"""

import json
import os
import pathlib
import shutil
import sys

from PIL import Image

# Sprite/UI pictures only the dialogue screen draws (game/Layout/DialogueLayout.cpp,
# StageLayout.cpp); every other one the title or its menus may show.
STORY_PICTURES = {"AutoPlay", "CardInfoPanel", "DialogueBox", "EssayPage", "History", "NameTag", "PausePlay",
                  "Pointer", "Table"}
# The pictures the title screen draws (game/Layout/TitleLayout.cpp); the rest of Sprite/UI is
# its menus' or the dialogue screen's.
TITLE_PICTURES = {"TitleBackground", "Button", "ButtonHover"}
THEME_SONG = "Audio/BGM/主题"
# The story table's scripts, by story number.
STORIES = {1: "Story_01", 2: "Story_02", 3: "Story_03", 4: "ExtraStory_01"}
# A place the light keyword switches to (the night room) has a picture of its own.
LIGHT_PLACES = {"我的房间_夜"}
ESSAY_PARA = "（展示作文原文）"


def fail(message):
    sys.exit(f"split_content: {message}")


def resource_of(path):
    """The resource path without its extension: "Sprite/Role/我"."""
    return path.with_suffix("").as_posix()


def story_resources(table, script):
    """The resource paths (without extension) one story's lines name."""
    roles = {row["name"]: row["icon"] for row in table["Role"]}
    places = {row["name"]: row["icon"] for row in table["Place"]}
    emotes = {row["name"]: row["icon"] for row in table["Emoji"]}
    music = {row["abbreviation"]: row["bgm"] for row in table["BGM"]}
    sounds = {row["abbreviation"]: row["sound"] for row in table["Sound"]}
    needed = set()
    for line in table[script]:
        for name in (line["name"], line["para"]):
            if name in roles:
                needed.add("Sprite/Role/" + roles[name])
            if name in places:
                needed.add("Sprite/Place/" + places[name])
            if name in LIGHT_PLACES:
                needed.add("Sprite/Place/" + name)
        if line["emotion"] in emotes:
            needed.add("Sprite/Emoji/" + emotes[line["emotion"]])
        if line["bgm"] in music:
            needed.add("Audio/BGM/" + music[line["bgm"]])
        if line["sound"] in sounds:
            needed.add("Audio/Sound/" + sounds[line["sound"]])
        if line["para"] == ESSAY_PARA:
            needed.add("Sprite/UI/EssayPage")
    return needed


def is_title_file(relative):
    parts = relative.parts
    if parts[0] in ("Story", "Text"):
        return True
    return parts[0] == "Sprite" and parts[1] == "UI" and relative.stem in TITLE_PICTURES


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    staged = pathlib.Path(sys.argv[1])
    title_root = pathlib.Path(sys.argv[2])
    page = pathlib.Path(sys.argv[3])
    try:
        table = json.loads((staged / "Story" / "Story.json").read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        fail(f"cannot read the story table in {staged}: {error}")

    files = sorted(path.relative_to(staged) for path in staged.rglob("*") if path.is_file())
    needs = {number: story_resources(table, script) for number, script in STORIES.items()}
    story_pictures = {"Sprite/UI/" + name for name in STORY_PICTURES}

    title = [relative for relative in files if is_title_file(relative)]
    packs = {"menus": [], "title-song": [], **{f"story-{number}": [] for number in STORIES}, "rest": []}
    stories_of_pack = {name: set() for name in packs}
    for relative in files:
        if is_title_file(relative):
            continue
        resource = resource_of(relative)
        needed_by = {number for number, needed in needs.items() if resource in needed}
        menu_picture = relative.parts[:2] == ("Sprite", "UI") and resource not in story_pictures
        if resource in story_pictures or menu_picture:
            needed_by = set(STORIES)
        if menu_picture:
            pack = "menus"
        elif resource == THEME_SONG:
            pack = "title-song"
        elif needed_by:
            pack = f"story-{min(needed_by)}"
        else:
            pack = "rest"
        packs[pack].append(relative)
        stories_of_pack[pack] |= needed_by

    staging = title_root.with_name(title_root.name + ".part")
    shutil.rmtree(staging, ignore_errors=True)
    for relative in title:
        (staging / relative).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(staged / relative, staging / relative)
    shutil.rmtree(title_root, ignore_errors=True)
    os.replace(staging, title_root)

    pack_folder = page / "packs"
    pack_folder.mkdir(parents=True, exist_ok=True)
    listed = []
    for name, members in packs.items():
        if not members:
            continue
        entries = []
        data = bytearray()
        for relative in members:
            source = staged / relative
            entry = {"path": relative.as_posix(), "offset": len(data), "size": source.stat().st_size, "width": 0, "height": 0}
            if relative.parts[0] == "Sprite":
                with Image.open(source) as picture:
                    entry["width"], entry["height"] = picture.size
            data += source.read_bytes()
            entries.append(entry)
        target = pack_folder / (name + ".pack")
        if not target.is_file() or target.read_bytes() != data:
            partial = target.with_name(target.name + ".part")
            partial.write_bytes(data)
            partial.replace(target)
        listed.append({"name": name, "file": "packs/" + target.name, "bytes": len(data),
                       "stories": sorted(stories_of_pack[name]), "files": entries})
    for old in pack_folder.glob("*.pack"):
        if old.stem not in packs or not packs[old.stem]:
            old.unlink()
    text = json.dumps({"packs": listed}, ensure_ascii=False, indent=1) + "\n"
    target = pack_folder / "packs.json"
    if not target.is_file() or target.read_text(encoding="utf-8") != text:
        target.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
