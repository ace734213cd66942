#!/usr/bin/env python3
"""A test binary, the SFTP peer helper and the demo run where their temporary
folder cannot be made: a full disk (a small tmpfs with no room left, or room
for one folder only), a missing, a read-only and a relative TMPDIR. Each runs
in a mount namespace of the test's own, in a root of its own: a small tmpfs
holding only the machine's top folders, bound read-only, so that whatever a
run writes outside its temporary folder lands in that root, where the test
sees it and nothing of the machine changes. Each run must end with a failure
that gives the reason, and leave nothing in the root.

temp_folder_tests.py TEST_BINARY SFTP_PEER DEMO SANITIZER (thread, or none)"""
import os
import subprocess
import sys
import tempfile
import unittest

PROGRAMS = {}
SANITIZER = "none"

# $1 the new root, $2 the small file system, $3 how full it is (empty, full,
# or a number of files' room left), $4 where the report goes, then TMPDIR and
# the command. The root's own entries before
# and after the run make the report.
IN_NAMESPACE = r'''
set -e
root=$1 small=$2 fill=$3 report=$4 tmpdir=$5; shift 5
mount -t tmpfs -o size=1m,mode=755 root "$root"
for entry in /*; do
    name=${entry#/}
    if [ -L "$entry" ]; then
        ln -s "$(readlink "$entry")" "$root/$name"
        continue
    fi
    if [ -d "$entry" ]; then mkdir "$root/$name"; else : >"$root/$name"; fi
    mount --rbind "$entry" "$root/$name"
    case $name in
        proc | dev) ;;
        *) mount -o remount,bind,ro "$root/$name" ;;
    esac
done
mkdir "$root/$small"
mount -t tmpfs -o size=256k,nr_inodes=64,mode=777 small "$root/$small"
if [ "$fill" != empty ]; then
    i=0
    while : 2>/dev/null >"$root/$small/filler.$i"; do i=$((i + 1)); done
    [ "$fill" = full ] || for ((j = 0; j < fill; j++)); do rm "$root/$small/filler.$j"; done
fi
ls -A "$root" >"$report.before"
status=0
/usr/sbin/chroot "$root" /usr/bin/env -u DISPLAY TMPDIR="$tmpdir" "$@" </dev/null || status=$?
ls -A "$root" >"$report.after"
echo "$status" >"$report.status"
'''


@unittest.skipUnless(os.geteuid() == 0, "the runs need a mount namespace: run as root or under scripts/test")
class TempFolderCannotBeMade(unittest.TestCase):
    def run_where(self, tmpdir, fill, command):
        """The run's status, its output and what it left in the root."""
        with tempfile.TemporaryDirectory() as top:
            root = os.path.join(top, "root")
            os.mkdir(root)
            report = os.path.join(top, "report")
            # A process namespace too: a run cut short takes everything it started along. Its
            # own /proc, or what a process reads there of itself (LeakSanitizer's list of its
            # threads at exit) is of the namespace outside, and the leak check never ends.
            run = subprocess.run(["unshare", "--mount", "--propagation", "private", "--pid", "--fork", "--mount-proc",
                                  "--kill-child",
                                  "--", "bash", "-c", IN_NAMESPACE,
                                  "temp-folder-tests", root, "small", fill, report, tmpdir] + command,
                                 capture_output=True, text=True, timeout=300)
            self.assertEqual(run.returncode, 0, "the namespace could not be set up: " + run.stderr)
            with open(report + ".status") as f:
                status = int(f.read())
            with open(report + ".before") as f:
                before = set(f.read().split("\n"))
            with open(report + ".after") as f:
                after = set(f.read().split("\n"))
            return status, run.stdout + run.stderr, sorted(after - before)

    def check(self, tmpdir, fill, reasons, program, *args):
        if fill == "one":
            # ThreadSanitizer's runtime keeps a file of its own in TMPDIR from before
            # main (tsan.rodata.PID, removed but mapped): room for one more.
            fill = "2" if SANITIZER == "thread" else "1"
        status, said, outside = self.run_where(tmpdir, fill, [PROGRAMS[program]] + list(args))
        self.assertEqual(outside, [], "written outside the temporary folder:\n" + said)
        self.assertNotEqual(status, 0, said)
        for reason in reasons:
            self.assertIn(reason, said)

    CASES = [
        # TMPDIR, how full the small file system is, the reason told
        ("/small", "full", "/small: No space left on device"),
        ("/nowhere", "empty", "/nowhere: No such file or directory"),
        ("/usr", "empty", "/usr: Read-only file system"),
        ("tmp", "empty", "TMPDIR=tmp is not an absolute path"),
    ]

    def test_a_test_binary_ends_at_once_with_the_reason(self):
        for tmpdir, fill, reason in self.CASES:
            with self.subTest(tmpdir=tmpdir, fill=fill):
                self.check(tmpdir, fill, ["no temporary folder: ", reason, "; the run ends here"], "tests")
        with self.subTest("room for one folder only"):
            self.check("/small", "one", ["No space left on device"], "tests")

    def test_the_sftp_peer_helper_ends_with_the_reason(self):
        key = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIOrvaneTestKeyOnlyForAuthorizedKeysLine0 test"
        for tmpdir, fill, reason in self.CASES:
            with self.subTest(tmpdir=tmpdir, fill=fill):
                self.check(tmpdir, fill, ["no temporary folder: ", reason], "peer", "127.0.0.2", key)
        with self.subTest("room for its folder only"):
            self.check("/small", "one", ["unavailable the server's ", "could not be made: No space left on device"],
                       "peer", "127.0.0.2", key)

    def test_the_demo_ends_with_the_reason(self):
        for tmpdir, fill, reason in self.CASES:
            with self.subTest(tmpdir=tmpdir, fill=fill):
                self.check(tmpdir, fill, ["orvane-demo: no folder of its own: ", reason], "demo")
        with self.subTest("room for its folder only"):
            self.check("/small", "one", ["orvane-demo: cannot make /small/orvane-demo-", "No space left on device"],
                       "demo")


if __name__ == "__main__":
    if len(sys.argv) < 5 or sys.argv[4] not in ("thread", "none"):
        sys.exit(__doc__)
    PROGRAMS.update(tests=os.path.abspath(sys.argv[1]), peer=os.path.abspath(sys.argv[2]),
                    demo=os.path.abspath(sys.argv[3]))
    SANITIZER = sys.argv[4]
    unittest.main(argv=sys.argv[:1] + sys.argv[5:])
