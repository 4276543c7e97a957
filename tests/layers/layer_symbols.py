#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""A layer keeps no state of its own at namespace scope: among the objects its
archives define, none is writable but those its entry below names (what a
signal handler must reach). Usage: layer_symbols.py NM LAYER ARCHIVE..."""
import re
import subprocess
import sys

# layer: {(object file, symbol): why}
ALLOWED = {
    "core": {
        ("stop_signals.cpp.o", "host::(anonymous namespace)::noted_signal"): "a signal handler sets it",
        ("stop_signals.cpp.o", "host::(anonymous namespace)::noted_count"): "a signal handler counts them",
    },
    "editor": {
        # The terminal's signal flags, and what its handlers and the way out
        # after a signal need: the wake-up pipe, the terminal's modes and the
        # actions to put back, the trace and the handler a stop runs.
        **{("signals.cpp.o", f"host::(anonymous namespace)::{name}"): "signals"
           for name in ("stop_pending", "resize_pending", "suspend_pending", "stopping",
                        "continued", "wake_pipe", "stop_trace")},
        **{("terminal.cpp.o", f"host::(anonymous namespace)::{name}"): "signals"
           for name in ("tty", "previous_action", "suspended",
                        "install_fatal_handlers()::installed")},
        ("terminal.cpp.o", "host::open_terminal(con::console const&, std::__cxx11::basic_string<char, "
                           "std::char_traits<char>, std::allocator<char> >&)::exit_hook"): "signals",
        ("backend.cpp.o", "host::(anonymous namespace)::hangup_handler"): "signals",
    },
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
    nm, layer, archives = sys.argv[1], sys.argv[2], sys.argv[3:]
    allowed = ALLOWED[layer]
    found = []
    objects = 0
    for archive in archives:
        out = subprocess.run([nm, "-C", "-f", "sysv", archive], check=True, capture_output=True, text=True).stdout
        member = ""
        for line in out.splitlines():
            # GNU nm names the member as "archive[member]", llvm-nm alone.
            header = re.match(r"Symbols from (?:.*\[(.+)\]|(.+)):$", line)
            if header:
                member = header.group(1) or header.group(2)
                continue
            fields = [f.strip() for f in line.split("|")]
            if len(fields) < 7 or fields[2] in ("U", "w", "v") or fields[3] != "OBJECT":
                continue
            objects += 1
            # A sanitizer's copy of a global carries a suffix such as " (.0)".
            name, section = re.sub(r" \(\.\d+\)$", "", fields[0]), fields[6]
            if writable(section) and of_its_own(name) and (member, name) not in allowed:
                found.append(f"{name} in {member} ({section})")
    if objects == 0:
        print(f"no objects in the symbol tables: are these the {layer}'s archives?")
        return 1
    for f in sorted(set(found)):
        print("writable:", f)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
