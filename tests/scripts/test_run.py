#!/usr/bin/env python3
"""./run on a copy of the script in a tree of stand-ins: the installer does nothing, cmake records
its build and writes a program that prints its arguments. The paths after the study are the
caller's, --help and -h reach the program, and a second ./run waits for the first one's build."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "run")

# The stand-in of cmake: configuring does nothing; building checks that the build folder's lock is
# held and that no other build is under way, and can wait for the test (ATTENTE, a FIFO) after
# telling it that it started (PRET, a FIFO).
CMAKE = r"""#!/bin/sh
[ "$1" = "--build" ] || exit 0
b=$2
if flock -n "$b/.verrou-run" true; then echo "verrou libre" >>"$JOURNAL"; fi
mkdir "$b/.en-cours" 2>/dev/null || echo chevauchement >>"$JOURNAL"
echo debut >>"$JOURNAL"
if [ -n "${PRET:-}" ]; then echo pret >"$PRET"; fi
if [ -n "${ATTENTE:-}" ]; then cat "$ATTENTE" >/dev/null; fi
# Written once: a later build must not rewrite the program that an earlier run executes.
if [ ! -x "$b/bin/Tramvik61" ]; then
    mkdir -p "$b/bin"
    printf '#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done\n' >"$b/bin/Tramvik61.tmp"
    chmod +x "$b/bin/Tramvik61.tmp"
    mv "$b/bin/Tramvik61.tmp" "$b/bin/Tramvik61"
fi
echo fin >>"$JOURNAL"
rmdir "$b/.en-cours"
"""


def executable(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class Run(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        self.tree = os.path.join(root, "arbre")
        self.caller = os.path.join(root, "appelant")
        stubs = os.path.join(root, "bin")
        for d in (os.path.join(self.tree, "scripts"), self.caller, stubs):
            os.makedirs(d)
        shutil.copy(RUN, os.path.join(self.tree, "run"))
        executable(os.path.join(self.tree, "scripts", "install-deps.sh"), "#!/bin/sh\nexit 0\n")
        executable(os.path.join(stubs, "cmake"), CMAKE)
        self.journal = os.path.join(root, "journal")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TRAMVIK_BUILD_DIR")}
        self.env.update(PATH=stubs + os.pathsep + os.environ.get("PATH", ""), JOURNAL=self.journal,
                        TRAMVIK_JOBS="1")

    def tearDown(self):
        self.tmp.cleanup()

    def run_script(self, *args, env=None):
        r = subprocess.run([os.path.join(self.tree, "run"), *args], cwd=self.caller, env=env or self.env,
                           capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout.splitlines()

    def start(self, *args, **extra):
        env = dict(self.env, **extra)
        return subprocess.Popen([os.path.join(self.tree, "run"), *args], cwd=self.caller, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def journal_lines(self):
        with open(self.journal) as f:
            return f.read().splitlines()

    def test_paths_after_the_study_are_the_callers(self):
        c = self.caller
        cases = [
            (["etude.tvk"], ["--batch", c + "/etude.tvk"]),
            (["etude.tvk", "-o", "page.html"], ["--batch", c + "/etude.tvk", "-o", c + "/page.html"]),
            (["sous/etude.tvk", "--sortie", "../page.html"],
             ["--batch", c + "/sous/etude.tvk", "--sortie", c + "/../page.html"]),
            (["etude.tvk", "--sortie=p.html"], ["--batch", c + "/etude.tvk", "--sortie=" + c + "/p.html"]),
            (["/ailleurs/etude.tvk", "-o", "/ailleurs/p.html"],
             ["--batch", "/ailleurs/etude.tvk", "-o", "/ailleurs/p.html"]),
            (["etude.tvk", "--ancien-format"], ["--batch", c + "/etude.tvk", "--ancien-format"]),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(self.run_script(*args), expected)

    def test_help_reaches_the_program(self):
        for option in ("--help", "-h"):
            with self.subTest(option=option):
                self.assertEqual(self.run_script(option), ["--help"])

    def test_a_second_run_waits_for_the_first_ones_build(self):
        attente = os.path.join(self.tmp.name, "attente")
        pret = os.path.join(self.tmp.name, "pret")
        os.mkfifo(attente)
        os.mkfifo(pret)
        first = self.start("a.tvk", ATTENTE=attente, PRET=pret)
        # The first build has started and waits for the test.
        with open(pret) as f:
            self.assertEqual(f.read().strip(), "pret")
        verrou = os.path.join(self.tree, "build", ".verrou-run")
        self.assertEqual(subprocess.run(["flock", "-n", verrou, "true"]).returncode, 1,
                         "the build folder is not locked during the build")
        second = self.start("b.tvk")
        with open(attente, "w") as f:
            f.write("suite\n")
        out1, err1 = first.communicate(timeout=120)
        out2, err2 = second.communicate(timeout=120)
        self.assertEqual(first.returncode, 0, err1)
        self.assertEqual(second.returncode, 0, err2)
        self.assertEqual(out1.splitlines(), ["--batch", self.caller + "/a.tvk"])
        self.assertEqual(out2.splitlines(), ["--batch", self.caller + "/b.tvk"])
        self.assertEqual(self.journal_lines(), ["debut", "fin", "debut", "fin"])
        # The lock goes with the build: the program runs without it.
        self.assertEqual(subprocess.run(["flock", "-n", verrou, "true"]).returncode, 0)


if __name__ == "__main__":
    unittest.main()
