# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The completions of rz35xc for bash, zsh and fish, run against the built
program: commands and options as its --help gives them, data files by
extension, and the ports that "rz35xc ports" finds after -p. bash's and
fish's are asked directly; zsh's completion system needs its line editor,
so it runs in tmux."""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

import tmuxlib

COMPLETIONS = os.path.join(tmuxlib.SOURCE_DIR, "data", "completion")
COMPLETION = os.path.join(COMPLETIONS, "rz35xc")
FISH_COMPLETION = os.path.join(COMPLETIONS, "rz35xc.fish")
RZ35XC = os.path.join(tmuxlib.BINARY_DIR, "rz35xc")


def bash_complete(script, program, words, cwd, env=None):
    """What Tab offers for the last of words, as bash splits them (an "="
    is a word of its own)."""
    text = ". %s\nCOMP_WORDS=(%s)\nCOMP_CWORD=%d\n_rz35xc\nprintf '%%s\\n' \"${COMPREPLY[@]}\"\n" % (
        shlex.quote(script), " ".join(shlex.quote(w) for w in (program,) + tuple(words)), len(words))
    result = subprocess.run(["bash", "--norc", "--noprofile", "-c", text], cwd=cwd, env=env,
                            capture_output=True, text=True, timeout=30)
    return result.returncode, result.stderr, sorted(line for line in result.stdout.splitlines() if line)


def fish_complete(line, cwd, env=None, script=None):
    """The words fish offers for line: with script sourced, else from the
    completion fish finds by itself (the installed one)."""
    if script:
        command = ["fish", "--no-config", "-c", "source %s; complete -C %s" % (shlex.quote(script), shlex.quote(line))]
    else:
        # Without --no-config, which would leave fish's completion path
        # empty; the user's own configuration is kept out by XDG_CONFIG_HOME.
        command = ["fish", "-c", "complete -C " + shlex.quote(line)]
        env = dict(env or os.environ, XDG_CONFIG_HOME=cwd)
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=30)
    return result.returncode, result.stderr, sorted(l.split("\t")[0] for l in result.stdout.splitlines() if l)


class ZshSession:
    """An interactive zsh in tmux with the completion system on: fpath and
    PATH have the given directories first (none: the system's own)."""

    PROMPT = "zsh> "

    def __init__(self, cwd, fpath=None, path=None, env=None):
        self.tmux = tmuxlib.Tmux(width=200, height=40)
        rc = os.path.join(self.tmux.workdir, ".zshrc")
        with open(rc, "w") as f:
            if fpath:
                f.write("fpath=(%s $fpath)\n" % shlex.quote(fpath))
            if path:
                f.write("path=(%s $path)\n" % shlex.quote(path))
            f.write("autoload -U compinit && compinit -u -D\nPS1=%s\n" % shlex.quote(self.PROMPT))
        self.tmux.start("zsh -i", env=dict(env or {}, ZDOTDIR=self.tmux.workdir), cwd=cwd)
        self.tmux.wait_for(self.PROMPT)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.tmux.stop()

    def complete(self, text, list_after_prefix=False):
        """Types text and Tab; returns the screen once it is still, then
        clears the line and the screen for the next one. With
        list_after_prefix, a Tab that only put a common prefix on the line
        is followed by a second, which lists the choices."""
        self.tmux.type(text, delay=0.01)
        self.tmux.keys("Tab")
        screen = self.tmux.settle()
        line = screen[0].rstrip()
        if (list_after_prefix and line != (self.PROMPT + text).rstrip() and not line.endswith(" ")
                and not "".join(screen[1:]).strip()):
            self.tmux.keys("Tab")
            screen = self.tmux.settle()
        self.tmux.keys("C-u", "C-l")
        self.tmux.wait_until(lambda s: s[0].rstrip() == self.PROMPT.rstrip() and not "".join(s[1:]).strip(),
                             what="an empty prompt")
        return screen


class Fixture(unittest.TestCase):
    """A directory of data files and others, and two USB adapters."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="rz35x-completion-")
        self.by_id = os.path.join(self.work, "by-id")
        os.mkdir(self.by_id)
        for name in ("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "usb-Prolific_PL2303-if00-port0"):
            os.symlink("/dev/null", os.path.join(self.by_id, name))
        for name in ("a.351", "B.350", "club.YAML", "plan.csv", "notes.txt"):
            open(os.path.join(self.work, name), "w").close()
        os.mkdir(os.path.join(self.work, "plans"))

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def env(self):
        return dict(os.environ, RZ35X_SERIAL_BY_ID=self.by_id)

    def ports(self):
        """What "rz35xc ports" shows: COM1, COM2, the adapters' paths, their
        device and their names (serial numbers of their own)."""
        return (["COM1", "COM2"] + sorted(os.path.join(self.by_id, n) for n in os.listdir(self.by_id)) +
                ["/dev/null", "A50285BI", "PL2303"])


def options_taking_values():
    """(command, option, ARG) for every option of rz35xc and of each of its
    commands that takes a value, ARG as the help names it; command "" for
    the global ones."""
    def read(*command):
        return subprocess.run([RZ35XC, *command, "--help"], capture_output=True, text=True, check=True).stdout

    def options(text):
        for line in text.splitlines():
            m = re.match(r"^\s+(-\S+) (\S+)\s{2,}", line)
            if m and not m.group(2).endswith(":"):
                yield max(m.group(1).split(","), key=len), m.group(2)

    top = read()
    commands = re.findall(r"^  (\w+) ", top.split("Subcommands:")[1], re.M)
    found = [("", option, arg) for option, arg in options(top)]
    for command in commands:
        found += [(command, option, arg) for option, arg in options(read(command))]
    return found


class EveryOption:
    """For every option that takes a value, each shell offers what that
    value is, as the option's help names it: a new option whose ARG is
    none of these fails here until the completions know it."""

    def expected(self, option, arg):
        """(what is typed after the option, the words offered: all of them
        (exact) or at least those (not exact))."""
        data = ["B.350", "a.351", "by-id", "club.YAML", "plan.csv", "plans"]
        if arg == "PORT":
            return "", self.ports(), False
        if arg == "FMT":
            return "", ["ch-data", "csv", "yaml"], True
        if arg == "PATH":
            return "/dev/nul", ["/dev/null"], True
        if arg in ("FILE", "OUT"):
            return "", data if option == "--base" else sorted(data + ["notes.txt"]), True
        if "|" in arg:
            return "", sorted(arg.split("|")), True
        if arg in ("SERIAL", "DATE"):
            return "", [], True  # a radio's serial number, a date: typed, not offered
        if arg in ("LABEL", "[DEST]"):  # a text of the user's own
            return "", [], True
        self.fail("%s %s: no expectation for what it takes; teach the completions and this test" % (option, arg))

    def test_every_option_offers_what_it_takes(self):
        cases = options_taking_values()
        self.assertIn(("clone", "--from", "PORT"), cases)
        self.assertIn(("convert", "--to", "FMT"), cases)
        for command, option, arg in cases:
            typed, words, exact = self.expected(option, arg)
            with self.subTest(command=command, option=option):
                self.check_offered([command] if command else [], option, typed, words, exact)


@unittest.skipUnless(os.path.exists(RZ35XC), "rz35xc is not built in this tree yet")
class Completion(Fixture, EveryOption):
    def check_offered(self, before, option, typed, words, exact):
        offered = self.complete(*before, option, typed)
        if exact:
            self.assertEqual(offered, words)
        else:
            self.assertEqual([w for w in words if w not in offered], [], offered)

    def complete(self, *words):
        status, stderr, offered = bash_complete(COMPLETION, RZ35XC, words, self.work, self.env())
        self.assertEqual(status, 0, stderr)
        return offered

    def test_commands(self):
        for case, words, expected in [
            ("all of them", ("",), ["convert", "diff", "dump", "ports", "read", "show", "verify", "write"]),
            ("by prefix", ("d",), ["diff", "dump"]),
            ("after a global option", ("--model", "350", "s"), ["show"]),
        ]:
            with self.subTest(case):
                offered = self.complete(*words)
                for name in expected:
                    self.assertIn(name, offered)
                self.assertFalse([w for w in offered if w.startswith("-")], offered)

    def test_options(self):
        for case, words, present, absent in [
            ("global", ("--",), ["--help", "--version", "--model", "--com1", "--com2", "--quiet"], ["--verify"]),
            ("write's and the global ones", ("write", "--"), ["--verify", "--repeat", "--all", "--port", "--model"], []),
            ("read's", ("read", "-"), ["-o", "--output", "-p", "-s", "--wait"], ["--repeat"]),
        ]:
            with self.subTest(case):
                offered = self.complete(*words)
                for option in present:
                    self.assertIn(option, offered)
                for option in absent:
                    self.assertNotIn(option, offered)

    def test_values_of_options(self):
        ports = self.ports()
        for case, words, expected in [
            ("ports after -p", ("write", "a.351", "-p", ""), ports),
            ("ports after --port", ("read", "--port", "CO"), ["COM1", "COM2"]),
            ("speeds", ("read", "-s", ""), ["2400", "9600"]),
            ("formats after --to", ("convert", "a.351", "x", "--to", ""), ["ch-data", "csv", "yaml"]),
            ("models after --model=", ("--model", "=", ""), ["350", "351"]),
            ("a device after --com1=", ("--com1", "=", "/dev/nul"), ["/dev/null"]),
        ]:
            with self.subTest(case):
                offered = self.complete(*words)
                for value in expected:
                    self.assertIn(value, offered)
                if case != "ports after -p":
                    self.assertEqual(offered, expected)

    def test_file_names(self):
        data = ["B.350", "a.351", "by-id", "club.YAML", "plan.csv", "plans"]
        for case, words, expected in [
            ("data files and directories for show", ("show", ""), data),
            ("and for the second file of diff", ("diff", "a.351", ""), data),
            ("by prefix", ("write", "pl"), ["plan.csv", "plans"]),
            ("any file for read's output", ("read", "-o", ""), sorted(data + ["notes.txt"])),
            ("nothing for ports", ("ports", ""), []),
            ("nothing for backups", ("backups", ""), []),
            ("data files for --base", ("write", "plan.csv", "--base", ""), data),
            ("both files of convert", ("convert", "a.351", ""), data),
        ]:
            with self.subTest(case):
                self.assertEqual(self.complete(*words), sorted(expected))


@unittest.skipUnless(os.path.exists(RZ35XC), "rz35xc is not built in this tree yet")
@unittest.skipUnless(shutil.which("fish"), "fish is not installed")
class FishCompletion(Fixture, EveryOption):
    def check_offered(self, before, option, typed, words, exact):
        offered = self.complete(" ".join(before + [option, typed]))
        # fish ends a directory with "/".
        offered = [w.rstrip("/") for w in offered]
        if exact:
            self.assertEqual(offered, words)
        else:
            self.assertEqual([w for w in words if w not in offered], [], offered)
    def complete(self, line):
        status, stderr, offered = fish_complete(RZ35XC + " " + line, self.work, self.env(), FISH_COMPLETION)
        self.assertEqual((status, stderr), (0, ""))
        return offered

    def test_what_is_offered(self):
        data = ["B.350", "a.351", "by-id/", "club.YAML", "plan.csv", "plans/"]
        for line, expected in [
            ("", ["backups", "check", "clone", "convert", "diff", "dump", "ports", "read", "report", "show",
                  "verify", "write"]),
            ("d", ["diff", "dump"]),
            ("--model 350 s", ["show"]),
            ("write --ver", ["--verify", "--version"]),
            ("read -s ", ["2400", "9600"]),
            ("--model=3", ["--model=350", "--model=351"]),
            ("--com1=/dev/nul", ["--com1=/dev/null"]),
            ("convert a.351 x --to ", ["ch-data", "csv", "yaml"]),
            ("show ", data),
            ("diff a.351 pl", ["plan.csv", "plans/"]),
            ("write plan.csv --base ", data),
            ("ports ", []),
        ]:
            with self.subTest(line):
                self.assertEqual(self.complete(line), sorted(expected))

    def test_ports_and_options(self):
        offered = self.complete("write a.351 -p ")
        for port in self.ports():
            self.assertIn(port, offered)
        offered = self.complete("read -")
        for option in ("-o", "--output", "-p", "-s", "--wait", "--model", "--quiet"):
            self.assertIn(option, offered)
        self.assertNotIn("--repeat", offered)


@unittest.skipUnless(os.path.exists(RZ35XC), "rz35xc is not built in this tree yet")
@unittest.skipUnless(shutil.which("zsh"), "zsh is not installed")
class ZshCompletion(Fixture, EveryOption):
    def setUp(self):
        super().setUp()
        self.zsh = None

    def tearDown(self):
        if self.zsh:
            self.zsh.__exit__()
        super().tearDown()

    def check_offered(self, before, option, typed, words, exact):
        # One shell for all the options: a zsh with its completion system
        # takes a while to start.
        if not self.zsh:
            self.zsh = ZshSession(self.work, fpath=COMPLETIONS, path=tmuxlib.BINARY_DIR,
                                  env={"RZ35X_SERIAL_BY_ID": self.by_id})
        line = " ".join(["rz35xc"] + before + [option, typed])
        screen = self.zsh.complete(line, list_after_prefix=True)
        # One choice is put on the line; several are listed below it.
        shown = screen[0][len(ZshSession.PROMPT):].split()[len(before) + 2:] + "\n".join(screen[1:]).split()
        shown = [w.rstrip("/") for w in shown]
        self.assertEqual([w for w in words if w not in shown], [], "\n".join(screen))
        if exact and option == "--base":
            self.assertNotIn("notes.txt", shown)

    def test_what_is_offered(self):
        prompt = ZshSession.PROMPT + "rz35xc "
        with ZshSession(self.work, fpath=COMPLETIONS, path=tmuxlib.BINARY_DIR, env={
                "RZ35X_SERIAL_BY_ID": self.by_id}) as zsh:
            # What Tab does to the line, and the choices it lists below it.
            for typed, line, listed, not_listed in [
                ("wr", "write ", [], []),
                ("write --verif", "write --verify ", [], []),
                ("d", "d", ["diff", "dump", "-- print the differences"], ["write"]),
                ("read -s ", "read -s ", ["2400  9600"], []),
                ("--model=35", "--model=35", ["350  351"], []),
                ("show ", "show ", ["B.350", "a.351", "club.YAML", "plan.csv", "plans/"], ["notes.txt"]),
                ("show n", "show n", [], []),
                ("write a.351 -p ", "write a.351 -p ", self.ports(), []),
                ("read --", "read --", ["--output", "--wait", "--model"], ["--repeat"]),
            ]:
                with self.subTest(typed):
                    screen = zsh.complete("rz35xc " + typed)
                    self.assertEqual(screen[0].rstrip(), (prompt + line).rstrip(), "\n".join(screen))
                    below = "\n".join(screen[1:])
                    for word in listed:
                        self.assertIn(word, below)
                    for word in not_listed:
                        self.assertNotIn(word, below)


if __name__ == "__main__":
    tmuxlib.main()
