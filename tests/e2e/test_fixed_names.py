# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The fixed names that the README and the manual pages give (the backup
index, the help file, FILE.save, the completions' places, the simulated
radio of the help) are the names the programs use."""

import os
import re
import signal
import subprocess
import tempfile
import unittest

import tmuxlib
from clilib import CliCase
from test_manual_pages import manual_text
from test_terminal import PtyEditor

SOURCE = tmuxlib.SOURCE_DIR


def source_text(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
        return f.read()


class FixedNames(CliCase):
    def documents(self):
        return {"README.md": source_text("README.md"), "rz35x.1": manual_text("rz35x.1"),
                "rz35xc.1": manual_text("rz35xc.1")}

    def test_the_backup_index(self):
        radio = self.radio(self.start_up)
        status, _, err = self.run_cli("read", "-p", radio.path, "-o", self.path("out.351"))
        self.assertEqual(status, 0, err)
        index = [n for n in os.listdir(self.backups) if n.startswith(".")]
        self.assertEqual(index, [".rz35x-backups"], "the hidden index beside the backups")
        docs = self.documents()
        for doc in ("README.md", "rz35xc.1"):
            self.assertIn(index[0], docs[doc], doc)
        for doc, text in docs.items():
            self.assertNotIn("`.index`", text, doc)

    def test_the_hang_up_save(self):
        with tempfile.TemporaryDirectory() as d:
            e = PtyEditor(cwd=d)
            e.start_with_an_edit()
            e.process.send_signal(signal.SIGTERM)
            self.assertEqual(e.finish(), 128 + signal.SIGTERM)
            self.assertEqual(os.listdir(d), ["noname.351.save"])
        docs = self.documents()
        for doc in ("README.md", "rz35x.1"):
            self.assertIn("FILE.save", docs[doc], doc)

    def test_installed_places(self):
        # The manual names the places of a package (/usr); an install under
        # another prefix puts the same files under it.
        with tempfile.TemporaryDirectory() as root:
            subprocess.run(["cmake", "--install", tmuxlib.BINARY_DIR, "--prefix", "/usr"],
                           env=dict(os.environ, DESTDIR=root), check=True, capture_output=True)
            docs = self.documents()
            places = {"/usr/share/rz35x/RZ35X.HLP": "rz35x.1",
                      "/usr/share/bash-completion/completions/rz35xc": "rz35xc.1"}
            for place, doc in places.items():
                self.assertIn(place, docs[doc], doc)
                self.assertTrue(os.path.isfile(root + place), place + " is installed")

            # The help's advice on the simulated radio works with the
            # installed programs: the simulator's name and its option.
            with open(root + "/usr/share/rz35x/RZ35X.HLP", encoding="ascii") as f:
                help_text = f.read()
            self.assertNotRegex(help_text, r"scripts/run --demo\s+starts", "not only a source tree's way")
            m = re.search(r"(rz35x-radio-sim) (--memory=)\S+ > (\S+) &\s+rz35x --com1=", help_text)
            self.assertIsNotNone(m, "the help says how to start the simulated radio")
            self.assertTrue(os.path.isfile(root + "/usr/bin/" + m.group(1)))
            usage = subprocess.run([root + "/usr/bin/" + m.group(1), "--help"], capture_output=True, text=True)
            self.assertIn(m.group(2) + "FILE", usage.stdout + usage.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
