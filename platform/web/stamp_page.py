#!/usr/bin/python3
"""Writes what only the build knows into the page's files that it copied into the page's folder:
the sizes of the data and of the fonts into page.js (its loading bar counts the bytes as they arrive, which a
compressing host's Content-Length does not give), then the list of the page's files, its fonts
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
COPY_SUFFIXES = (".gz", ".part")


def main():
    folder = pathlib.Path(sys.argv[1])
    page = (SOURCES / "page.js").read_text(encoding="utf-8")
    page = page.replace("@DATA_BYTES@", str((folder / "storyplayer.data").stat().st_size))
    page = page.replace("@FONT_BYTES@", str(sum(font.stat().st_size for font in (folder / "fonts").glob("*.otf"))))
    (folder / "page.js").write_text(page, encoding="utf-8")

    # The fonts too: the game opens every language's face at start, so each must be there offline.
    files = sorted(p.relative_to(folder).as_posix() for p in [*folder.iterdir(), *(folder / "fonts").glob("*.otf")]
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
