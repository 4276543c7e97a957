#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""No folder includes another in a circle, and no two layers have a folder of
the same name (an include names its folder, so a name must say which one).
Usage: folder_cycles.py ROOT..., each an include root whose folders are
checked (the core, each editor layer)."""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_0-9]+)/[^"]+"', re.M)


def main():
    roots = [Path(r) for r in sys.argv[1:]]
    owner = {}  # folder name -> root
    edges = {}  # folder -> folders it includes
    failed = 0
    for root in roots:
        for folder in sorted(p for p in root.iterdir() if p.is_dir()):
            if folder.name in owner:
                print(f"folder {folder.name} in both {owner[folder.name]} and {root}")
                failed += 1
            owner[folder.name] = root
            named = edges.setdefault(folder.name, set())
            for source in folder.rglob("*"):
                if source.suffix in (".h", ".cpp"):
                    named.update(INCLUDE.findall(source.read_text()))
            named.discard(folder.name)
    # A circle is a folder that reaches itself.
    for start in sorted(edges):
        path, seen = [start], set()

        def reaches(folder):
            for nxt in sorted(edges.get(folder, ())):
                if nxt == start:
                    return True
                if nxt in seen or nxt not in edges:
                    continue
                seen.add(nxt)
                path.append(nxt)
                if reaches(nxt):
                    return True
                path.pop()
            return False

        if reaches(start):
            print("circle:", " -> ".join(path + [start]))
            failed += 1
    if not edges:
        print("no folders found: are these the include roots?")
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
