#!/usr/bin/python3
"""Writes what only the build knows into the page's files that it copied into the page's folder:
the sizes of the data and of the title's faces into page.js (its loading bar counts the bytes as they arrive, which a
compressing host's Content-Length does not give) and the list of the packs it fetches after the
title (split_content.py's packs.json), then the list of the page's files, its fonts and packs
among them, and a version made from their bytes into the service worker.

Usage: stamp_page.py PAGE-FOLDER
"""

import hashlib
import json
import pathlib
import sys

SOURCES = pathlib.Path(__file__).resolve().parent
# The worker itself is not cached: the browser checks it for updates on its own.
SKIPPED = {"service-worker.js"}
# The compressed copies a host sends in place of their files (precompress.py) are not files of their own.
COPY_SUFFIXES = (".gz", ".br", ".part")


def main():
    folder = pathlib.Path(sys.argv[1])
    page = (SOURCES / "page.js").read_text(encoding="utf-8")
    page = page.replace("@DATA_BYTES@", str((folder / "storyplayer.data").stat().st_size))
    title_faces = {face.name: face.stat().st_size for face in sorted((folder / "fonts" / "title").glob("*.otf"))}
    page = page.replace("'@TITLE_FACE_BYTES@'", json.dumps(title_faces))
    packs = json.loads((folder / "packs" / "packs.json").read_text(encoding="utf-8"))
    page = page.replace("'@PACKS@'", json.dumps(packs, ensure_ascii=False, separators=(",", ":")))
    (folder / "page.js").write_text(page, encoding="utf-8")

    # The fonts and the packs too: the game opens every language's face at start, and each story
    # plays from its pack, so each must be there offline.
    files = sorted(p.relative_to(folder).as_posix() for p in [*folder.iterdir(), *(folder / "fonts").glob("*.otf"),
                                                               *(folder / "fonts" / "title").glob("*.otf"),
                                                               *(folder / "packs").glob("*.pack")]
                   if p.is_file() and p.name not in SKIPPED and not p.name.startswith(".")
                   and not p.name.endswith(COPY_SUFFIXES))
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (folder / name).read_bytes())
    text = (SOURCES / "service-worker.js").read_text(encoding="utf-8")
    text = text.replace("@VERSION@", digest.hexdigest()[:16])
    text = text.replace("@FILES@", json.dumps(["./"] + files))
    (folder / "service-worker.js").write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
