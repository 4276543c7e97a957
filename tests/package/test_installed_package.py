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
from xml.etree import ElementTree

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
    "usr/share/man/man5/rz35x-yaml.5.gz",
    "usr/share/applications/rz35x.desktop",
    "usr/share/icons/hicolor/scalable/apps/rz35x.svg",
    "usr/share/mime/packages/rz35x.xml",
    "usr/share/metainfo/org.example.rz35x.metainfo.xml",
    "usr/share/doc/rz35x/README.md",
    "usr/share/doc/rz35x/copyright",
    "usr/share/doc/rz35x/changelog.Debian.gz",
    "usr/share/doc/rz35x/examples/plan.csv",
    "usr/share/doc/rz35x/examples/radio.yaml",
    "usr/share/doc/rz35x/examples/gitattributes",
    "usr/share/doc/rz35x/examples/gitconfig",
    "usr/share/doc/rz35x/examples/job.csv",
]
EXAMPLES = "usr/share/doc/rz35x/examples/"


def field(name):
    return subprocess.run(["dpkg-deb", "-f", PACKAGE, name], capture_output=True, text=True,
                          check=True).stdout.strip()


def version_text():
    """What the programs say of their version ("Version " and the number):
    the package's, without its epoch and Debian revision."""
    return "Version " + field("Version").split(":", 1)[-1].rsplit("-", 1)[0]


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
        self.assertFalse(os.path.exists(self.path("usr/share/doc/rz35x/yaml.md")), "rz35x-yaml(5) took its place")

    def test_programs_run(self):
        version = subprocess.run([self.path("usr/bin/rz35x"), "--version"], capture_output=True, text=True)
        self.assertEqual((version.returncode, version.stdout), (0, "rz35x %s\n" % version_text()))
        cli = subprocess.run([self.path("usr/bin/rz35xc"), "--help"], capture_output=True, text=True)
        self.assertEqual(cli.returncode, 0, cli.stderr)
        self.assertIn("write", cli.stdout)
        sim = subprocess.run([self.path("usr/bin/rz35x-radio-sim"), "--help"], capture_output=True, text=True)
        self.assertEqual(sim.returncode, 0)
        self.assertIn("--memory=FILE", sim.stdout)

    def test_installed_manual_pages_render(self):
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        for page in ("man1/rz35x.1.gz", "man1/rz35xc.1.gz", "man1/rz35x-radio-sim.1.gz", "man5/rz35x-yaml.5.gz"):
            name, section = os.path.basename(page).split(".")[:2]
            with self.subTest(page=page):
                # Installed, man finds the page by its name.
                which = [section, name] if INSTALLED else ["-l", self.path("usr/share/man/" + page)]
                result = subprocess.run(["man", "--warnings"] + which, capture_output=True, text=True, env=env)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertIn("%s(%s)" % (name.upper(), section), result.stdout)
                # Every other page of the package is named in SEE ALSO.
                see_also = result.stdout[result.stdout.index("SEE ALSO"):]
                for other in ("rz35x(1)", "rz35xc(1)", "rz35x-radio-sim(1)", "rz35x-yaml(5)"):
                    if other != "%s(%s)" % (name, section):
                        self.assertIn(other, see_also.replace("\u2010", "-").replace("\u2212", "-"))
                if name == "rz35x":
                    for form in ("YAML", "CSV", ".yaml", ".csv", "rz35x-yaml(5)"):
                        self.assertIn(form, result.stdout)
                if name == "rz35x-yaml":
                    self.assertIn("tx_off", result.stdout)
                    self.assertIn("- row: \"07\"", result.stdout)
                lint = subprocess.run(["mandoc", "-T", "lint", "-W", "warning", self.path("usr/share/man/" + page)],
                                      capture_output=True, text=True)
                self.assertEqual((lint.returncode, lint.stdout + lint.stderr), (0, ""))

    def test_desktop_entry(self):
        entry = self.path("usr/share/applications/rz35x.desktop")
        result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        with open(entry) as f:
            lines = f.read().splitlines()
        for line in ("Terminal=true", "Exec=rz35x %f", "Icon=rz35x", "MimeType=application/x-rz35x-channel-data;"):
            self.assertIn(line, lines)
        icon = ElementTree.parse(self.path("usr/share/icons/hicolor/scalable/apps/rz35x.svg")).getroot()
        self.assertEqual(icon.tag, "{http://www.w3.org/2000/svg}svg")

        metainfo = self.path("usr/share/metainfo/org.example.rz35x.metainfo.xml")
        result = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.get("type"), "console-application")
        self.assertEqual(component.findtext("launchable"), "rz35x.desktop")

    def test_channel_data_files_are_known_by_name_and_content(self):
        mime = tempfile.mkdtemp(prefix="rz35x-mime-")
        try:
            os.mkdir(os.path.join(mime, "packages"))
            shutil.copy(self.path("usr/share/mime/packages/rz35x.xml"), os.path.join(mime, "packages"))
            subprocess.run(["update-mime-database", mime], check=True, capture_output=True)
            with open(os.path.join(mime, "globs2")) as f:
                globs = f.read().splitlines()
            with open(os.path.join(mime, "magic"), "rb") as f:
                magic = f.read()
        finally:
            shutil.rmtree(mime, ignore_errors=True)
        for pattern in ("*.351", "*.350"):
            self.assertIn("50:application/x-rz35x-channel-data:" + pattern, globs)
        self.assertIn(b"application/x-rz35x-channel-data", magic)
        self.assertIn(b"KT407", magic)

    def test_examples(self):
        examples = self.path(EXAMPLES)
        rz35xc = self.path("usr/bin/rz35xc")
        with open(os.path.join(examples, "plan.csv"), "rb") as f:
            plan = f.read()
        self.assertTrue(plan.startswith(b"\xef\xbb\xbf") and b"\r\n" in plan, "saved as a spreadsheet saves it")
        work = tempfile.mkdtemp(prefix="rz35x-examples-")
        try:
            for example in ("plan.csv", "radio.yaml"):
                with self.subTest(example=example):
                    out = os.path.join(work, example + ".351")
                    result = subprocess.run([rz35xc, "convert", os.path.join(examples, example), out],
                                            capture_output=True, text=True)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    shown = subprocess.run([rz35xc, "show", out], capture_output=True, text=True, check=True).stdout
                    self.assertIn("145.6000", shown)

            # The job: its two plans written into two simulated radios on
            # COM1 and COM2, and verified there.
            sims = [subprocess.Popen([self.path("usr/bin/rz35x-radio-sim")], stdout=subprocess.PIPE, text=True)
                    for _ in range(2)]
            try:
                ports = [sim.stdout.readline().strip() for sim in sims]
                job_env = dict(os.environ, XDG_DATA_HOME=work)
                for command in ("write", "verify"):
                    result = subprocess.run([rz35xc, "-q", "--com1", ports[0], "--com2", ports[1], command, "--job",
                                             os.path.join(examples, "job.csv")],
                                            capture_output=True, text=True, env=job_env, timeout=60)
                    self.assertEqual(result.returncode, 0, command + ": " + result.stderr)
            finally:
                for sim in sims:
                    sim.terminate()
                    sim.wait(timeout=10)

            # The git lines: in a repository, git diff shows a channel data
            # file's change as rz35xc show's text.
            env = dict(os.environ, PATH=os.path.dirname(rz35xc) + os.pathsep + os.environ["PATH"],
                       HOME=work, GIT_CONFIG_NOSYSTEM="1", GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@t",
                       GIT_COMMITTER_NAME="t", GIT_COMMITTER_EMAIL="t@t")
            repo = os.path.join(work, "repo")

            def git(*args):
                return subprocess.run(["git", "-C", repo, *args], env=env, capture_output=True, text=True,
                                      check=True).stdout

            subprocess.run(["git", "init", "-q", repo], env=env, check=True)
            shutil.copy(os.path.join(examples, "gitattributes"), os.path.join(repo, ".gitattributes"))
            git("config", "include.path", os.path.join(examples, "gitconfig"))
            shutil.copy(os.path.join(work, "plan.csv.351"), os.path.join(repo, "club.351"))
            git("add", ".")
            git("commit", "-q", "-m", "club")
            shutil.copy(os.path.join(work, "radio.yaml.351"), os.path.join(repo, "club.351"))
            subprocess.run([rz35xc, "convert", "--from", "csv", "--base", os.path.join(repo, "club.351"), "-",
                            os.path.join(repo, "club.351")], input="Location,Frequency\n0,146.0\n",
                           env=env, capture_output=True, text=True, check=True)
            diff = git("diff")
            self.assertIn("-00   145.6000", diff)
            self.assertIn("+00   146.0000", diff)

            # And a YAML radio in radios/: each changed line names its row.
            git("checkout", "--", ".")
            os.mkdir(os.path.join(repo, "radios"))
            club = os.path.join(repo, "radios", "club.yaml")
            shutil.copy(os.path.join(examples, "radio.yaml"), club)
            git("add", ".")
            git("commit", "-q", "-m", "yaml")
            with open(club) as f:
                text = f.read()
            with open(club, "w") as f:
                f.write(text.replace('rx: "145.6000"', 'rx: "145.7000"', 1))
            changed = [l for l in git("diff").splitlines() if l[:1] in "+-" and not l.startswith(("+++", "---"))]
            self.assertEqual([l[:16] for l in changed], ['-  - {row: "00",', '+  - {row: "00",'], changed)
        finally:
            shutil.rmtree(work, ignore_errors=True)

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
                t.wait_for(version_text())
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
