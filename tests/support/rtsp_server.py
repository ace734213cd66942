#!/usr/bin/python3
# A loopback RTSP server for the preview's tests: GStreamer's RTSP server on
# ADDRESS:PORT, mount "/", serving what the last "launch" line on standard
# input named (a gst-launch pipeline whose payloaders are pay0, pay1...).
# Each request method a client sends is appended to LOG, one a line. A
# client's stream starts its file over at each end, as a console's picture
# runs for as long as it is watched: a test that looks late still sees it.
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


def loop_at_end(_factory, media):
    # The end of stream is dropped before the payloaders, so the session
    # never says goodbye, and the pipeline seeks back to its start: from the
    # main loop (a flushing seek cannot run on the streaming thread it
    # flushes), without waiting for the pictures (the media's own seek would
    # hold up every other client meanwhile). One seek for all the streams
    # that end together.
    # A client of a looping clip takes its stream over UDP. Over TCP, the
    # server's sending thread pulls a packet for each one it was told of,
    # holding the stream's lock; the seek's flush drops packets it was told
    # of, so the pull waits for the next one. A teardown before that one
    # comes needs the lock, and the server answers no client again.
    rewinding = [False]
    element = media.get_element()

    def rewind():
        rewinding[0] = False
        pipeline = element.get_parent()
        if pipeline is not None:
            pipeline.seek_simple(Gst.Format.TIME, Gst.SeekFlags.FLUSH | Gst.SeekFlags.KEY_UNIT, 0)
        return False

    def on_event(_pad, info):
        if info.get_event().type != Gst.EventType.EOS:
            return Gst.PadProbeReturn.OK
        if not rewinding[0]:
            rewinding[0] = True
            GLib.idle_add(rewind)
        return Gst.PadProbeReturn.DROP

    index = 0
    while (pay := element.get_by_name("pay%d" % index)) is not None:
        pay.get_static_pad("sink").add_probe(Gst.PadProbeType.EVENT_DOWNSTREAM, on_event)
        index += 1


factory.connect("media-configure", loop_at_end)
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
