# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The manual pages: man renders each without a warning, and every option,
command and environment variable that a program's --help names has its
place in the page, so that the two cannot drift apart."""

import os
import re
import subprocess
import unittest

import tmuxlib

MAN_DIR = tmuxlib.MAN_DIR

OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z0-9][\w-]*|/[A-Za-z0-9]+)")
VARIABLE = re.compile(r"\b(RZ35X_[A-Z0-9_]+|XDG_[A-Z_]+)\b")


def run(*args, env=None):
    return subprocess.run(list(args), capture_output=True, text=True, env=env, timeout=30)


def help_options(text):
    """The options of a --help text: the names at the start of its indented
    option lines (before the description), in either the rz35x layout
    ("  /C1, /C2   use ...") or CLI11's ("  -p,--port PORT   ...")."""
    options = set()
    for line in text.splitlines():
        stripped = line.strip()
        if not line.startswith(" ") or not stripped[:1] in ("-", "/"):
            continue
        names = re.split(r"\s{2,}", stripped)[0]
        options.update(OPTION.findall(names))
    return options


def help_subcommands(text):
    """The subcommands CLI11 lists under "Subcommands:" / "SUBCOMMANDS:"."""
    names, inside = [], False
    for line in text.splitlines():
        if line.strip().lower() == "subcommands:":
            inside = True
        elif inside and line.startswith("  ") and line.strip():
            names.append(line.split()[0])
        elif inside and line.strip():
            inside = False
    return names


# What each escape the pages use stands for; a font change, nothing.
ESCAPES = {"-": "-", "e": "\\", "&": "", "c": "", "(aq": "'", "(dq": '"', "(rs": "\\", "(bu": "",
           "fB": "", "fI": "", "fR": "", "fP": ""}
# Font macros that switch between two fonts: their words run together.
ALTERNATING = {"BI", "IB", "BR", "RB", "IR", "RI"}


def plain(roff):
    """A roff line as the words a reader sees: a request's words without
    their quotes, the escapes as what they stand for."""
    m = re.match(r"\.([A-Z]+)\s*(.*)", roff)
    if m:
        words = [w[1:-1] if w.startswith('"') else w for w in re.findall(r'"[^"]*"|\S+', m.group(2))]
        roff = ("" if m.group(1) in ALTERNATING else " ").join(words)
    return re.sub(r"\\(\(\w\w|f.|.)", lambda e: ESCAPES.get(e.group(1), e.group(0)), roff)


def manual_text(name):
    """A page the build made, as plain text."""
    with open(os.path.join(MAN_DIR, name), encoding="utf-8") as f:
        return "\n".join(plain(line) for line in f.read().split("\n"))


def page_sections(path):
    """{section: {subsection: [tag lines]}} for every .TP tag of the page,
    subsection "" before the first .SS; and the whole text by section."""
    with open(path) as f:
        lines = f.read().splitlines()
    tags, text = {}, {}
    section, subsection = "", ""
    for i, line in enumerate(lines):
        if line.startswith(".SH "):
            section, subsection = plain(line).strip(), ""
        elif line.startswith(".SS "):
            subsection = plain(line).strip()
            tags.setdefault(section, {}).setdefault(subsection, [])
        if line.strip() == ".TP" and i + 1 < len(lines):
            tags.setdefault(section, {}).setdefault(subsection, []).append(plain(lines[i + 1]))
        text[section] = text.get(section, "") + plain(line) + "\n"
    return tags, text


def tag_options(tag_lines):
    return {o for tag in tag_lines for o in OPTION.findall(tag)}


