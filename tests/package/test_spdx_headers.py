# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers
"""Every source file states its licence: an SPDX-License-Identifier line
for GPL-3.0-or-later within its first three lines (after a shebang), in
the file's own comment form.

    python3 tests/package/test_spdx_headers.py
"""

import fnmatch
import os
import subprocess
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# The comment form of each kind of file.
KINDS = [
    (("src/*.cpp", "src/*.h", "tools/*.cpp", "tools/*.h", "tests/*.cpp", "tests/*.h"), "// "),
    (("tests/*.py", "tools/*.py", "scripts/*", "*CMakeLists.txt", "*.cmake", "debian/rules",
      "debian/tests/smoke", "debian/tests/radio", "data/completion/*", ".ci/run"), "# "),
]
LINE = "SPDX-License-Identifier: GPL-3.0-or-later"


def source_files():
    try:
        names = subprocess.run(["git", "-C", ROOT, "ls-files", "--cached", "--others", "--exclude-standard"],
                               capture_output=True, text=True, check=True).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        names = [os.path.relpath(os.path.join(d, f), ROOT) for d, _, fs in os.walk(ROOT) for f in fs]
        names = [n for n in names if not n.startswith(("build", ".git" + os.sep))]
    for name in sorted(names):
        if not os.path.isfile(os.path.join(ROOT, name)):
            continue
        for patterns, comment in KINDS:
            if any(fnmatch.fnmatch(name, p) for p in patterns):
                yield name, comment
                break


class SpdxHeaders(unittest.TestCase):
    def test_every_source_file_names_its_licence(self):
        files = list(source_files())
        self.assertTrue(any(n.startswith("src/") for n, _ in files), "no source files found under " + ROOT)
        missing = []
        for name, comment in files:
            with open(os.path.join(ROOT, name), encoding="utf-8", errors="replace") as f:
                head = [f.readline().rstrip("\n") for _ in range(3)]
            if comment + LINE not in head:
                missing.append(name)
        self.assertEqual(missing, [], "%d of %d files lack the line %r" % (len(missing), len(files), LINE))


if __name__ == "__main__":
    unittest.main(verbosity=2)
