#!/usr/bin/python3
"""Writes the list of the page's files and a version made from their bytes into the service
worker that the build copied into the page's folder.

Usage: stamp_service_worker.py PAGE-FOLDER
"""

import hashlib
import json
import pathlib
import sys

SOURCE = pathlib.Path(__file__).resolve().parent / "service-worker.js"
# The worker itself is not cached: the browser checks it for updates on its own.
SKIPPED = {"service-worker.js"}


def main():
    folder = pathlib.Path(sys.argv[1])
    files = sorted(p.name for p in folder.iterdir() if p.is_file() and p.name not in SKIPPED
                   and not p.name.startswith("."))
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (folder / name).read_bytes())
    text = SOURCE.read_text(encoding="utf-8")
    text = text.replace("@VERSION@", digest.hexdigest()[:16])
    text = text.replace("@FILES@", json.dumps(["./"] + files))
    (folder / "service-worker.js").write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
