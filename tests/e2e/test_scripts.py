# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""scripts/lib.sh: the Debian packages scripts/run and scripts/test need,
installed as root, else named in one apt-get line. dpkg-query, id and
apt-get are stand-ins on PATH, so nothing is installed for real."""

import os
import shutil
import subprocess
import tempfile
import unittest

import tmuxlib

LIB = os.path.join(tmuxlib.SOURCE_DIR, "scripts", "lib.sh")

FAKES = {
    # Only "have" is installed.
    "dpkg-query": '#!/bin/sh\nfor a; do p=$a; done\n'
                  '[ "$p" = have ] && printf "install ok installed" && exit 0\nexit 1\n',
    "id": '#!/bin/sh\necho "$FAKE_UID"\n',
    "apt-get": '#!/bin/sh\necho "$*" >> "$APT_LOG"\n',
}


class Scripts(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="rz35x-scripts-")
        for name, text in FAKES.items():
            path = os.path.join(self.dir, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        self.log = os.path.join(self.dir, "apt.log")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def need(self, uid, *packages):
        env = dict(os.environ, PATH=self.dir + ":" + os.environ["PATH"], FAKE_UID=str(uid),
                   APT_LOG=self.log)
        run = subprocess.run(["bash", "-c", '. "$0"; need_packages "$@"', LIB, *packages],
                             env=env, capture_output=True, text=True, timeout=30)
        if not os.path.exists(self.log):
            return run, []
        with open(self.log) as f:
            return run, f.read().splitlines()

    def test_packages_installed_or_named(self):
        # name, uid, packages, exit status, apt-get calls, apt-get line on stderr
        cases = (
            ("nothing missing", 1000, ["have"], 0, [], None),
            ("not root: one line", 1000, ["have", "gone", "lost"], 1, [], "apt-get install gone lost"),
            ("root: installed", 0, ["have", "gone"], 0,
             ["update -qq", "install -y -qq --no-install-recommends gone"], None),
        )
        for name, uid, packages, status, calls, line in cases:
            with self.subTest(name):
                if os.path.exists(self.log):
                    os.remove(self.log)
                run, made = self.need(uid, *packages)
                self.assertEqual(run.returncode, status)
                self.assertEqual(made, calls)
                named = [l for l in run.stderr.splitlines() if "apt-get" in l]
                if line is None:
                    self.assertEqual(named, [])
                else:
                    self.assertEqual(len(named), 1, run.stderr)
                    self.assertTrue(named[0].rstrip().endswith(line), named[0])


if __name__ == "__main__":
    tmuxlib.main()
