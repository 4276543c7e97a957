# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The settings editors and the hex dump in tmux: option data, auto dialer,
factory data (with the channel clamp after it) and the paged dump."""

import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, quit_editor

MAIN_BAR = "F1/Help Info(H)"
EDITOR_BAR = " F1/Help Info        F2/                 F3/                 F4/Return Editor   "


def row(x, label, value, label_width=20):
    """A form row as the editors print it: a blank, the label, a 9-character value."""
    return x, " " + label.ljust(label_width)[:label_width] + value.ljust(9)[:9]


def cut(screen, x, y, width):
    return screen[y - 1][x - 1:x - 1 + width]


class OptionEditor(unittest.TestCase):
    def open_options(self, t):
        t.keys("F3")
        t.wait_for("Radio Option(R)")
        t.keys("r")
        return t.wait_for(" Edit option data ")

    def test_window_and_stepping_rz351(self):
        with Tmux() as t:
            start_editor(t)
            screen = self.open_options(t)
            self.assertEqual(cut(screen, 8, 7, 21), "┌── Edit option data ")
            self.assertEqual(cut(screen, 73, 7, 1), "┐")
            self.assertEqual(cut(screen, 8, 21, 66), "└" + "─" * 64 + "┘")
            for x, y, label, value in [
                    (10, 8, "Lower PTT key:", "Low PTT"), (42, 8, "Scanning operation:", "Enable"),
                    (10, 15, "Time out timer:", "Off"), (42, 15, "Tuning step:", "5KHz"),
                    (10, 16, "TOT Penalty:", "5sec"), (42, 20, "Forced Conv.mode:", "Normal")]:
                self.assertEqual(cut(screen, x, y, 30), row(x, label, value)[1], label)
            self.assertEqual(screen[24], EDITOR_BAR)
            self.assertFalse(t.reverse_at(10, 8, 30), "the current row is light on dark")
            self.assertTrue(t.reverse_at(42, 8, 30), "the other rows are in the box colour")

            t.keys("Space")
            t.wait_until(lambda s: cut(s, 31, 8, 9) == "Burst    ", what="Space toggles")
            t.keys("S-Space")
            t.wait_until(lambda s: cut(s, 31, 8, 9) == "Low PTT  ", what="Shift+Space toggles")
            # Down the left column to "Time out timer:".
            for _ in range(6):
                t.keys("Down")
            t.keys("S-Space")
            t.wait_until(lambda s: cut(s, 31, 15, 9) == "7m30sec  ",
                         what="Shift+Space steps back from Off")
            t.keys("Space")
            t.wait_until(lambda s: cut(s, 31, 15, 9) == "Off      ", what="Space wraps to Off")
            t.keys("Right")
            t.keys("S-Space")
            t.wait_until(lambda s: cut(s, 63, 15, 9) == "30KHz    ", what="tuning step back")
            t.keys("Escape")
            t.wait_for(MAIN_BAR, line=25)
            t.wait_for("Step:30KHz", line=3)
            self.assertEqual(quit_editor(t, unsaved=True), 0)

    def test_rz350_opens_directly_and_hides_five_rows(self):
        with Tmux() as t:
            start_editor(t, "/350")
            t.keys("F3")
            screen = t.wait_for(" Edit option data ")
            self.assertEqual(cut(screen, 10, 8, 30), row(10, "Lower PTT key:", "--------")[1])
            self.assertEqual(cut(screen, 42, 20, 30), row(42, "Forced Conv.mode:", "--------")[1])
            self.assertFalse(t.reverse_at(10, 9, 30), "the cursor starts on Tone burst:")
            t.keys("Up", "Space")
            t.wait_until(lambda s: cut(s, 63, 19, 9) == "Default  ",
                         what="Up from Tone burst: reaches TX RX Freq. range:")
            t.keys("F4")
            t.wait_for(MAIN_BAR, line=25)
            self.assertEqual(quit_editor(t, unsaved=True), 0)


class DialerEditor(unittest.TestCase):
    def test_typing_pasting_and_overwriting(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("F3")
            t.wait_for("Auto Dialer(A)")
            t.keys("a")
            screen = t.wait_for(" Edit auto dialer ")
            self.assertEqual(cut(screen, 41, 10, 21), "┌── Edit auto dialer ")
            self.assertEqual(cut(screen, 43, 11, 22), " M1:" + " " * 18)
            self.assertEqual(cut(screen, 43, 19, 22), " M9:" + " " * 18)
            self.assertEqual(screen[24], EDITOR_BAR)
            t.type("1a#")
            t.wait_for("F4/Cancel", line=25)
            t.keys("Enter")
            t.wait_until(lambda s: cut(s, 43, 11, 22) == " M1: 1A#              ",
                         what="the typed memory")
            # Paste into M2's entry: pasted digits arrive as typed ones.
            t.keys("Down", "Enter")
            t.wait_for("F4/Cancel", line=25)
            t.tmux("set-buffer", "555-0199")
            t.tmux("paste-buffer", "-p", "-t", "e2e")
            t.wait_until(lambda s: cut(s, 48, 12, 8) == "555-0199", what="pasted digits")
            t.keys("Home")  # not a key of the entry
            t.keys("Insert", "Left", "Left", "7")
            t.keys("Enter")
            t.wait_until(lambda s: cut(s, 43, 12, 22) == " M2: 555-0179         ",
                         what="overwritten memory")
            t.keys("Up", "Up")
            t.settle()
            self.assertFalse(t.reverse_at(43, 19, 22), "Up on M1 goes to M9")
            t.keys("Escape")
            t.wait_for(MAIN_BAR, line=25)
            self.assertEqual(quit_editor(t, unsaved=True), 0)


class FactoryEditor(unittest.TestCase):
    def test_range_edit_clamps_the_channels(self):
        with Tmux() as t:
            start_editor(t, "/KESTRAL")
            t.keys("F8")
            screen = t.wait_for(" Edit factory data ")
            self.assertEqual(cut(screen, 40, 4, 1), "┬")
            self.assertEqual(cut(screen, 40, 23, 1), "┴")
            self.assertEqual(cut(screen, 42, 5, 30), row(42, "Model No.:", "00000")[1])
            self.assertEqual(cut(screen, 42, 17, 30), row(42, "Freq. range3 mine:", "130.0000")[1])
            self.assertEqual(cut(screen, 10, 22, 29), row(10, "VCO shift:", "0140MHz", 19)[1])
            self.assertIn("F2/Write All Data", screen[24])
            # Range 3 becomes 140.0000 .. 150.0000: channel 00 (130 MHz) is outside it.
            for _ in range(9):
                t.keys("Down")
            t.type("140")
            t.wait_for("F4/Cancel", line=25)
            t.keys("Enter")
            t.wait_until(lambda s: cut(s, 63, 17, 9) == "140.0000 ", what="range3 minimum")
            t.keys("Down")
            t.type("150")
            t.keys("Enter")
            t.wait_until(lambda s: cut(s, 63, 18, 9) == "150.0000 ", what="range3 maximum")
            # Shift+Left to the alignment pane, a value, and back.
            t.keys("S-Left")
            t.type("255")
            t.keys("Enter")
            t.wait_until(lambda s: cut(s, 30, 5, 9) == "255      ", what="Ref Freq:")
            t.keys("Right", "Escape")
            t.wait_for(MAIN_BAR, line=25)
            screen = t.wait_for("Range:140.0000-150.0000", line=3)
            self.assertEqual(cut(screen, 6, 7, 8), "140.0000", "Rx Freq. clamped into the range")
            self.assertEqual(cut(screen, 53, 7, 8), "140.0000", "Tx Freq. clamped into the range")
            self.assertEqual(quit_editor(t, unsaved=True), 0)

    def test_not_in_normal_mode(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("F8", "F9")
            t.settle()
            screen = t.screen()
            self.assertFalse(any("Edit factory data" in l or "DATA HEX DUMP" in l for l in screen))
            self.assertEqual(quit_editor(t), 0)


class HexDump(unittest.TestCase):
    def test_pages_through_the_image(self):
        with Tmux() as t:
            start_editor(t, "/KESTRAL")
            t.keys("F9")
            screen = t.wait_for(" DATA HEX DUMP ")
            self.assertEqual(cut(screen, 12, 6, 58),
                             "Addr +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F |Sum")
            self.assertEqual(cut(screen, 12, 7, 58),
                             "000: 00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00 | 00")
            self.assertEqual(cut(screen, 48, 23, 18), " [↑↓] [PgUp/PgDn] ")
            self.assertEqual(cut(screen, 12, 22, 4), "0F0:")
            t.keys("Down")
            t.wait_until(lambda s: cut(s, 12, 7, 4) == "010:" and cut(s, 12, 22, 4) == "100:",
                         what="one line down")
            t.keys("Up", "Up")
            t.wait_until(lambda s: cut(s, 12, 7, 4) == "000:", what="back at the top")
            for _ in range(12):
                t.keys("PageDown", delay=0.02)
            t.wait_until(lambda s: cut(s, 12, 7, 4) == "5A0:" and cut(s, 12, 22, 4) == "690:",
                         what="the last page")
            t.keys("Down")
            t.settle()
            self.assertEqual(t.line(7)[11:15], "5A0:", "Down at the end does nothing")
            t.keys("PageUp")
            t.wait_until(lambda s: cut(s, 12, 7, 4) == "520:", what="PgUp by eight lines")
            t.keys("Escape")
            t.wait_for(MAIN_BAR, line=25)
            self.assertFalse(any("DATA HEX DUMP" in l for l in t.screen()))
            self.assertEqual(quit_editor(t), 0)


if __name__ == "__main__":
    tmuxlib.main()
