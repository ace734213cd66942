#!/usr/bin/env python3
""".ci/as-normal-user on a copy of itself in a small clone whose scripts/test
only says who ran it, in namespaces of the test's own: its accounts (/etc) and
homes (/home) are the test's, the rest of the machine is read-only and its
processes are its own; after every case the machine's /etc is as it was,
byte for byte. A clone in a folder the user may not enter is run,
never passed over with status 0; a clone the user cannot read fails the step;
and whatever the step changed outside the clone (the folders' access lists,
the build folder's owner, the user's processes and temporary folder) is as
it was after a plain end, a failed run and a signal alike."""
import hashlib
import os
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, ".ci", "as-normal-user")
VIEW = os.path.join(ROOT, "scripts", "read-only-view")
USER = "orvane-ci"

# The account files, each of which the account tools write with its backup
# ("-"), the new copy they rename over it ("+"), its lock (".lock", linked
# from ".PID"); and the lock of them all.
ACCOUNT_FILES = ("passwd", "group", "shadow", "gshadow", "subuid", "subgid")
ALL_ACCOUNTS_LOCK = ".pwd.lock"


def written_by_account_tools(name):
    return name == ALL_ACCOUNTS_LOCK or any(
        name == f or name.startswith((f + "-", f + "+", f + ".")) for f in ACCOUNT_FILES)


def listing(top):
    """Every entry below top with its type, mode, owner, size and content's
    hash (or link target); an entry that cannot be read says why."""
    entries = {}
    for folder, names, files in os.walk(top):
        for name in names + files:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            entry = [stat.filemode(st.st_mode), st.st_uid, st.st_gid, st.st_size]
            if stat.S_ISLNK(st.st_mode):
                entry.append(os.readlink(path))
            elif stat.S_ISREG(st.st_mode):
                try:
                    with open(path, "rb") as f:
                        entry.append(hashlib.sha256(f.read()).hexdigest())
                except OSError as e:
                    entry.append("unreadable: " + e.strerror)
            entries[os.path.relpath(path, top)] = entry
    return entries

# The clone's scripts/test: what it does is in the file "mode" beside it (the
# step clears the environment).
STUB_TEST = r'''#!/usr/bin/env bash
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
test -r "$here/CMakeLists.txt" || { echo "stub: cannot read the clone"; exit 9; }
echo "ran as $(id -un) with $*"
case $(cat "$here/mode") in
    fail) exit 3 ;;
    hang) echo "hanging in $TMPDIR"; sleep 300 ;;
esac
'''

# Inside a process namespace and a mount namespace where the machine is
# read-only but for the test's folder: the test's folder at INSIDE_TOP on
# the namespace's own /tmp, where the test's /home cannot cover it (its
# TMPDIR may lie in a home), the test's /etc in front of the machine's, the
# test's homes.
INSIDE_TOP = "/tmp/as-normal-user-test"
IN_NAMESPACES = r'''
set -e
folder=$1 top=$2 clone=$3; shift 3
mkdir "$top"
mount --rbind "$folder" "$top"
mount --rbind /etc "$top/machine-etc"
mount --bind "$top/etc" /etc
mount --bind "$top/home" /home
for log in /var/log/lastlog /var/log/faillog; do
    [ -f "$log" ] && mount --bind "$top/empty" "$log"
done
export TMPDIR=$top/tmp
exec bash "$clone/.ci/as-normal-user" "$@"
'''


def acl_of(path):
    return subprocess.run(["getfacl", "--absolute-names", path], capture_output=True, text=True,
                          check=True).stdout


