#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The core keeps no state of its own at namespace scope: among the objects
its archive defines, none is writable but the stop flag a signal handler
sets. Usage: core_symbols.py NM ARCHIVE"""
import re
import subprocess
import sys

# What a signal handler must reach.
ALLOWED = {
    "host::(anonymous namespace)::noted_signal",
}


def writable(section):
    # .data.rel.ro holds constant tables of pointers, written only by the loader.
    if section.startswith(".data.rel.ro"):
        return False
    return section.startswith((".data", ".bss", ".tdata", ".tbss"))


def of_its_own(name):
    # The compiler's and the libraries' own (exception tables, <iostream>),
    # and what a sanitizer adds (source locations of its checks).
    return not name.startswith(("DW.ref.", "std::", "__gnu", "YAML::", "typeinfo", "vtable",
                                "__unnamed_", "__asan", "__ubsan", "__sancov", "___asan"))


def main():
    nm, archive = sys.argv[1], sys.argv[2]
    out = subprocess.run([nm, "-C", "-f", "sysv", archive], check=True, capture_output=True, text=True).stdout
    found = []
    objects = 0
    for line in out.splitlines():
        fields = [f.strip() for f in line.split("|")]
        if len(fields) < 7 or fields[2] in ("U", "w", "v") or fields[3] != "OBJECT":
            continue
        objects += 1
        # A sanitizer's copy of a global carries a suffix such as " (.0)".
        name, section = re.sub(r" \(\.\d+\)$", "", fields[0]), fields[6]
        if writable(section) and of_its_own(name) and name not in ALLOWED:
            found.append(f"{name} ({section})")
    if objects == 0:
        print("no objects in the symbol table: is this the core's archive?")
        return 1
    for f in sorted(set(found)):
        print("writable:", f)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
