# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The help viewer in tmux: F1 on a column, scrolling through the help
file, the index, and the screen coming back exactly."""

import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, quit_editor

HELP_FILE = os.path.join(tmuxlib.SOURCE_DIR, "data", "RZ35X.HLP")
AREA = slice(9, 71)  # columns 10 to 71 of the text area
ROWS = range(6, 22)  # rows 6 to 21


def display_lines():
    """The help file's text lines as the viewer shows them, with the index of
    each topic's first line."""
    with open(HELP_FILE, "rb") as f:
        data = f.read().decode("ascii")
    lines, topics = [], {}
    for line in data.split("\r\n")[:-1]:
        if line[:1] == "!":
            topics[line[1:]] = len(lines)
        elif line[:1] not in ("%", "/"):
            lines.append(line.expandtabs(8)[:62].ljust(62))
    return lines, topics


LINES, TOPICS = display_lines()


def text_area(screen):
    return [screen[y - 1][AREA] for y in ROWS]


class HelpViewer(unittest.TestCase):
    def assert_top(self, t, top, what):
        expected = LINES[top:top + 16]
        t.wait_until(lambda s: text_area(s) == expected, what="%s: top line %d, %r" % (what, top, LINES[top]))

    def press(self, t, key, top, what):
        """One key, then the text must show from line top."""
        t.keys(key)
        top = max(0, min(top, len(LINES) - 16))
        self.assert_top(t, top, what)
        return top

    def test_topic_scrolling_index_and_restore(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("Right")
            t.wait_until(lambda s: t.reverse_at(6, 7, 8), what="the cursor on Rx Freq.")
            before = t.settle()
            before_key_bar = t.colours(25)

            t.keys("F1")
            t.wait_for("[Help]", line=5)
            top = TOPICS["edit_rxfreq"]
            self.assertIn("RX FREQ.: RECEIVE FREQUENCY", LINES[top])
            self.assert_top(t, top, "the topic of the column")
            self.assertIn("F1/Help Index", t.line(25))

            top = self.press(t, "Up", top - 1, "Up shows the previous topic's last line")
            top = self.press(t, "Down", top + 1, "Down")
            top = self.press(t, "Down", top + 1, "Down again")
            top = self.press(t, "PgDn", top + 8, "PgDn")
            top = self.press(t, "Up", top - 1, "Up after PgDn")
            top = self.press(t, "PgUp", top - 8, "PgUp")
            # On through the following topics.
            while top < TOPICS["edit_decoder"]:
                top = self.press(t, "PgDn", top + 8, "PgDn into the next topic")
            # Back to the start of the file, where Up stops.
            while top > 0:
                top = self.press(t, "PgUp", top - 8, "PgUp towards the start")
            top = self.press(t, "Up", 0, "Up at the start of the file")
            top = self.press(t, "Down", 1, "Down from the start")
            # On to the end of the file, where Down stops.
            while top < len(LINES) - 16:
                top = self.press(t, "PgDn", top + 8, "PgDn towards the end")
            top = self.press(t, "Down", top, "Down at the end of the file")
            top = self.press(t, "Up", top - 1, "Up from the end")

            t.keys("F1")
            t.wait_for("[Help Index]", line=5)
            t.wait_for("F1/Cancel", line=25)
            self.assertIn("The channel table and its keys", t.line(6))
            self.assertTrue(t.reverse_at(10, 7, 62), "an entry not under the cursor")
            self.assertFalse(t.reverse_at(10, 6, 62), "the first entry is highlighted")
            for _ in range(6):  # past the separator to the CTCSS Decoder entry
                t.keys("Down", delay=0.1)
            t.wait_until(lambda s: not t.reverse_at(10, 12, 62), what="the highlight on row 12")
            self.assertIn("CTCSS Decoder", t.line(12))
            t.keys("Enter")
            t.wait_for("[Help]", line=5)
            self.assert_top(t, TOPICS["edit_decoder"], "the topic chosen in the index")
            self.assertIn("F1/Help Index", t.line(25))

            t.keys("Escape")
            t.wait_until(lambda s: s == before, what="the main screen as it was")
            self.assertEqual(t.colours(25), before_key_bar)
            self.assertTrue(t.reverse_at(6, 7, 8), "the cursor cell is highlighted again")
            self.assertEqual(quit_editor(t), 0)

    def test_build_keeps_the_help_file_next_to_the_binary(self):
        with open(os.path.join(tmuxlib.SOURCE_DIR, "data", "RZ35X.HLP"), "rb") as f:
            source = f.read()
        with open(os.path.join(tmuxlib.BINARY_DIR, "RZ35X.HLP"), "rb") as f:
            self.assertEqual(f.read(), source, "the build's copy is the help file as it stands")

    def test_installed_program_finds_its_help(self):
        prefix = tempfile.mkdtemp(prefix="rz35x-install-")
        subprocess.run(["cmake", "--install", tmuxlib.BINARY_DIR, "--prefix", prefix],
                       check=True, capture_output=True)
        binary = os.path.join(prefix, "bin", "rz35x")
        self.assertFalse(os.path.exists(os.path.join(prefix, "bin", "RZ35X.HLP")))
        with Tmux() as t:
            t.start(shlex.quote(binary))
            t.wait_for(tmuxlib.version_text())
            t.keys("Space")
            t.wait_for("F1/Help Info(H)", line=25)
            t.keys("h")
            t.wait_for("[Help]", line=5)
            self.assert_top(t, TOPICS["edit_dspch"], "the topic of the first column")
            t.keys("Escape")
            t.wait_for("F1/Help Info(H)", line=25)
            self.assertEqual(quit_editor(t), 0)
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    tmuxlib.main()
