#!/usr/bin/python3
"""Loopback HTTPS servers for the fetcher's tests.

https_test_server.py FOLDER

Makes a test CA and two server certificates with the openssl command line in
FOLDER (ca.pem is the CA to trust), then serves on 127.0.0.1:
  https    certificate for IP 127.0.0.1, signed by the test CA
  mismatch certificate for the name wrong.example only, signed by the test CA
  http     the same paths without TLS
  stall    accepts connections and never says anything
and prints one line "ready https=P mismatch=P http=P stall=P".
"""

import http.server
import os
import socket
import ssl
import subprocess
import sys
import threading
import time

folder = sys.argv[1]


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


http_port = 0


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

    def reply(self, status, body, content_type="text/plain", headers=()):
        data = body if isinstance(body, bytes) else body.encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for k, v in headers:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(data)

    def redirect(self, location):
        self.reply(302, "moved", headers=[("Location", location)])

    def do_GET(self):
        path = self.path
        if path == "/manifest.json":
            self.reply(200, '{"mx-app-manifest": {"macos": {"main-version": {"update-version": "2.0.106"}}}}',
                       "application/json")
        elif path == "/not-json":
            self.reply(200, "<html>maintenance</html>", "text/html")
        elif path == "/missing":
            self.reply(404, "no such manifest")
        elif path == "/broken":
            self.reply(500, "internal error")
        elif path.startswith("/hop/"):
            left = int(path[5:])
            if left > 0:
                self.redirect(f"/hop/{left - 1}")
            else:
                self.reply(200, "arrived")
        elif path == "/to-http":
            self.redirect(f"http://127.0.0.1:{http_port}/manifest.json")
        elif path.startswith("/size/"):
            self.reply(200, b"x" * int(path[6:]))
        elif path.startswith("/chunked/"):
            size = int(path[9:])
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            chunk = b"y" * 65536
            sent = 0
            try:
                while sent < size:
                    part = chunk[:min(len(chunk), size - sent)]
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
                    sent += len(part)
                self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass
        elif path == "/stall":
            threading.Event().wait()
        elif path == "/drip":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"z")
                    self.wfile.flush()
                    time.sleep(0.2)
            except OSError:
                pass
        else:
            self.reply(404, "unknown test path")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # failed handshakes are what some tests are about


def serve(certificate):
    server = Server(("127.0.0.1", 0), Handler)
    if certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(folder, certificate + ".pem"), os.path.join(folder, certificate + ".key"))
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    threading.Thread(target=server.serve_forever, daemon=True).start()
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
threading.Event().wait()
