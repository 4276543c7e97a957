#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""An include that runs upward does not compile: a core source that names an
editor header, and an editor source that names an rz35xc header, fail with
each layer's own include roots, while the same sources without the upward
include compile. Usage: upward_includes.py CXX SOURCE_DIR [FLAG...], the flags
being the core's compile definitions."""
import subprocess
import sys
import tempfile
from pathlib import Path


def compiles(cxx, roots, flags, text):
    with tempfile.TemporaryDirectory() as d:
        source = Path(d) / "probe.cpp"
        source.write_text(text)
        args = [cxx, "-std=c++20", "-fsyntax-only"] + flags + [f"-I{r}" for r in roots] + [str(source)]
        return subprocess.run(args, capture_output=True).returncode == 0


def main():
    cxx, src, flags = sys.argv[1], Path(sys.argv[2]) / "src", sys.argv[3:]
    core = [src / "core"]
    editor = [src / "editor", src / "core"]
    cases = [
        # name, include roots, own header, upward header
        ("core source including an editor header", core, "radio/codec.h", "ui/toolkit.h"),
        ("core source including an rz35xc header", core, "radio/codec.h", "cli.h"),
        ("editor source including an rz35xc header", editor, "ui/toolkit.h", "cli.h"),
    ]
    failed = 0
    for name, roots, own, upward in cases:
        if not compiles(cxx, roots, flags, f'#include "{own}"\n'):
            print(f"{name}: even the layer's own header does not compile")
            failed += 1
        elif compiles(cxx, roots, flags, f'#include "{own}"\n#include "{upward}"\n'):
            print(f"{name}: compiles, and must not")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
