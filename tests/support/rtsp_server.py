#!/usr/bin/python3
# A loopback RTSP server for the preview's tests: GStreamer's RTSP server on
# ADDRESS:PORT, mount "/", serving what the last "launch" line on standard
# input named (a gst-launch pipeline whose payloaders are pay0, pay1...).
# Each request method a client sends is appended to LOG, one a line.
#
#   rtsp_server.py ADDRESS PORT LOG [USER:PASSWORD]
#
# With an account, only Basic authentication with it is let in. Prints
# "ready" once the socket is bound; "launch <pipeline>" answers "ok".
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402

address, port, log_path = sys.argv[1], sys.argv[2], sys.argv[3]
account = sys.argv[4] if len(sys.argv) > 4 else None

Gst.init(None)
log = open(log_path, "a", buffering=1)

server = GstRtspServer.RTSPServer()
server.set_address(address)
server.set_service(port)
factory = GstRtspServer.RTSPMediaFactory()
factory.set_shared(False)
factory.set_launch("videotestsrc is-live=true ! fakesink")
server.get_mount_points().add_factory("/", factory)

if account is not None:
    user, password = account.split(":", 1)
    auth = GstRtspServer.RTSPAuth()
    token = GstRtspServer.RTSPToken()
    token.set_string("media.factory.role", "viewer")
    auth.add_basic(GstRtspServer.RTSPAuth.make_basic(user, password), token)
    server.set_auth(auth)
    factory.add_role_from_structure(
        Gst.Structure.from_string(
            "viewer, media.factory.access=(boolean)true, media.factory.construct=(boolean)true"
        )[0]
    )

METHODS = ("options", "describe", "setup", "play", "pause", "teardown")


def on_client(_server, client):
    for method in METHODS:
        client.connect(
            method + "-request", lambda _c, _ctx, name=method.upper(): log.write(name + "\n")
        )


server.connect("client-connected", on_client)
if server.attach(None) == 0:
    print("cannot bind", flush=True)
    sys.exit(1)


def on_input(channel, _condition):
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    if line.startswith("launch "):
        factory.set_launch(line[len("launch ") :].strip())
        print("ok", flush=True)
    return True


loop = GLib.MainLoop()
stdin = GLib.IOChannel.unix_new(sys.stdin.fileno())
GLib.io_add_watch(stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
print("ready", flush=True)
loop.run()
