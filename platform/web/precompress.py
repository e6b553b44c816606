#!/usr/bin/python3
"""Writes a gzipped copy beside each file of the page's folder (FILE.gz), as a static host keeps
them, so that the host (and `make serve-web`) sends the compressed bytes with Content-Encoding
instead of compressing each request. A copy is written again only when its file changed; a copy
whose file is gone is removed. The copies carry no name or time, so the same build gives the same
bytes.

Usage: precompress.py PAGE-FOLDER
"""

import gzip
import pathlib
import sys

COPY_SUFFIX = ".gz"


def main():
    folder = pathlib.Path(sys.argv[1])
    for path in sorted(folder.rglob("*")):
        if not path.is_file() or path.name.startswith("."):
            continue
        if path.suffix == COPY_SUFFIX:
            if not path.with_suffix("").is_file():
                path.unlink()
            continue
        copy = path.with_name(path.name + COPY_SUFFIX)
        if copy.is_file() and copy.stat().st_mtime_ns >= path.stat().st_mtime_ns:
            continue
        data = gzip.compress(path.read_bytes(), compresslevel=9, mtime=0)
        temporary = copy.with_name(copy.name + ".part")
        temporary.write_bytes(data)
        temporary.replace(copy)


if __name__ == "__main__":
    main()
