#!/usr/bin/python3
"""Serves the page's folder on 127.0.0.1 as a static host does: a file with a compressed copy
beside it (precompress.py) is sent as that copy, with its Content-Encoding, to a browser that
accepts it: the Brotli copy (FILE.br) where the browser takes br, else the gzipped one (FILE.gz),
so a local try sends the bytes a real host sends.

Usage: serve.py FOLDER PORT
"""

import email.utils
import functools
import http.server
import os
import re
import sys

EXTRA_TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream",
               ".webmanifest": "application/manifest+json", ".js": "text/javascript", ".mjs": "text/javascript"}


# The encodings of the copies, best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header takes (those with q=0 refused)."""
    taken = set()
    for part in header.split(","):
        fields = [field.strip() for field in part.split(";")]
        coding = fields[0].lower()
        quality = next((field[2:] for field in fields[1:] if re.fullmatch(r"q=[0-9.]+", field)), "1")
        try:
            if coding and float(quality) > 0:
                taken.add(coding)
        except ValueError:
            continue
    return taken


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **EXTRA_TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = accepted(self.headers.get("Accept-Encoding", ""))
        chosen = next(((coding, path + suffix) for coding, suffix in ENCODINGS
                       if coding in accepts and os.path.isfile(path + suffix)), None)
        if chosen is None or not os.path.isfile(path):
            return super().send_head()
        encoding, copy = chosen
        try:
            body = open(copy, "rb")
        except OSError:
            return super().send_head()
        # A revalidation (the service worker's copy after the first visit) costs no body.
        modified = int(os.stat(path).st_mtime)
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if int(email.utils.parsedate_to_datetime(since).timestamp()) >= modified:
                    body.close()
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError):
                pass
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(os.fstat(body.fileno()).st_size))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", self.date_time_string(modified))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return body


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(PageHandler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"serving {folder} on http://127.0.0.1:{port}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
