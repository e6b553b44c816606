#!/usr/bin/python3
"""Serves the page's folder on 127.0.0.1 as a static host does: a file with a gzipped copy beside
it (precompress.py) is sent as that copy, with Content-Encoding: gzip, to a browser that accepts
it, so a local try sends the bytes a real host sends.

Usage: serve.py FOLDER PORT
"""

import email.utils
import functools
import http.server
import os
import sys

EXTRA_TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream",
               ".webmanifest": "application/manifest+json", ".js": "text/javascript", ".mjs": "text/javascript"}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **EXTRA_TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = self.headers.get("Accept-Encoding", "")
        copy = path + ".gz"
        if "gzip" not in accepts or not os.path.isfile(path) or not os.path.isfile(copy):
            return super().send_head()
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
        self.send_header("Content-Encoding", "gzip")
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
