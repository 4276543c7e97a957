# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""Runs the real editor inside tmux for end-to-end tests.

Each Tmux object is a tmux server of its own (its own socket), with one
80 x 25 window, extended keys always on and no user configuration, so tests
never see each other or the user's sessions.
"""

import functools
import os
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest

BINARY_DIR = os.environ.get("RZ35X_BINARY_DIR") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "build")
SOURCE_DIR = os.environ.get("RZ35X_SOURCE_DIR") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..")
EDITOR = os.path.join(BINARY_DIR, "rz35x")
RADIO_SIM = os.path.join(BINARY_DIR, "rz35x-radio-sim")
# The manual pages as the build made them, with the version in.
MAN_DIR = os.path.join(BINARY_DIR, "man")


@functools.lru_cache(maxsize=None)
def version_text(editor=EDITOR):
    """What the start screen and the title line say of the version
    ("Version " and the number), as the program's --version gives it."""
    out = subprocess.run([editor, "--version"], capture_output=True, text=True, check=True).stdout
    return out.strip().split(" ", 1)[1]

_counter = 0


class Tmux:
    """One tmux server with one pane running a shell command."""

    def __init__(self, width=80, height=25):
        global _counter
        _counter += 1
        self.socket = "rz35x-e2e-%d-%d" % (os.getpid(), _counter)
        self.width = width
        self.height = height
        self.workdir = tempfile.mkdtemp(prefix="rz35x-e2e-")
        self.started = False

    # -- plumbing -----------------------------------------------------------
    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              check=check, capture_output=True, text=True)

    def start(self, command, env=None, cwd=None):
        """Starts command (a shell command line) in a fresh 80 x 25 pane.

        The pane's shell records the terminal settings before and after the
        command and its exit status, so tests can tell the terminal was left
        as it was."""
        before = os.path.join(self.workdir, "stty.before")
        after = os.path.join(self.workdir, "stty.after")
        status = os.path.join(self.workdir, "status")
        # The status comes last: once it is there, so are the settings after.
        script = ("stty -g > %s; %s; echo $? > %s.tmp; stty -g > %s; mv %s.tmp %s; "
                  "echo RZ35X-E2E-DONE; sleep 3600"
                  % (shlex.quote(before), command, shlex.quote(status), shlex.quote(after),
                     shlex.quote(status), shlex.quote(status)))
        # Backups of reads go into the test's own directory, never the real
        # home; a test's env may name another one.
        environment = ["env", "TERM=xterm-256color", "LC_ALL=C.UTF-8", "LANG=C.UTF-8",
                       "XDG_DATA_HOME=" + self.data_home()]
        for key, value in (env or {}).items():
            environment.append("%s=%s" % (key, value))
        # The options come before the pane: a program that asks for modified
        # keys before extended-keys is set would never get Shift+Space.
        self.tmux("start-server", ";",
                  "set-option", "-g", "extended-keys", "always", ";",
                  "set-option", "-g", "escape-time", "0", ";",
                  "new-session", "-d", "-x", str(self.width), "-y", str(self.height),
                  "-s", "e2e", "-c", cwd or self.workdir,
                  " ".join(shlex.quote(a) for a in environment) + " sh -c " + shlex.quote(script))
        self.tmux("resize-window", "-t", "e2e", "-x", str(self.width), "-y", str(self.height),
                  check=False)
        self.started = True

    def data_home(self):
        """The XDG_DATA_HOME the program gets unless the test names one."""
        return os.path.join(self.workdir, "data")

    def stop(self):
        if self.started:
            self.tmux("kill-server", check=False)
            self.started = False
        shutil.rmtree(self.workdir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    # -- keys ---------------------------------------------------------------
    def keys(self, *names, delay=0.05):
        """tmux key names: 'Down', 'F2', 'S-Home', 'Enter', 'Escape', 'q'..."""
        for name in names:
            self.tmux("send-keys", "-t", "e2e", name)
            time.sleep(delay)

    def type(self, text, delay=0.03):
        for ch in text:
            self.tmux("send-keys", "-t", "e2e", "-l", ch)
            time.sleep(delay)

    # -- screen -------------------------------------------------------------
    def screen(self):
        """The pane as a list of lines (trailing blanks kept to the width)."""
        out = self.tmux("capture-pane", "-t", "e2e", "-p", "-N").stdout
        lines = out.split("\n")[: self.height]
        return [line.ljust(self.width) for line in lines] + [" " * self.width] * (
            self.height - len(lines))

    def line(self, y):
        """Screen line y, counted from 1 as the editor counts."""
        return self.screen()[y - 1]

    def colours(self, y):
        """Line y as a list of (character, foreground, background), colours
        as ANSI numbers 0..15 (None where the terminal's default is used)."""
        out = self.tmux("capture-pane", "-t", "e2e", "-p", "-e", "-N").stdout
        raw = out.split("\n")[y - 1] if y - 1 < len(out.split("\n")) else ""
        cells = []
        fg = bg = None
        bold = False
        i = 0
        while i < len(raw):
            ch = raw[i]
            if ch == "\x1b" and i + 1 < len(raw) and raw[i + 1] == "[":
                j = i + 2
                while j < len(raw) and not raw[j].isalpha():
                    j += 1
                if j < len(raw) and raw[j] == "m":
                    params = [p for p in raw[i + 2:j].split(";")]
                    k = 0
                    while k < len(params):
                        p = int(params[k]) if params[k].isdigit() else 0
                        if p == 0:
                            fg = bg = None
                            bold = False
                        elif p == 1:
                            bold = True
                        elif p == 22:
                            bold = False
                        elif 30 <= p <= 37:
                            fg = p - 30 + (8 if bold else 0)
                        elif 90 <= p <= 97:
                            fg = p - 90 + 8
                        elif 40 <= p <= 47:
                            bg = p - 40
                        elif 100 <= p <= 107:
                            bg = p - 100 + 8
                        elif p == 39:
                            fg = None
                        elif p == 49:
                            bg = None
                        elif p in (38, 48) and k + 2 < len(params) and params[k + 1] == "5":
                            value = int(params[k + 2])
                            if p == 38:
                                fg = value
                            else:
                                bg = value
                            k += 2
                        k += 1
                i = j + 1
                continue
            cells.append((ch, fg, bg))
            i += 1
        while len(cells) < self.width:
            cells.append((" ", fg, bg))
        return cells

    def reverse_at(self, x, y, width=1):
        """True when the cells x..x+width-1 of line y are drawn dark on light
        (the editor's 0x70), as the highlighted cell and the boxes are."""
        cells = self.colours(y)[x - 1:x - 1 + width]
        return all(bg is not None and bg in (7, 15) and fg in (0, None) for _, fg, bg in cells)

    def wait_for(self, text, timeout=10.0, line=None):
        """Waits until text appears (on line y when given); returns the screen."""
        deadline = time.time() + timeout
        screen = []
        while time.time() < deadline:
            screen = self.screen()
            hay = [screen[line - 1]] if line else screen
            if any(text in l for l in hay):
                return screen
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %r; screen was:\n%s" % (text, "\n".join(screen)))

    def wait_until(self, predicate, timeout=10.0, what="condition"):
        deadline = time.time() + timeout
        screen = []
        while time.time() < deadline:
            screen = self.screen()
            if predicate(screen):
                return screen
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s; screen was:\n%s" % (what, "\n".join(screen)))

    def settle(self, seconds=0.3):
        """Waits until the screen stops changing (at most a few seconds)."""
        last = self.screen()
        deadline = time.time() + 5
        while time.time() < deadline:
            time.sleep(seconds)
            now = self.screen()
            if now == last:
                return now
            last = now
        return last

    # -- the editor's way out -----------------------------------------------
    def exit_status(self, timeout=10.0):
        path = os.path.join(self.workdir, "status")
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(path):
                with open(path) as f:
                    return int(f.read().strip())
            time.sleep(0.05)
        raise AssertionError("the program did not end")

    def terminal_restored(self):
        with open(os.path.join(self.workdir, "stty.before")) as f:
            before = f.read()
        with open(os.path.join(self.workdir, "stty.after")) as f:
            after = f.read()
        return before == after

    def pane_pid(self):
        out = self.tmux("list-panes", "-t", "e2e", "-F", "#{pane_pid}").stdout.strip()
        return int(out)


def editor_pid(t):
    """The editor: the child of the pane's shell, found in /proc."""
    shell = t.pane_pid()
    deadline = time.time() + 5
    while time.time() < deadline:
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            name = stat[stat.index("(") + 1:stat.rindex(")")]
            ppid = int(stat[stat.rindex(")") + 2:].split()[1])
            if ppid == shell and name == "rz35x":
                return int(entry)
        time.sleep(0.05)
    raise AssertionError("no editor process under the pane")


def editor_command(*args):
    return " ".join(shlex.quote(a) for a in [EDITOR, *args])


def start_editor(tmux, *args, env=None, cwd=None, skip_start_screen=True):
    """Starts the editor and, unless told otherwise, passes the start screen."""
    tmux.start(editor_command(*args), env=env, cwd=cwd)
    tmux.wait_for(version_text())
    if skip_start_screen:
        tmux.keys("Space")
        tmux.wait_for("F1/Help Info(H)", line=25)
    return tmux


def quit_editor(tmux, unsaved=False):
    tmux.keys("F2")
    tmux.wait_for("Quit Editor(Q)")
    tmux.keys("q")
    tmux.wait_for("Ending the program,OK?" if unsaved else "Ending the frequency programming. OK?")
    tmux.keys("y")
    return tmux.exit_status()


def main():
    unittest.main(verbosity=2)
