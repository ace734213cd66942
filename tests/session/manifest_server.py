#!/usr/bin/python3
"""Loopback HTTPS server for the video-console manifest tests.

manifest_server.py FOLDER DOCROOT

Makes a test CA and a server certificate for IP 127.0.0.1 in FOLDER (ca.pem
is the CA to trust) with the openssl command line, then serves the files
under DOCROOT on 127.0.0.1 (a path without a file answers 404), read at each
request so a test may change them between fetches. Prints "ready https=P".
"""

import http.server
import os
import ssl
import subprocess
import sys
import threading

folder, docroot = sys.argv[1], sys.argv[2]


def openssl(*args):
    subprocess.run(["/usr/bin/openssl", *args], check=True, cwd=folder,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
openssl("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Orvane Manifest CA",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
with open(os.path.join(folder, "server.ext"), "w") as f:
    f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
            "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n")
openssl("req", "-new", *ec, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=server")
openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
        "-out", "server.pem", "-days", "2", "-extfile", "server.ext")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        if isinstance(self.request, ssl.SSLSocket):
            self.request.do_handshake()
        super().setup()

    def do_GET(self):
        path = os.path.normpath(os.path.join(docroot, self.path.lstrip("/")))
        if not path.startswith(os.path.abspath(docroot) + os.sep) or not os.path.isfile(path):
            status, data = 404, b"no such manifest"
        else:
            with open(path, "rb") as f:
                status, data = 200, f.read()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


server = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))
server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
threading.Thread(target=server.serve_forever, daemon=True).start()
print(f"ready https={server.server_address[1]}", flush=True)
threading.Event().wait()
