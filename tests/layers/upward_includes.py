#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""An include that runs upward does not compile: a core source that names an
editor header, and an editor source that names an rz35xc header, fail with
each layer's own include directories and definitions, while the same sources
without the upward include compile. Usage: upward_includes.py CXX
--core-includes DIR... --core-definitions DEF... --editor-includes DIR...
--editor-definitions DEF..., each list as the build gives it to the layer's
sources."""
import argparse
import subprocess
import sys
import tempfile
from pathlib import Path


def flags(includes, definitions):
    return [f"-I{d}" for d in includes] + [f"-D{d}" for d in definitions]


def compiles(cxx, layer_flags, text):
    with tempfile.TemporaryDirectory() as d:
        source = Path(d) / "probe.cpp"
        source.write_text(text)
        args = [cxx, "-std=c++20", "-fsyntax-only"] + layer_flags + [str(source)]
        return subprocess.run(args, capture_output=True).returncode == 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cxx")
    for name in ("core-includes", "core-definitions", "editor-includes", "editor-definitions"):
        parser.add_argument(f"--{name}", nargs="*", default=[])
    a = parser.parse_args()
    core = flags(a.core_includes, a.core_definitions)
    editor = flags(a.editor_includes, a.editor_definitions)
    cases = [
        # name, the layer's flags, own header, upward header
        ("core source including an editor header", core, "radio/codec.h", "ui/toolkit.h"),
        ("core source including an rz35xc header", core, "radio/codec.h", "cli.h"),
        ("editor source including an rz35xc header", editor, "ui/toolkit.h", "cli.h"),
    ]
    failed = 0
    for name, layer_flags, own, upward in cases:
        if not compiles(a.cxx, layer_flags, f'#include "{own}"\n'):
            print(f"{name}: even the layer's own header does not compile")
            failed += 1
        elif compiles(a.cxx, layer_flags, f'#include "{own}"\n#include "{upward}"\n'):
            print(f"{name}: compiles, and must not")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
