#!/usr/bin/python3
"""Loopback HTTPS servers for the tests of the fetcher and of its callers,
and the demo's update host.

https_server.py FOLDER [DOCROOT]

Makes a test CA and two server certificates with the openssl command line in
FOLDER (ca.pem is the CA to trust), then serves on 127.0.0.1:
  https    certificate for IP 127.0.0.1, signed by the test CA
  mismatch certificate for the name wrong.example only, signed by the test CA
  http     the same routes without TLS
  stall    accepts connections and never says anything
and prints one line "ready https=P mismatch=P http=P stall=P". It serves until
its standard input closes: its parent holds the other end, so it ends with
that one however it ends, and nothing of it wakes while nobody asks.

Every request is appended to FOLDER/requests.log as it is answered, one line
"METHOD PATH STATUS" (STATUS "-" for a request that is never answered),
flushed at once, so a test can tell whether a path was fetched.

Routes (GET; the same on https, mismatch and http):

  /<path>                 the file DOCROOT/<path>, read at each request so a
                          test may change it between fetches; 404 without one
                          (or without DOCROOT). Paths outside DOCROOT: 404.
                          With a file DOCROOT/<path>.cut beside it holding a
                          number N, served as /via/cut/N/<path> is: for a
                          client that asks for fixed paths.

  Fixed answers, under a prefix no docroot file uses:
  /fault/manifest         200, a small JSON manifest (MANIFEST below)
  /fault/not-json         200, an HTML page
  /fault/missing          404, with a body
  /fault/broken           500, with a body
  /fault/hop/N            redirects N times (302), then 200 "arrived"
  /fault/to-http          redirects to /fault/manifest on the plain-http port
  /fault/size/N           200, N bytes "x" with a Content-Length
  /fault/chunked/N        200, N bytes "y", chunked (no Content-Length)
  /fault/stall            reads the request and never answers
  /fault/drip             200, Content-Length 100000, one byte every 200 ms

  Modifiers: /via/<modifier>/<rest> answers <rest> (a docroot path, a /fault
  route or another /via route) in an unusual or hostile way:
  /via/chunked/<rest>     the body chunked, without a Content-Length
  /via/throttle/B/<rest>  the body at about B bytes a second
  /via/cut/N/<rest>       the Content-Length of the whole body, then N bytes
                          of it, then the connection closes
  /via/stall/<rest>       the status line and headers, then nothing ever
  /via/hop/N/<rest>       N redirects (302), then <rest>
  /via/to-http/<rest>     a redirect to <rest> on the plain-http port
  /via/status/S/<rest>    status S (200-599, e.g. 404 or 500) with the body
                          <rest> has (so an error page as large as wanted),
                          or "no such file" when <rest> is no file
  The body modifiers (chunked, throttle, cut, stall, status) apply to docroot
  files and to /fault/manifest, not-json, size and chunked.

A query ("?...") is ignored in routing but kept in the log, so a test can
tell its own requests apart.
"""

import http.server
import os
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

folder = sys.argv[1]
docroot = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None

MANIFEST = b'{"mx-app-manifest": {"macos": {"main-version": {"update-version": "2.0.106"}}}}'
PIECE = 64 * 1024


