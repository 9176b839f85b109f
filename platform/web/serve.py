#!/usr/bin/env python3
"""Serves the browser game's folder on 127.0.0.1:

    python3 serve.py [PORT]        (default 8000)

then open http://127.0.0.1:PORT/ in a browser (PORT 0 takes a free port; the first line says
which). Every answer carries the two headers that
make the page cross-origin isolated, without which the game's threads cannot start:
Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp.
"""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".mp3": "audio/mpeg",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass  # quiet: the browser's console says what the page did


def main():
    if len(sys.argv) > 2 or (len(sys.argv) == 2 and not sys.argv[1].isdigit()):
        sys.stderr.write("usage: serve.py [PORT]\n")
        return 2
    port = int(sys.argv[1]) if len(sys.argv) == 2 else 8000
    folder = os.path.dirname(os.path.abspath(__file__))
    handler = functools.partial(Handler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as e:
        sys.stderr.write(f"serve.py: port {port}: {e.strerror}\n")
        return 1
    print(f"serving {folder} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
