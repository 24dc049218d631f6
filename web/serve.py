#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1, as any static file server could: each file
with its type, and its gzipped copy (FILE.gz, made by scripts/web) with
"Content-Encoding: gzip" to a browser that accepts it.

    python3 web/serve.py FOLDER [PORT]      (PORT 0 or none: a free one)
"""
import http.server
import os
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            return super().send_head()
        zipped = path + ".gz"
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(zipped):
            try:
                stream = open(zipped, "rb")
            except OSError:
                return super().send_head()
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.fstat(stream.fileno()).st_size))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return stream
        return super().send_head()

    def log_message(self, format, *args):
        pass


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    handler = lambda *a, **k: PageHandler(*a, directory=folder, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print("Halcyra's page: http://127.0.0.1:%d/ (Ctrl+C ends the server)" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
