#!/usr/bin/env python3
"""scripts/unpack-peers, the step of scripts/setup --test that unpacks the
SFTP tests' sshd: with a throwaway ORVANE_PEERS_DIR, package lists of the
test's own (APT_CONFIG) and a stand-in apt-get that logs its calls and builds
small packages with dpkg-deb, the packages are downloaded once per machine,
not once per clone, and again only for a new version; a run killed while
unpacking leaves nothing that a later run takes."""
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "unpack-peers")

# Answers as apt-get does from the versions file: "download --print-uris"
# lists the file names, "download" builds the packages in the current folder.
FAKE_APT_GET = r'''#!/usr/bin/env python3
import os, subprocess, sys, tempfile
state = os.environ["FAKE_APT_STATE"]
with open(os.path.join(state, "calls"), "a") as f:
    f.write(" ".join(sys.argv[1:]) + "\n")
if os.path.exists(os.path.join(state, "offline")):
    sys.exit(100)
args = [a for a in sys.argv[1:] if a != "-q"]
with open(os.path.join(state, "versions")) as f:
    versions = dict(line.split() for line in f)
if args[:1] == ["update"]:
    sys.exit(0)
if args[:1] != ["download"]:
    sys.exit(100)
for name in args[1:]:
    if name == "--print-uris":
        continue
    version = versions[name]
    file = "%s_%s_amd64.deb" % (name, version.replace(":", "%3a"))
    if "--print-uris" in args:
        print("'http://deb.example/pool/%s' %s 1000 SHA256:00" % (file, file))
        continue
    with tempfile.TemporaryDirectory() as tree:
        os.makedirs(os.path.join(tree, "DEBIAN"))
        with open(os.path.join(tree, "DEBIAN", "control"), "w") as f:
            f.write("Package: %s\nVersion: %s\nArchitecture: amd64\nMaintainer: t <t@example>\n"
                    "Description: stand-in\n" % (name, version))
        payload = {"openssh-server": "usr/sbin/sshd", "libwrap0": "usr/lib/x86_64-linux-gnu/libwrap.so.0"}[name]
        os.makedirs(os.path.dirname(os.path.join(tree, payload)))
        with open(os.path.join(tree, payload), "w") as f:
            f.write("#!/bin/sh\necho %s %s\n" % (name, version))
        os.chmod(os.path.join(tree, payload), 0o755)
        subprocess.run(["dpkg-deb", "--root-owner-group", "-Zgzip", "--build", tree, file],
                       check=True, stdout=subprocess.DEVNULL)
'''

# dpkg-deb that, once it has unpacked libwrap0 (the second package) whole,
# kills the run (its whole process group) as a power cut would.
DYING_DPKG_DEB = r'''#!/bin/sh
/usr/bin/dpkg-deb "$@" || exit $?
case "$*" in -x*libwrap0_*) kill -KILL 0 ;; esac
'''

OPENSSH = "1:9.2p1-2+deb12u3"
LIBWRAP = "7.6.q-32"


def write(path, text, mode=0o644):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)


