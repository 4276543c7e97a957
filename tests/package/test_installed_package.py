# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers
"""The Debian package as a user gets it: its control fields, its files, the
programs, manual pages, completions (bash, zsh, fish) and desktop entry,
and the editor's help found under share/rz35x/.

    python3 tests/package/test_installed_package.py build-package/rz35x_*.deb
    python3 tests/package/test_installed_package.py --installed build-package/rz35x_*.deb

The first runs everything from the unpacked package (dpkg -x into a
temporary root, so the machine is left as it was); the second from the
system the package was installed into, where the shells and man find the
files by themselves.
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import tmuxlib  # noqa: E402
from tmuxlib import Tmux, quit_editor  # noqa: E402
from test_completion import ZshSession, bash_complete, fish_complete  # noqa: E402

PACKAGE = os.environ.get("RZ35X_PACKAGE", "")
INSTALLED = False

FILES = [
    "usr/bin/rz35x",
    "usr/bin/rz35xc",
    "usr/bin/rz35x-radio-sim",
    "usr/share/rz35x/RZ35X.HLP",
    "usr/share/man/man1/rz35x.1.gz",
    "usr/share/man/man1/rz35xc.1.gz",
    "usr/share/man/man1/rz35x-radio-sim.1.gz",
    "usr/share/bash-completion/completions/rz35xc",
    "usr/share/zsh/vendor-completions/_rz35xc",
    "usr/share/fish/vendor_completions.d/rz35xc.fish",
    "usr/share/applications/rz35x.desktop",
    "usr/share/doc/rz35x/README.md",
    "usr/share/doc/rz35x/yaml.md",
    "usr/share/doc/rz35x/copyright",
    "usr/share/doc/rz35x/changelog.gz",
]


def field(name):
    return subprocess.run(["dpkg-deb", "-f", PACKAGE, name], capture_output=True, text=True,
                          check=True).stdout.strip()


class InstalledPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if INSTALLED:
            cls.root = "/"
        else:
            cls.root = tempfile.mkdtemp(prefix="rz35x-package-")
            subprocess.run(["dpkg", "-x", PACKAGE, cls.root], check=True)
        cls.work = tempfile.mkdtemp(prefix="rz35x-package-work-")
        for name in ("a.351", "plan.csv", "notes.txt"):
            open(os.path.join(cls.work, name), "w").close()

    @classmethod
    def tearDownClass(cls):
        if not INSTALLED:
            shutil.rmtree(cls.root, ignore_errors=True)
        shutil.rmtree(cls.work, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.root, name)

    def test_control_fields(self):
        self.assertEqual(field("Package"), "rz35x")
        depends = field("Depends")
        for library in ("libc6", "libstdc++6"):
            self.assertIn(library, depends, "dpkg-shlibdeps named the libraries the programs link")
        self.assertIn("cups-client", field("Recommends"))
        self.assertTrue(field("Maintainer"))
        self.assertTrue(field("Description"))

    def test_files_in_their_places(self):
        if INSTALLED:
            listed = subprocess.run(["dpkg", "-L", "rz35x"], capture_output=True, text=True,
                                    check=True).stdout.splitlines()
            for name in FILES:
                self.assertIn("/" + name, listed)
            for program in ("rz35x", "rz35xc", "rz35x-radio-sim"):
                self.assertEqual(shutil.which(program), "/usr/bin/" + program)
        for name in FILES:
            with self.subTest(file=name):
                self.assertTrue(os.path.isfile(self.path(name)), name)
        for program in ("rz35x", "rz35xc", "rz35x-radio-sim"):
            self.assertTrue(os.access(self.path("usr/bin/" + program), os.X_OK), program)
        self.assertFalse(os.path.exists(self.path("usr/bin/RZ35X.HLP")), "the help file is not beside the binary")

    def test_programs_run(self):
        version = subprocess.run([self.path("usr/bin/rz35x"), "--version"], capture_output=True, text=True)
        self.assertEqual((version.returncode, version.stdout), (0, "rz35x Version 1.22\n"))
        cli = subprocess.run([self.path("usr/bin/rz35xc"), "--help"], capture_output=True, text=True)
        self.assertEqual(cli.returncode, 0, cli.stderr)
        self.assertIn("write", cli.stdout)
        sim = subprocess.run([self.path("usr/bin/rz35x-radio-sim"), "--help"], capture_output=True, text=True)
        self.assertEqual(sim.returncode, 0)
        self.assertIn("--memory=FILE", sim.stdout)

    def test_installed_manual_pages_render(self):
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        for page in ("rz35x.1.gz", "rz35xc.1.gz", "rz35x-radio-sim.1.gz"):
            with self.subTest(page=page):
                # Installed, man finds the page by its name.
                which = [page.split(".")[0]] if INSTALLED else ["-l", self.path("usr/share/man/man1/" + page)]
                result = subprocess.run(["man", "--warnings"] + which, capture_output=True, text=True, env=env)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertIn(page.split(".")[0].upper() + "(1)", result.stdout)
                if page == "rz35x.1.gz":
                    for form in ("YAML", "CSV", ".yaml", ".csv"):
                        self.assertIn(form, result.stdout)

    def test_desktop_entry(self):
        entry = self.path("usr/share/applications/rz35x.desktop")
        result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        with open(entry) as f:
            lines = f.read().splitlines()
        self.assertIn("Terminal=true", lines)
        self.assertIn("Exec=rz35x", lines)

    def test_completions(self):
        rz35xc = self.path("usr/bin/rz35xc")
        status, stderr, offered = bash_complete(self.path("usr/share/bash-completion/completions/rz35xc"),
                                                rz35xc, ("write", "--ver"), self.work)
        self.assertEqual((status, offered), (0, ["--verify", "--version"]), stderr)
        status, stderr, offered = bash_complete(self.path("usr/share/bash-completion/completions/rz35xc"),
                                                rz35xc, ("show", ""), self.work)
        self.assertEqual((status, offered), (0, ["a.351", "plan.csv"]), stderr)

        # Installed, fish and zsh find theirs in their vendor directories.
        fish_script = None if INSTALLED else self.path("usr/share/fish/vendor_completions.d/rz35xc.fish")
        status, stderr, offered = fish_complete(("rz35xc" if INSTALLED else rz35xc) + " wr", self.work,
                                                script=fish_script)
        self.assertEqual((status, stderr, offered), (0, "", ["write"]))

        fpath = None if INSTALLED else self.path("usr/share/zsh/vendor-completions")
        path = None if INSTALLED else self.path("usr/bin")
        with ZshSession(self.work, fpath=fpath, path=path) as zsh:
            screen = zsh.complete("rz35xc write --verif")
            self.assertEqual(screen[0].rstrip(), ZshSession.PROMPT + "rz35xc write --verify", "\n".join(screen))
            screen = zsh.complete("rz35xc show ")
            below = "\n".join(screen[1:])
            self.assertIn("plan.csv", below)
            self.assertNotIn("notes.txt", below)

    def test_help_viewer_from_the_installed_layout(self):
        with open(self.path("usr/share/rz35x/RZ35X.HLP"), "rb") as f:
            lines = f.read().decode("ascii").split("\r\n")
        topic = lines.index("!edit_dspch")
        topic_text = next(line for line in lines[topic + 1:] if line.strip()).strip()
        index_title = next(line for line in lines if line.startswith("%") and line.count("%") == 2)
        index_title = index_title[index_title.rindex("%") + 1:].strip()
        home = tempfile.mkdtemp(prefix="rz35x-home-")
        try:
            with Tmux() as t:
                t.start(shlex.quote(self.path("usr/bin/rz35x")), env={"HOME": home, "XDG_DATA_HOME": home})
                t.wait_for("Version 1.22")
                t.keys("Space")
                t.wait_for("F1/Help Info(H)", line=25)
                t.keys("F1")
                t.wait_for(topic_text)
                t.keys("F1")
                t.wait_for(index_title)
                t.keys("Escape")
                t.wait_for("F1/Help Info(H)", line=25)
                self.assertEqual(quit_editor(t), 0)
        finally:
            shutil.rmtree(home, ignore_errors=True)

if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--installed":
        INSTALLED = True
        sys.argv.pop(1)
    if len(sys.argv) > 1 and sys.argv[1].endswith(".deb"):
        PACKAGE = os.path.abspath(sys.argv.pop(1))
    if not PACKAGE:
        sys.exit("usage: test_installed_package.py PACKAGE.deb")
    tmuxlib.main()
