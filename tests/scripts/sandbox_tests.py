#!/usr/bin/env python3
"""scripts/sandbox started as the README shows it (unshare -n -- scripts/sandbox
COMMAND), outside a process namespace of its own: the command's status is the
run's, and a process the command leaves behind, one that cleared its
environment too, is named, ended and fails the run; a window manager that
ends during the run fails it with the reason; and the kernel's own
port picks stay below the range FFmpeg's RTP clients pick in."""
import os
import random
import subprocess
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SANDBOX = os.path.join(ROOT, "scripts", "sandbox")


def sleeping(seconds):
    """The pids of every `sleep SECONDS` on the machine, as seen here."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if args[:2] == [b"sleep", seconds.encode()]:
            found.append(int(entry))
    return found


@unittest.skipUnless(os.geteuid() == 0, "the sandbox makes namespaces: run as root or under scripts/test")
class Sandbox(unittest.TestCase):
    def run_sandboxed(self, script):
        return subprocess.run(["unshare", "-n", "--", SANDBOX, "bash", "-c", script], capture_output=True, text=True,
                              timeout=600)

    def test_the_commands_status_is_the_runs_when_it_leaves_nothing(self):
        for status in (0, 3):
            with self.subTest(status=status):
                run = self.run_sandboxed("exit %d" % status)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertNotIn("still running", run.stderr)

    def test_a_process_left_behind_with_a_cleared_environment_is_named_ended_and_fails_the_run(self):
        # A duration no other sleep on the machine has, to find it by.
        seconds = "301.%06d" % random.randrange(1000000)
        run = self.run_sandboxed("env -i sleep %s >/dev/null 2>&1 & exit 0" % seconds)
        left = sleeping(seconds)
        for pid in left:
            os.kill(pid, 9)
        self.assertEqual(left, [], "the sleep outlived the sandbox")
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("processes the run started are still running (ended now)", run.stderr)
        self.assertRegex(run.stderr, r"\n  [0-9]+ sleep %s\n" % seconds.replace(".", r"\."))

    def test_a_window_manager_that_ends_during_the_run_fails_it_with_the_reason(self):
        # The sandbox's own openbox, a child of the shell that runs the command.
        run = self.run_sandboxed("kill -KILL $(pgrep -P $PPID -x openbox) && sleep 0.5 && exit 0")
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("sandbox: the window manager ended during the run", run.stderr)

    def test_the_kernels_port_picks_stay_below_ffmpegs_rtp_range(self):
        # Twenty UDP sockets bound to port 0 at once, as RTSP servers' are.
        run = self.run_sandboxed(
            "python3 -c 'import socket\n"
            "s = [socket.socket(socket.AF_INET, socket.SOCK_DGRAM) for _ in range(20)]\n"
            "[x.bind((\"127.0.0.1\", 0)) for x in s]\n"
            "print(\" \".join(str(x.getsockname()[1]) for x in s))'")
        self.assertEqual(run.returncode, 0, run.stderr)
        ports = [int(port) for port in run.stdout.split()]
        self.assertEqual(len(ports), 20, run.stdout)
        self.assertTrue(all(1024 <= port < 5000 for port in ports), ports)


if __name__ == "__main__":
    unittest.main()
