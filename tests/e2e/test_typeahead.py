# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""Keys sent in one burst (one tmux send-keys with several keys): every one
is handled in order, while a question still drops what was typed ahead."""

import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, quit_editor


def burst(t, *names):
    t.tmux("send-keys", "-t", "e2e", *names)


def table(screen):
    return screen[6:23]


class Typeahead(unittest.TestCase):
    def test_a_burst_moves_every_step(self):
        with Tmux() as t:
            start_editor(t)
            burst(t, "Right", "Right", "Right", "Right", "Space", "Down", "Down", "Down")
            t.wait_until(lambda s: t.reverse_at(30, 10, 3), what="the cursor on row 03's BCLO")
            screen = t.settle()
            self.assertEqual(screen[6][29:32], "on ", "row 00's BCLO switched on")
            self.assertTrue(t.reverse_at(30, 10, 3))
            self.assertFalse(t.reverse_at(30, 7, 3))
            self.assertEqual(quit_editor(t, unsaved=True), 0)

    def test_a_burst_of_ctrl_z_undoes_every_step(self):
        with Tmux() as t:
            start_editor(t)
            start = table(t.settle())
            # Eight edits, each its own step: row 00 blanked, rows 01 to 07
            # taken into use.
            burst(t, "Space", *["Down", "Space"] * 7)
            t.wait_until(lambda s: s[13][1:3] == "07" and s[13][5:13] != "---.----",
                         what="row 07 in use")
            edited = table(t.settle())
            self.assertNotEqual(edited, start)
            self.assertTrue(all(line[5:13] != "---.----" for line in edited[1:8]), edited)
            burst(t, *["C-z"] * 100)
            t.wait_until(lambda s: table(s) == start, what="every edit undone")
            self.assertEqual(table(t.settle()), start)
            self.assertEqual(quit_editor(t), 0)

    def test_a_question_drops_what_was_typed_ahead(self):
        with Tmux() as t:
            start_editor(t)
            # The menu takes the q; the question it opens drops the y.
            burst(t, "F2", "q", "y")
            t.wait_for("Ending the frequency programming. OK?")
            t.settle()
            self.assertTrue(any("Ending the frequency programming. OK?" in l for l in t.screen()),
                            "the question still waits")
            t.keys("n")
            t.wait_for("F1/Help Info(H)", line=25)
            self.assertEqual(quit_editor(t), 0)


if __name__ == "__main__":
    tmuxlib.main()