def openssl(*args):
    subprocess.run(["/usr/bin/openssl", *args], check=True, cwd=folder,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates():
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Orvane Test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    for name, san in (("good", "IP:127.0.0.1"), ("wrong", "DNS:wrong.example")):
        with open(os.path.join(folder, name + ".ext"), "w") as f:
            f.write(f"subjectAltName={san}\nbasicConstraints=CA:FALSE\n"
                    "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n")
        openssl("req", "-new", *ec, "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name)
        openssl("x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext")


log_lock = threading.Lock()
log_file = open(os.path.join(folder, "requests.log"), "a", buffering=1)


def log_request(method, path, status):
    with log_lock:
        log_file.write(f"{method} {path} {status}\n")
        log_file.flush()


http_port = 0


class Body:
    """A body to send: its length and its bytes in pieces."""

    def __init__(self, length, pieces):
        self.length = length
        self.pieces = pieces


def repeated(byte, count):
    def pieces():
        left = count
        block = byte * min(PIECE, count)
        while left > 0:
            n = min(len(block), left)
            yield block[:n]
            left -= n
    return Body(count, pieces())


def whole(data):
    return Body(len(data), iter([data]))


def bounded_number(text, limit):
    if not text.isdigit() or len(text) > 12:
        return None
    value = int(text)
    return value if value <= limit else None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        # The handshake runs here, on the connection's own thread, so a
        # client that fails it cannot hold up the accepting loop.
        if isinstance(self.request, ssl.SSLSocket):
            self.request.do_handshake()
        super().setup()

    def headers_for(self, status, length, content_type="application/octet-stream", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if length is None:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(length))
        for k, v in headers:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.flush()
        log_request(self.command, self.path, status)

    def reply(self, status, data, content_type="text/plain", headers=()):
        self.headers_for(status, len(data), content_type, headers)
        self.wfile.write(data)

    def redirect(self, location):
        self.reply(302, b"moved", headers=[("Location", location)])

    def never_answer(self, logged=False):
        if not logged:
            log_request(self.command, self.path, "-")
        self.close_connection = True
        threading.Event().wait()

    def send_body(self, body, content_type, status=200, chunked=False, rate=0, cut=None, stall=False):
        if cut is not None:
            chunked = False
        self.headers_for(status, None if chunked else body.length, content_type)
        if stall:
            self.never_answer(logged=True)
        sent = 0
        try:
            for piece in body.pieces:
                if cut is not None:
                    piece = piece[:max(0, cut - sent)]
                while piece:
                    part = piece[:max(1, rate // 20)] if rate else piece
                    piece = piece[len(part):]
                    if chunked:
                        self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
                    else:
                        self.wfile.write(part)
                    sent += len(part)
                    if rate:
                        self.wfile.flush()
                        time.sleep(len(part) / rate)
                if cut is not None and sent >= cut:
                    break
            if cut is not None:
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()
        except OSError:
            self.close_connection = True

    def docroot_file(self, path):
        if docroot is None:
            return None
        target = os.path.normpath(os.path.join(docroot, urllib.parse.unquote(path).lstrip("/")))
        if not target.startswith(docroot + os.sep) or not os.path.isfile(target):
            return None
        try:
            with open(target, "rb") as f:
                return f.read()
        except OSError:
            return None

    def do_GET(self):
        self.route(urllib.parse.urlsplit(self.path).path, {})

    def route(self, path, mods):
        parts = path.split("/")
        if path.startswith("/via/") and len(parts) >= 4:
            return self.modifier(parts[2], parts[3:], mods)
        if path.startswith("/fault/"):
            return self.fault(parts[2:], mods)
        data = self.docroot_file(path)
        if data is None:
            return self.reply(mods.get("status", 404), b"no such file")
        cut = self.docroot_file(path + ".cut")
        if cut is not None and "cut" not in mods:
            number = bounded_number(cut.decode("ascii", "replace").strip(), 1 << 40)
            if number is not None:
                mods = {**mods, "cut": number}
        kind = "application/json" if path.endswith(".json") else "application/octet-stream"
        self.send_body(whole(data), kind, **mods)

    def modifier(self, name, rest, mods):
        def tail(skip):
            return "/" + "/".join(rest[skip:])

        if name in ("chunked", "stall"):
            return self.route(tail(0), {**mods, name: True})
        if name == "to-http":
            return self.redirect(f"http://127.0.0.1:{http_port}{tail(0)}")
        number = bounded_number(rest[0], 1 << 40) if len(rest) > 1 else None
        if number is None:
            return self.reply(400, b"bad modifier")
        if name == "throttle" and number > 0:
            return self.route(tail(1), {**mods, "rate": number})
        if name == "cut":
            return self.route(tail(1), {**mods, "cut": number})
        if name == "hop":
            if number > 0:
                return self.redirect(f"/via/hop/{number - 1}{tail(1)}")
            return self.route(tail(1), mods)
        if name == "status" and 200 <= number <= 599:
            return self.route(tail(1), {**mods, "status": number})
        return self.reply(400, b"bad modifier")

    def fault(self, parts, mods):
        name = parts[0] if parts else ""
        arg = bounded_number(parts[1], 1 << 40) if len(parts) == 2 else None
        if name == "manifest" and len(parts) == 1:
            self.send_body(whole(MANIFEST), "application/json", **mods)
        elif name == "not-json" and len(parts) == 1:
            self.send_body(whole(b"<html>maintenance</html>"), "text/html", **mods)
        elif name == "missing" and len(parts) == 1:
            self.reply(404, b"no such manifest")
        elif name == "broken" and len(parts) == 1:
            self.reply(500, b"internal error")
        elif name == "hop" and arg is not None:
            if arg > 0:
                self.redirect(f"/fault/hop/{arg - 1}")
            else:
                self.reply(200, b"arrived")
        elif name == "to-http" and len(parts) == 1:
            self.redirect(f"http://127.0.0.1:{http_port}/fault/manifest")
        elif name == "size" and arg is not None:
            self.send_body(repeated(b"x", arg), "application/octet-stream", **mods)
        elif name == "chunked" and arg is not None:
            self.send_body(repeated(b"y", arg), "application/octet-stream", **{**mods, "chunked": True})
        elif name == "stall" and len(parts) == 1:
            self.never_answer()
        elif name == "drip" and len(parts) == 1:
            self.headers_for(200, 100000)
            try:
                while True:
                    self.wfile.write(b"z")
                    self.wfile.flush()
                    time.sleep(0.2)
            except OSError:
                self.close_connection = True
        else:
            self.reply(404, b"unknown test path")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # failed handshakes and dropped connections are what some tests are about


def serve(certificate):
    server = Server(("127.0.0.1", 0), Handler)
    if certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(folder, certificate + ".pem"), os.path.join(folder, certificate + ".key"))
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    # Blocks until a request comes: there is no shutdown to look for.
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": None}, daemon=True).start()
    return server.server_address[1]


def stall():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    held = []

    def accept():
        while True:
            connection, _ = listener.accept()
            held.append(connection)

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


make_certificates()
http_port = serve(None)
print(f"ready https={serve('good')} mismatch={serve('wrong')} http={http_port} stall={stall()}", flush=True)
# Ends with whoever started it, also when that one dies without stopping it:
# an orphan would hold a test's output open and stall CTest.
while sys.stdin.buffer.read(4096):
    pass
