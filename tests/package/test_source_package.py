# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers
"""The source package that scripts/package makes: the upstream tarball
holds the tree without debian/, and the same tree gives the same bytes
whatever the files' times and the umask.

    python3 tests/package/test_source_package.py
"""

import hashlib
import os
import subprocess
import tarfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "build-package")


def build_source(umask):
    result = subprocess.run(["bash", os.path.join(ROOT, "scripts", "package"), "--source"],
                            capture_output=True, text=True, preexec_fn=lambda: os.umask(umask))
    if result.returncode != 0:
        raise AssertionError(result.stdout + result.stderr)
    dsc = result.stdout.splitlines()[-1]
    version = os.path.basename(dsc)[len("rz35x_"):-len(".dsc")]
    orig = os.path.join(OUT, "rz35x_%s.orig.tar.xz" % version.rsplit("-", 1)[0])
    with open(orig, "rb") as f:
        return dsc, orig, hashlib.sha256(f.read()).hexdigest()


class SourcePackage(unittest.TestCase):
    def test_upstream_tarball_is_the_tree_without_debian_and_reproducible(self):
        dsc, orig, first = build_source(0o022)
        readme = os.path.join(ROOT, "README.md")
        times = os.stat(readme)
        try:
            os.utime(readme, (times.st_atime + 3600, times.st_mtime + 3600))
            _, _, second = build_source(0o077)
        finally:
            os.utime(readme, (times.st_atime, times.st_mtime))
        self.assertEqual(first, second, "the same tree gave another tarball")

        with tarfile.open(orig) as tar:
            members = tar.getmembers()
        names = [m.name for m in members]
        top = names[0].split("/")[0]
        self.assertEqual(top, "rz35x-" + os.path.basename(orig).split("_")[1].split(".orig")[0])
        self.assertFalse([n for n in names if n.startswith(top + "/debian")], "debian/ is in the tarball")
        for name in ("CMakeLists.txt", "src", "data/man/rz35x.1.in", "tests/package/test_source_package.py"):
            self.assertIn(top + "/" + name, names)
        self.assertEqual({(m.uid, m.gid) for m in members}, {(0, 0)})
        self.assertEqual(len({m.mtime for m in members}), 1)

        with open(dsc) as f:
            text = f.read()
        self.assertIn("Format: 3.0 (quilt)", text)
        self.assertIn(os.path.basename(orig), text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