def children_of(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


@unittest.skipUnless(os.geteuid() == 0, "the step runs as root (it makes its user): run under scripts/test")
@unittest.skipUnless(shutil.which("setfacl"), "setfacl is missing: install acl (scripts/setup --test)")
class AsNormalUser(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.top = self.folder.name
        top = self.top
        for name in ("machine-etc", "etc", "home", "tmp"):
            os.mkdir(os.path.join(top, name))
        os.chmod(os.path.join(top, "home"), 0o755)
        open(os.path.join(top, "empty"), "w").close()
        # What the account tools write is the test's own, their backups and locks
        # too; every other entry of /etc leads to the machine's.
        for name in os.listdir("/etc"):
            if not written_by_account_tools(name):
                os.symlink(os.path.join(INSIDE_TOP, "machine-etc", name), os.path.join(top, "etc", name))
        # Without the step's user: a machine where the step has run before has it.
        for name in ACCOUNT_FILES:
            lines = []
            if name in ("passwd", "group"):
                with open(os.path.join("/etc", name)) as machine:
                    lines = [line for line in machine if not line.startswith(USER + ":")]
            for own in (name, name + "-"):
                with open(os.path.join(top, "etc", own), "w") as f:
                    f.writelines(lines)
        os.close(os.open(os.path.join(top, "etc", ALL_ACCOUNTS_LOCK), os.O_WRONLY | os.O_CREAT, 0o600))
        # The clone in a home that others may not enter, as root's is.
        self.private = os.path.join(top, "home", "keeper")
        os.mkdir(self.private, 0o700)
        os.chmod(self.private, 0o700)
        self.clone = os.path.join(self.private, "clone")
        for folder in (".ci", "scripts", "build/asan"):
            os.makedirs(os.path.join(self.clone, folder))
        shutil.copy(SCRIPT, os.path.join(self.clone, ".ci", "as-normal-user"))
        with open(os.path.join(self.clone, "scripts", "test"), "w") as f:
            f.write(STUB_TEST)
        os.chmod(os.path.join(self.clone, "scripts", "test"), 0o755)
        with open(os.path.join(self.clone, "CMakeLists.txt"), "w") as f:
            f.write("project(stand_in)\n")
        self.mode("ok")
        # Seen inside as /home/keeper/clone; outside, the folders are the test's.
        self.inside = "/home/keeper/clone"
        self.watched = [os.path.join(top, "home"), self.private, self.clone]
        self.before = [acl_of(p) for p in self.watched]
        self.build_owner = os.stat(os.path.join(self.clone, "build", "asan")).st_uid
        self.machine_etc = listing("/etc")

    def tearDown(self):
        self.folder.cleanup()

    def mode(self, what):
        with open(os.path.join(self.clone, "mode"), "w") as f:
            f.write(what + "\n")

    def start(self):
        # A user the namespace maps (scripts/test maps the subordinate ids of
        # a normal user); else there is nobody to run as.
        if subprocess.run(["setpriv", "--reuid=1000", "--regid=1000", "--clear-groups", "true"]).returncode != 0:
            self.skipTest("no further user in this user namespace (scripts/test maps the subordinate ids of "
                          "package uidmap)")
        return subprocess.Popen(
            ["unshare", "--mount", "--propagation", "private", "--pid", "--fork", "--mount-proc", "--kill-child",
             "--", VIEW, self.top, "--", "bash", "-c", IN_NAMESPACES, "as-normal-user", self.top, INSIDE_TOP,
             self.inside, "--asan", "^stand_in$"],
            # root's: the step's tools (useradd, runuser) are in sbin, which a normal user's PATH may lack.
            env=dict(os.environ, PATH="/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def assertPutBack(self):
        self.assertEqual([acl_of(p) for p in self.watched], self.before, "the access lists as they were")
        self.assertEqual(os.stat(os.path.join(self.clone, "build", "asan")).st_uid, self.build_owner)
        home = os.path.join(self.top, "home", USER)
        self.assertTrue(os.path.isdir(home), "the user is made with its home")
        self.assertEqual([n for n in os.listdir(home) if n.startswith(".tmp.")], [], "its temporary folder went")
        now = listing("/etc")
        changed = sorted(n for n in set(now) | set(self.machine_etc) if now.get(n) != self.machine_etc.get(n))
        self.assertEqual(changed, [], "the machine's /etc changed")

    def test_a_clone_in_a_folder_the_user_may_not_enter_is_run_and_the_folders_are_put_back(self):
        for mode, status in (("ok", 0), ("fail", 3)):
            with self.subTest(mode=mode):
                self.mode(mode)
                step = self.start()
                out, err = step.communicate(timeout=120)
                self.assertEqual(step.returncode, status, out + err)
                self.assertIn("ran as %s with --asan -R ^stand_in$" % USER, out, err)
                self.assertNotIn("not run", out + err)
                self.assertPutBack()

    def test_a_clone_the_user_cannot_read_fails_the_step_saying_why(self):
        os.chmod(os.path.join(self.clone, "CMakeLists.txt"), 0o600)
        step = self.start()
        out, err = step.communicate(timeout=120)
        self.assertEqual(step.returncode, 1, out + err)
        self.assertIn("cannot read the clone at %s" % self.inside, err)
        self.assertNotIn("ran as", out)
        self.assertPutBack()

    def test_a_step_ended_by_a_signal_ends_the_run_and_puts_everything_back(self):
        self.mode("hang")
        step = self.start()
        lines = []
        while not any(line.startswith("hanging") for line in lines):
            line = step.stdout.readline()
            if not line:
                self.fail("the run ended before it hung: %s %s" % (lines, step.stderr.read()))
            lines.append(line)
        # The step is the first process of the namespace unshare made.
        deadline = time.monotonic() + 30
        while not children_of(step.pid) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(children_of(step.pid), "no step under unshare")
        os.kill(children_of(step.pid)[0], signal.SIGTERM)
        out, err = step.communicate(timeout=120)
        self.assertEqual(step.returncode, 143, out + err)
        self.assertPutBack()


if __name__ == "__main__":
    unittest.main()
