# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers
"""Makes the manual page rz35x-yaml(5) from docs/yaml.md, so that the two
never say different things. A test checks that data/man/rz35x-yaml.5.in is
what this makes; the build puts the version in, as in the other pages.

    python3 tools/yaml_man.py            # writes data/man/rz35x-yaml.5.in
    python3 tools/yaml_man.py --check    # exit 1 when the page is stale

It reads the Markdown that file uses: headings, paragraphs, lists, tables
and fenced code blocks, with `code` inline.
"""

import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCE = os.path.join(ROOT, "docs", "yaml.md")
PAGE = os.path.join(ROOT, "data", "man", "rz35x-yaml.5.in")
DATE = "2026-12-22"
VERSION = "rz35x @PROJECT_VERSION@"


def escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return text.replace("\"", "\\(dq")


def inline(text):
    """Markdown inline text as roff: `code` in bold, the rest escaped."""
    out = []
    for i, part in enumerate(re.split(r"`([^`]*)`", text)):
        if i % 2:
            out.append("\\fB" + escape(part) + "\\fR")
        else:
            out.append(escape(part))
    return "".join(out)


def text_lines(text):
    """Roff source lines for running text: none may start with . or '."""
    lines = []
    for line in inline(text).split("\n"):
        line = line.strip()
        if line.startswith((".", "'")):
            line = "\\&" + line
        lines.append(line)
    return lines


def cells(row):
    return [c.strip() for c in row.strip().strip("|").split("|")]


def table(rows):
    """A table as tagged paragraphs: the first column is the tag, the
    others follow under their headings."""
    head = cells(rows[0])
    out = []
    for row in rows[2:]:
        values = cells(row)
        out.append(".TP")
        out.extend(text_lines(values[0]))
        if len(values) == 2:
            out.extend(text_lines(values[1]))
        else:
            out.extend(text_lines("; ".join(h + ": " + v for h, v in zip(head[1:], values[1:]))))
    return out


def convert(markdown):
    lines = markdown.split("\n")
    title = lines[0].lstrip("# ").strip()
    out = [
        ".\\\" Made by tools/yaml_man.py from docs/yaml.md: change that file, then run it.",
        ".TH RZ35X-YAML 5 %s \"%s\" \"File Formats\"" % (DATE, VERSION),
        ".nh",
        ".SH NAME",
        "rz35x\\-yaml \\- " + escape(title[0].lower() + title[1:]),
        ".SH DESCRIPTION",
    ]
    i = 1
    paragraph = []
    needs_break = False

    def flush():
        nonlocal needs_break
        if paragraph:
            if needs_break:
                out.append(".PP")
            out.extend(text_lines("\n".join(paragraph)))
            paragraph.clear()
            needs_break = True

    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            flush()
            block = []
            i += 1
            while not lines[i].startswith("```"):
                block.append(lines[i])
                i += 1
            out.extend([".PP", ".RS", ".nf"])
            out.extend(("\\&" + escape(b)) if b else "" for b in block)
            out.extend([".fi", ".RE"])
            needs_break = True
        elif line.startswith("## "):
            flush()
            out.append(".SH " + escape(line[3:].strip().upper()))
            needs_break = False
        elif line.startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(lines[i])
                i += 1
            out.extend(table(rows))
            needs_break = True
            continue
        elif line.startswith("- "):
            flush()
            item = [line[2:]]
            i += 1
            while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                item.append(lines[i].strip())
                i += 1
            out.append(".IP \\(bu 2")
            out.extend(text_lines("\n".join(item)))
            needs_break = True
            continue
        elif not line.strip():
            flush()
        else:
            paragraph.append(line)
        i += 1
    flush()
    out.extend([".SH SEE ALSO", ".BR rz35x (1),", ".BR rz35xc (1),", ".BR rz35x\\-radio\\-sim (1)"])
    return "\n".join(out) + "\n"


def main():
    with open(SOURCE, encoding="utf-8") as f:
        page = convert(f.read())
    if sys.argv[1:] == ["--check"]:
        with open(PAGE, encoding="utf-8") as f:
            if f.read() != page:
                sys.exit("%s is not what %s makes: run python3 tools/yaml_man.py" % (PAGE, SOURCE))
        return
    with open(PAGE, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
