#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""An include that runs upward does not compile: a source of each layer that
names a header of a layer above it (or beside it) fails with that layer's own
include directories and definitions, while the same source without the
upward include compiles. Usage: upward_includes.py CXX --layer NAME
--includes DIR... --definitions DEF... [--layer ...], each list as the build
gives it to the layer's sources."""
import argparse
import subprocess
import sys
import tempfile
from pathlib import Path

# layer: (a header of its own, headers it must not reach)
CASES = {
    "core": ("radio/codec.h", ["terminal/console.h", "document/document.h", "ui/toolkit.h",
                               "main_loop/main_loop.h", "cli.h"]),
    "terminal": ("terminal/console.h", ["document/document.h", "ui/toolkit.h", "help/help_viewer.h",
                                        "main_screen/channel_table.h", "cli.h"]),
    "document": ("document/document.h", ["terminal/console.h", "ui/toolkit.h", "main_loop/main_loop.h"]),
    "toolkit": ("ui/toolkit.h", ["main_screen/channel_table.h", "forms/editors.h",
                                 "transfer/com_ports.h", "main_loop/main_loop.h", "cli.h"]),
    "screens": ("main_loop/main_loop.h", ["cli.h"]),
}


def compiles(cxx, layer_flags, text):
    with tempfile.TemporaryDirectory() as d:
        source = Path(d) / "probe.cpp"
        source.write_text(text)
        args = [cxx, "-std=c++20", "-fsyntax-only"] + layer_flags + [str(source)]
        return subprocess.run(args, capture_output=True).returncode == 0


def layer_flags(argv):
    """{layer: flags} from --layer NAME --includes ... --definitions ... groups."""
    layers = {}
    name = kind = None
    for arg in argv:
        if arg in ("--layer", "--includes", "--definitions"):
            kind = arg
        elif kind == "--layer":
            name = arg
            layers[name] = []
        elif kind == "--includes":
            layers[name].append(f"-I{arg}")
        elif kind == "--definitions":
            layers[name].append(f"-D{arg}")
    return layers


def main():
    cxx, layers = sys.argv[1], layer_flags(sys.argv[2:])
    failed = 0
    for layer, (own, above) in CASES.items():
        if layer not in layers:
            print(f"{layer}: not given")
            failed += 1
            continue
        flags = layers[layer]
        if not compiles(cxx, flags, f'#include "{own}"\n'):
            print(f"{layer}: even its own {own} does not compile")
            failed += 1
            continue
        for upward in above:
            if compiles(cxx, flags, f'#include "{own}"\n#include "{upward}"\n'):
                print(f"{layer} source including {upward}: compiles, and must not")
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