class UnpackPeers(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        top = self.folder.name
        self.cache = os.path.join(top, "cache")
        self.peers = os.path.join(self.cache, "orvane", "peers")
        self.state = os.path.join(top, "apt")
        self.lists = os.path.join(top, "lists")
        self.bin = os.path.join(top, "bin")
        self.dying = os.path.join(top, "dying")
        self.tmp = os.path.join(top, "tmp")
        for d in (self.state, self.lists, self.bin, self.dying, self.tmp):
            os.makedirs(d)
        write(os.path.join(self.bin, "apt-get"), FAKE_APT_GET, 0o755)
        write(os.path.join(self.dying, "dpkg-deb"), DYING_DPKG_DEB, 0o755)
        write(os.path.join(top, "apt.conf"), 'Dir::State::lists "%s/";\n' % self.lists)
        self.apt_conf = os.path.join(top, "apt.conf")
        self.set_versions(OPENSSH, LIBWRAP)
        # Two clones of the scripts: nothing of the step depends on which.
        self.clones = []
        for name in ("clone-a", "clone-b"):
            clone = os.path.join(top, name)
            os.makedirs(os.path.join(clone, "scripts"))
            shutil.copy2(SCRIPT, os.path.join(clone, "scripts"))
            self.clones.append(clone)

    def tearDown(self):
        self.folder.cleanup()

    def set_versions(self, openssh, libwrap):
        """Debian's candidates, as an apt-get update brings them: new lists."""
        write(os.path.join(self.state, "versions"), "openssh-server %s\nlibwrap0 %s\n" % (openssh, libwrap))
        write(os.path.join(self.lists, "deb.example_Packages"), openssh + libwrap)

    def run_step(self, clone=0, dying=False):
        """(exit status, output, apt-get calls) of one run from a clone."""
        path = (self.dying + ":" if dying else "") + self.bin + ":" + os.environ["PATH"]
        env = dict(os.environ, PATH=path, ORVANE_PEERS_DIR=self.peers, FAKE_APT_STATE=self.state,
                   APT_CONFIG=self.apt_conf, TMPDIR=self.tmp)
        run = subprocess.run(["bash", os.path.join(self.clones[clone], "scripts", "unpack-peers")],
                             capture_output=True, text=True, env=env, cwd=self.clones[clone],
                             start_new_session=True)
        calls = os.path.join(self.state, "calls")
        made = []
        if os.path.exists(calls):
            with open(calls) as f:
                made = f.read().splitlines()
            os.remove(calls)
        return run.returncode, run.stdout + run.stderr, made

    def downloads(self, calls):
        return [c for c in calls if c.startswith("-q download ") and "--print-uris" not in c]

    def peer(self, link, payload):
        """What the unpacked file the tests run says, read through the link."""
        path = os.path.join(self.peers, link, payload)
        self.assertTrue(os.access(path, os.X_OK), path)
        return subprocess.run([path], capture_output=True, text=True, check=True).stdout.strip()

    def assert_unpacked(self, openssh, libwrap):
        self.assertEqual(os.readlink(os.path.join(self.peers, "openssh-server")), "openssh-server-" + openssh)
        self.assertEqual(os.readlink(os.path.join(self.peers, "libwrap0")), "libwrap0-" + libwrap)
        self.assertEqual(self.peer("openssh-server", "usr/sbin/sshd"), "openssh-server " + openssh)
        self.assertEqual(self.peer("libwrap0", "usr/lib/x86_64-linux-gnu/libwrap.so.0"), "libwrap0 " + libwrap)

    def test_downloaded_once_per_machine_then_never_again_from_any_clone(self):
        status, out, calls = self.run_step()
        self.assertEqual(status, 0, out)
        self.assertEqual(self.downloads(calls), ["-q download openssh-server libwrap0"])
        self.assert_unpacked(OPENSSH, LIBWRAP)

        for clone in (0, 1):
            with self.subTest(clone=clone):
                self.assertEqual(self.run_step(clone), (0, "", []))
        self.assert_unpacked(OPENSSH, LIBWRAP)
        for clone in self.clones:
            self.assertEqual(sorted(os.listdir(clone)), ["scripts"])
        self.assertEqual(os.listdir(self.tmp), [])

    def test_new_lists_are_looked_up_and_only_a_new_version_is_downloaded(self):
        self.assertEqual(self.run_step()[0], 0)

        # Lists updated, same versions: looked up, nothing downloaded.
        self.set_versions(OPENSSH, LIBWRAP)
        status, out, calls = self.run_step(1)
        self.assertEqual((status, out), (0, ""))
        self.assertEqual([c for c in calls if "--print-uris" in c], ["-q download --print-uris openssh-server libwrap0"])
        self.assertEqual(self.downloads(calls), [])

        newer = "1:9.2p1-2+deb12u4"
        self.set_versions(newer, LIBWRAP)
        status, out, calls = self.run_step(1)
        self.assertEqual(status, 0, out)
        self.assertEqual(self.downloads(calls), ["-q download openssh-server"])
        self.assert_unpacked(newer, LIBWRAP)
        # The old one stays for a test another clone may be running on it.
        self.assertTrue(os.path.isdir(os.path.join(self.peers, "openssh-server-" + OPENSSH)))
        self.assertEqual(self.run_step(0), (0, "", []))

    def test_a_run_killed_while_unpacking_leaves_nothing_a_later_run_takes(self):
        status, _, calls = self.run_step(dying=True)
        self.assertEqual(status, -signal.SIGKILL)
        self.assertEqual(self.downloads(calls), ["-q download openssh-server libwrap0"])
        self.assertTrue(os.path.isdir(os.path.join(self.peers, "openssh-server-" + OPENSSH)))
        self.assertFalse(os.path.exists(os.path.join(self.peers, "libwrap0-" + LIBWRAP)))
        self.assertFalse(os.path.lexists(os.path.join(self.peers, "libwrap0")))

        # The package unpacked whole is kept, the other is downloaded again.
        status, out, calls = self.run_step(1)
        self.assertEqual(status, 0, out)
        self.assertEqual(self.downloads(calls), ["-q download libwrap0"])
        self.assert_unpacked(OPENSSH, LIBWRAP)

    def test_offline_the_unpacked_peers_are_kept_with_a_line_that_says_so(self):
        self.assertEqual(self.run_step()[0], 0)
        write(os.path.join(self.state, "offline"), "")
        self.set_versions("1:9.2p1-2+deb12u4", LIBWRAP)
        status, out, calls = self.run_step()
        self.assertEqual(status, 0, out)
        self.assertEqual(out, "setup: cannot look up or download openssh-server libwrap0; "
                              "the SFTP tests keep those in %s\n" % self.peers)
        self.assertEqual(self.downloads(calls), [])
        self.assert_unpacked(OPENSSH, LIBWRAP)


if __name__ == "__main__":
    unittest.main()