class ManualPages(unittest.TestCase):
    def pages(self):
        return sorted(os.path.join(MAN_DIR, name) for name in os.listdir(MAN_DIR) if name.endswith(".1"))

    def test_each_page_renders_without_warnings(self):
        pages = self.pages()
        self.assertIn(os.path.join(MAN_DIR, "rz35x.1"), pages)
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        for page in pages:
            with self.subTest(page=os.path.basename(page)):
                result = run("man", "--warnings", "-l", page, env=env)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "", "man's warnings")
                self.assertIn("NAME", result.stdout)
                width = max(len(line) for line in result.stdout.splitlines())
                self.assertLessEqual(width, 80, "no line wider than the terminal")

    def check_program(self, program, page, version_of="itself"):
        binary = os.path.join(tmuxlib.BINARY_DIR, program)
        tags, text = page_sections(os.path.join(MAN_DIR, page))

        version_program = program if version_of == "itself" else version_of
        version = run(os.path.join(tmuxlib.BINARY_DIR, version_program), "--version").stdout.split()[-1]
        with open(os.path.join(MAN_DIR, page)) as f:
            th = next(line for line in f if line.startswith(".TH "))
        self.assertIn('"%s %s"' % (version_program, version), th, "the page's version is the program's")

        top = run(binary, "--help")
        self.assertEqual(top.returncode, 0, top.stderr)
        documented = tag_options(tags.get("OPTIONS", {}).get("", []))
        for option in sorted(help_options(top.stdout)):
            self.assertIn(option, documented, "%s --help lists %s; the page's OPTIONS do not" % (program, option))
        for variable in sorted(set(VARIABLE.findall(top.stdout))):
            self.assertIn(variable, text.get("ENVIRONMENT", ""),
                          "%s --help names %s; the page's ENVIRONMENT does not" % (program, variable))

        commands = help_subcommands(top.stdout)
        for command in commands:
            with self.subTest(command=command):
                self.assertIn(command, tags.get("COMMANDS", {}), "no subsection for %s %s" % (program, command))
                sub = run(binary, command, "--help")
                self.assertEqual(sub.returncode, 0, sub.stderr)
                documented = tag_options(tags["COMMANDS"][command]) | tag_options(tags["OPTIONS"][""])
                for option in sorted(help_options(sub.stdout)):
                    self.assertIn(option, documented,
                                  "%s %s --help lists %s; the page does not" % (program, command, option))
                for variable in sorted(set(VARIABLE.findall(sub.stdout))):
                    self.assertIn(variable, text.get("ENVIRONMENT", ""),
                                  "%s %s --help names %s; the page's ENVIRONMENT does not" % (program, command, variable))
        return commands

    def test_rz35x_page_has_every_option_of_its_help(self):
        self.assertEqual(self.check_program("rz35x", "rz35x.1"), [])

    def test_radio_sim_page_has_every_option_of_its_help(self):
        self.assertEqual(self.check_program("rz35x-radio-sim", "rz35x-radio-sim.1", version_of="rz35x"), [])

    def test_rz35xc_page_has_every_option_and_command_of_its_help(self):
        if not os.path.exists(os.path.join(tmuxlib.BINARY_DIR, "rz35xc")):
            self.skipTest("rz35xc is not built in this tree yet")
        commands = self.check_program("rz35xc", "rz35xc.1")
        self.assertIn("write", commands, "the commands were found in --help")

    def test_the_reading_of_help_texts(self):
        rz35x_style = ("Usage: rz35x [/350 | /351] [FILE]\n"
                       "  /350, /351       edit the RZ-350 --or the RZ-351\n"
                       "  --com1=PATH      serial device (else $RZ35X_COM1)\n")
        self.assertEqual(help_options(rz35x_style), {"/350", "/351", "--com1"})
        cli11_style = ("Usage: rz35xc [OPTIONS] SUBCOMMAND\n\nOptions:\n"
                       "  -h,--help                   Print this help message and exit\n"
                       "  -p,--port PORT ...          the port (-s is the speed)\n\n"
                       "Subcommands:\n  ports                       Lists the ports\n"
                       "  read                        Reads\n\nPORT is a device path\n")
        self.assertEqual(help_options(cli11_style), {"-h", "--help", "-p", "--port"})
        self.assertEqual(help_subcommands(cli11_style), ["ports", "read"])


if __name__ == "__main__":
    tmuxlib.main()
