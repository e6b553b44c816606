#!/usr/bin/env python3
"""Takes the README's screenshots: the title screen, a dialogue line with cards and the essay view
in each of the four languages, from replays of the real storyplayer (headless, drawn offscreen),
scaled down to 480x270 for the page; and the title and a line with cards on a phone held
upright (390x844), scaled down to 216x468.

    python3 tools/make_screens.py [STORYPLAYER] [OUTPUT_FOLDER]
"""

import os
import sqlite3
import subprocess
import sys
import tempfile

LANGUAGES = [("en", "en_GB.UTF-8"), ("ja", "ja_JP.UTF-8"), ("zh-cn", "zh_CN.UTF-8"), ("zh-tw", "zh_TW.UTF-8")]
CONTINUE = "60 move 1040 412\n61 click 1040 412\n"


def saved_progress(folder, story_index, chapter_index, story_process):
    os.makedirs(folder, exist_ok=True)
    with sqlite3.connect(os.path.join(folder, "progress.sqlite3")) as database:
        database.execute("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
        for key, value in (("storyIndex", story_index), ("chapterIndex", chapter_index), ("storyProcess", story_process)):
            database.execute("INSERT OR REPLACE INTO entries VALUES(?, ?)", (key, value))


def dialogue_script():
    # The second chapter of story 1 from its start, a line every 1.5 s until the class is in.
    return CONTINUE + "".join(f"{frame} click 900 950\n" for frame in range(600, 1800, 90))


def essay_script():
    # A click on the box and one on the read button, every 1.5 s: once the essay line is reached
    # the read button opens the text and the next click only closes it, so the play stays there.
    script = CONTINUE
    for frame in range(600, 12000, 90):
        script += f"{frame} click 900 950\n{frame + 45} click 1450 612\n"
    return script


# On a phone held upright the screen is 1080x2338: the continue button stands in the middle of
# the title's column and the dialogue box across the bottom.
UPRIGHT_CONTINUE = "60 move 540 972\n61 click 540 972\n"


def upright_dialogue_script():
    return UPRIGHT_CONTINUE + "".join(f"{frame} click 540 2100\n" for frame in range(600, 1800, 90))


WIDE, UPRIGHT = ("1280x720", "480x270"), ("390x844", "216x468")
SCREENS = [
    # name, progress or None, script, frames, (window, picture size)
    ("title", None, "", 120, WIDE),
    ("dialogue", (0, 1, 0), dialogue_script(), 2000, WIDE),
    ("essay", (2, 3, 2), essay_script(), 12060, WIDE),
    ("upright-title", None, "", 120, UPRIGHT),
    ("upright", (0, 1, 0), upright_dialogue_script(), 2000, UPRIGHT),
]


def main():
    player = sys.argv[1] if len(sys.argv) > 1 else "build/bin/storyplayer"
    output = sys.argv[2] if len(sys.argv) > 2 else "doc/screens"
    os.makedirs(output, exist_ok=True)
    for name, progress, script, frames, (window, size) in SCREENS:
        for language, locale in LANGUAGES:
            with tempfile.TemporaryDirectory() as work:
                saves = os.path.join(work, "saves")
                if progress:
                    saved_progress(saves, *progress)
                replay = os.path.join(work, "play.replay")
                with open(replay, "w", encoding="utf-8") as file:
                    file.write(script)
                shot = os.path.join(work, "shot.png")
                environment = dict(os.environ, LANGUAGE="", LC_ALL="", LC_MESSAGES="", LANG=locale)
                subprocess.run([player, "--headless", "--window", window, "--save-dir", saves, "--replay", replay,
                                "--frames", str(frames), "--screenshot", shot, "--log", os.path.join(work, "log.txt")],
                               env=environment, check=True)
                target = os.path.join(output, f"{name}-{language}.png")
                subprocess.run(["convert", shot, "-resize", size, "-colors", "256", "-strip",
                                "-define", "png:compression-level=9", target], check=True)
                print(target)


if __name__ == "__main__":
    main()
