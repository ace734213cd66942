#!/usr/bin/env python3
"""scripts/build in a root of the test's own, with a stand-in cmake that logs
its calls and a stand-in nproc: the build runs as many compiles at once as
CMAKE_BUILD_PARALLEL_LEVEL says, and one a core when it is unset or empty."""
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Logs each call, one line of arguments; a configure makes build.ninja, as
# scripts/build looks for it to configure once.
FAKE_CMAKE = r'''#!/usr/bin/env python3
import os, sys
with open(os.environ["FAKE_CMAKE_LOG"], "a") as f:
    f.write("\t".join(sys.argv[1:]) + "\n")
if "-B" in sys.argv:
    folder = sys.argv[sys.argv.index("-B") + 1]
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, "build.ninja"), "w").close()
'''

CORES = "7"


class BuildScript(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        top = self.folder.name
        self.root = os.path.join(top, "clone")
        os.makedirs(os.path.join(self.root, "scripts"))
        shutil.copy2(os.path.join(ROOT, "scripts", "build"), os.path.join(self.root, "scripts", "build"))
        self.bin = os.path.join(top, "bin")
        os.makedirs(self.bin)
        for name, text in (("cmake", FAKE_CMAKE), ("nproc", "#!/bin/sh\necho %s\n" % CORES)):
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        self.log = os.path.join(top, "cmake.log")

    def tearDown(self):
        self.folder.cleanup()

    # The build call's arguments after a run with the environment's
    # CMAKE_BUILD_PARALLEL_LEVEL as given (None: unset).
    def build_call(self, level, *arguments):
        env = {k: v for k, v in os.environ.items() if k not in ("CMAKE_BUILD_PARALLEL_LEVEL", "CI")}
        env["PATH"] = self.bin + os.pathsep + "/usr/bin:/bin"
        env["FAKE_CMAKE_LOG"] = self.log
        if level is not None:
            env["CMAKE_BUILD_PARALLEL_LEVEL"] = level
        run = subprocess.run([os.path.join(self.root, "scripts", "build"), *arguments], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stdout)
        with open(self.log) as f:
            calls = [line.rstrip("\n").split("\t") for line in f]
        builds = [call for call in calls if call[:1] == ["--build"]]
        self.assertEqual(len(builds), 1, calls)
        return builds[0]

    def test_compiles_at_once_as_many_as_the_level_says_and_one_a_core_without_it(self):
        folder = os.path.join(self.root, "build", "debug")
        for level, parallel in ((None, CORES), ("", CORES), ("2", "2"), ("12", "12")):
            with self.subTest(level=level):
                if os.path.exists(self.log):
                    os.remove(self.log)
                self.assertEqual(self.build_call(level, "debug", "orvane_demo"),
                                 ["--build", folder, "--parallel", parallel, "--target", "orvane_demo"])


if __name__ == "__main__":
    unittest.main()
