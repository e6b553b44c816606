#!/usr/bin/python3
"""Writes a gzipped and a Brotli copy beside each file of the page's folder (FILE.gz, FILE.br), as
a static host keeps them, so that the host (and `make serve-web`) sends the compressed bytes with
Content-Encoding instead of compressing each request. Brotli at its highest quality takes a fifth
off the module and a tenth off the fonts beside gzip; every browser that runs the page takes it
over HTTPS. A copy is written again only when its file changed; a copy whose file is gone is
removed. The copies carry no name or time, so the same build gives the same bytes.

Usage: precompress.py PAGE-FOLDER
"""

import gzip
import pathlib
import sys

import brotli

COPIES = {".gz": lambda data: gzip.compress(data, compresslevel=9, mtime=0),
          ".br": lambda data: brotli.compress(data, quality=11)}


def main():
    folder = pathlib.Path(sys.argv[1])
    for path in sorted(folder.rglob("*")):
        if not path.is_file() or path.name.startswith(".") or path.suffix == ".part":
            continue
        if path.suffix in COPIES:
            if not path.with_suffix("").is_file():
                path.unlink()
            continue
        for suffix, compress in COPIES.items():
            copy = path.with_name(path.name + suffix)
            if copy.is_file() and copy.stat().st_mtime_ns >= path.stat().st_mtime_ns:
                continue
            temporary = copy.with_name(copy.name + ".part")
            temporary.write_bytes(compress(path.read_bytes()))
            temporary.replace(copy)


if __name__ == "__main__":
    main()
