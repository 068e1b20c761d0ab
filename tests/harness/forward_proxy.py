"""A small forward HTTP proxy on 127.0.0.1 for the tests: it takes absolute-address GETs, fetches
them itself and hands the answer back unchanged, and notes each request it was asked to carry.
Started with --refuse, it answers every request with 403, as a company proxy that does not let
the launcher through does. Prints "PORT <number>" once it listens."""

import argparse
import http.client
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import release_host  # noqa: E402


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        with self.server.lock:
            self.server.seen.append(self.path)
            with open(self.server.log, "a", encoding="utf-8") as log:
                log.write(self.path + "\n")
        if self.server.refuse:
            body = b"not through this proxy"
            self.send_response(403)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        target = urllib.parse.urlsplit(self.path)
        if target.scheme != "http" or not target.hostname:
            self.send_error(400)
            return
        upstream = http.client.HTTPConnection(target.hostname, target.port or 80, timeout=60)
        path = target.path + ("?" + target.query if target.query else "")
        headers = {k: v for k, v in self.headers.items()
                   if k.lower() not in ("proxy-connection", "connection", "host")}
        upstream.request("GET", path or "/", headers=headers)
        answer = upstream.getresponse()
        self.send_response(answer.status)
        for key, value in answer.getheaders():
            if key.lower() not in ("connection", "transfer-encoding", "keep-alive"):
                self.send_header(key, value)
        length = answer.getheader("Content-Length")
        if length is None:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        while True:
            chunk = answer.read(1 << 16)
            if not chunk:
                break
            self.wfile.write(chunk)
        upstream.close()


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--log", required=True, help="file that gets one line per request")
    parser.add_argument("--refuse", action="store_true")
    args = parser.parse_args(argv)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.lock = threading.Lock()
    server.seen = []
    server.log = args.log
    server.refuse = args.refuse
    return release_host.serve(server)


if __name__ == "__main__":
    sys.exit(main())
