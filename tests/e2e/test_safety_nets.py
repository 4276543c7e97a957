# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""Safety nets in tmux: the backup of every read from the (simulated)
radio, and undo and redo from the real keyboard."""

import os
import re
import shutil
import tempfile
import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, quit_editor
from radiolib import Radio, channel, read_from_radio, read_memory, write_memory

BACKUP_NAME = re.compile(r"^\d{8}-\d{6}-RZ351(-\d+)?\.351$")


def cell(screen, x, y, width):
    return screen[y - 1][x - 1:x - 1 + width]


class SafetyNets(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="rz35x-e2e-nets-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def radio_memory(self):
        """A fresh radio's memory with channel 07 in use on 146.5200 MHz."""
        fresh = os.path.join(self.dir, "fresh.351")
        Radio(fresh).stop()
        image = read_memory(fresh)
        block = channel(7)
        image[block + 2] |= 0x80
        image[block + 3:block + 7] = bytes([0x01, 0x46, 0x52, 0x00])
        path = os.path.join(self.dir, "radio.351")
        write_memory(path, image)
        return path, image

    def test_every_read_is_backed_up_even_when_not_loaded(self):
        memory, image = self.radio_memory()
        radio = Radio(memory)
        try:
            with Tmux() as t:
                backups = os.path.join(t.data_home(), "rz35x", "backups")
                start_editor(t, "--com1=" + radio.path)
                t.keys("Right", "Right", "Right", "Right", "Space")  # BCLO of channel 00: unsaved
                t.wait_until(lambda s: cell(s, 30, 7, 3) == "on ", what="BCLO on")
                read_from_radio(t)
                t.wait_for("Executing load OK?")
                t.keys("n")
                screen = t.wait_for("F1/Help Info(H)", line=25)
                self.assertEqual(cell(screen, 30, 7, 3), "on ", "the editor's data stays")
                self.assertEqual(cell(screen, 6, 14, 8), "---.----")
                names = sorted(n for n in os.listdir(backups) if not n.startswith("."))
                self.assertEqual(len(names), 1, names)
                self.assertRegex(names[0], BACKUP_NAME)
                self.assertEqual(read_memory(os.path.join(backups, names[0])), image,
                                 "the radio's data, kept although the load was declined")

                read_from_radio(t)
                t.wait_for("Executing load OK?")
                t.keys("y")
                t.wait_for("Data input complete.")
                t.keys("Enter")
                screen = t.wait_until(lambda s: cell(s, 6, 14, 8) == "146.5200", what="the radio's channel 07")
                self.assertEqual(cell(screen, 30, 7, 3), "off")
                second = sorted(set(n for n in os.listdir(backups) if not n.startswith(".")) - set(names))
                self.assertEqual(len(second), 1, os.listdir(backups))
                self.assertRegex(second[0], BACKUP_NAME)
                self.assertEqual(read_memory(os.path.join(backups, second[0])), image)

                # The read started a new history: the BCLO change is out of reach.
                t.keys("C-z")
                t.settle()
                self.assertEqual(cell(t.screen(), 30, 7, 3), "off")
                self.assertEqual(quit_editor(t, unsaved=False), 0)
        finally:
            radio.stop()

    def test_undo_and_redo_keys(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("Right", "Right", "Right", "Right", "Space")
            t.wait_until(lambda s: cell(s, 30, 7, 3) == "on ", what="BCLO on")
            t.keys("Down", "Down", "C-z")
            t.wait_until(lambda s: cell(s, 30, 7, 3) == "off", what="undone")
            self.assertTrue(t.reverse_at(30, 7, 3), "the cursor is back on channel 00")
            t.keys("C-y")
            t.wait_until(lambda s: cell(s, 30, 7, 3) == "on ", what="redone by Ctrl-Y")
            t.keys("C-z")
            t.wait_until(lambda s: cell(s, 30, 7, 3) == "off", what="undone again")
            t.keys("C-S-z")
            t.wait_until(lambda s: cell(s, 30, 7, 3) == "on ", what="redone by Ctrl-Shift-Z")
            t.keys("C-z")
            t.wait_until(lambda s: cell(s, 30, 7, 3) == "off", what="undone once more")
            self.assertEqual(quit_editor(t, unsaved=False), 0, "back where it started: nothing unsaved")


if __name__ == "__main__":
    tmuxlib.main()
