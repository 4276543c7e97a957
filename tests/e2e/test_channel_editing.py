# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The editor in tmux: frequency entry, toggles, the tone list and the
Shift keys that rearrange the channels."""

import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, quit_editor

RANGE_TEXT = "The Freq. entered exceeds the permitted max range."


def cell(screen, x, y, width):
    """Columns x .. x + width - 1 of line y, both counted from 1."""
    return screen[y - 1][x - 1:x - 1 + width]


class ChannelEditing(unittest.TestCase):
    def enter_rx(self, t, row_line, typed, shown):
        """Types a receive frequency with the cursor in the Rx Freq. column
        of the row on screen line row_line."""
        t.type(typed)
        t.keys("Enter")
        t.wait_until(lambda s: cell(s, 6, row_line, 8) == shown, what="Rx " + shown)

    def test_rx_freq_entry_and_range(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("Down", "Right")
            t.type("146.52")
            screen = t.wait_until(lambda s: cell(s, 6, 8, 8) == "146.52  ", what="the field")
            self.assertIn("F4/Cancel", screen[24])
            t.keys("Enter")
            screen = t.wait_until(lambda s: cell(s, 6, 8, 8) == "146.5200", what="the new Rx")
            self.assertEqual(cell(screen, 53, 8, 8), "146.5200", "Tx follows Rx")
            self.assertEqual(cell(screen, 16, 8, 5), "off  ", "the row is in use")
            self.assertEqual(cell(screen, 71, 8, 3), "Hi ")
            self.assertIn("F1/Help Info(H)", screen[24])
            self.assertTrue(t.reverse_at(6, 8, 8), "the cell is highlighted again")

            t.type("174.0025")
            t.keys("Enter")
            screen = t.wait_for(RANGE_TEXT)
            self.assertIn("[ OK ]", "".join(screen))
            t.keys("Enter")
            screen = t.wait_until(lambda s: RANGE_TEXT not in "".join(s), what="the box to close")
            self.assertEqual(cell(screen, 6, 8, 8), "146.5200", "the row keeps its value")
            self.assertEqual(cell(screen, 53, 8, 8), "146.5200")

            t.type("174")
            t.keys("Enter")
            t.wait_until(lambda s: cell(s, 6, 8, 8) == "174.0000", what="174.0000")
            self.assertEqual(quit_editor(t, unsaved=True), 0)

    def test_space_toggles(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("Right", "Right", "Right", "Right")  # BCLO
            t.keys("Space")
            t.wait_until(lambda s: cell(s, 30, 7, 3) == "on ", what="BCLO on")
            t.keys("Space")
            t.wait_until(lambda s: cell(s, 30, 7, 3) == "off", what="BCLO off")
            t.keys("Right", "Right", "Right", "Right")  # Tx Freq.
            t.keys("Space")
            screen = t.wait_until(lambda s: cell(s, 53, 7, 8) == "Tx off  ", what="Tx off")
            self.assertEqual(cell(screen, 63, 7, 5), "---.-")
            self.assertEqual(cell(screen, 71, 7, 3), "---")
            t.keys("Right", "Right", "Space")  # Pwr switches transmitting on again
            screen = t.wait_until(lambda s: cell(s, 53, 7, 8) == "130.0000", what="Tx on")
            self.assertEqual(cell(screen, 71, 7, 3), "Hi ")
            t.keys("Space")
            t.wait_until(lambda s: cell(s, 71, 7, 3) == "Low", what="Low power")
            self.assertEqual(quit_editor(t, unsaved=True), 0)

    def test_tone_list(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("Right", "Right", "Enter")  # Decoder
            screen = t.wait_for(" Select CTCSS Tone ", line=7)
            self.assertEqual(cell(screen, 27, 7, 19), " Select CTCSS Tone ")
            self.assertEqual(cell(screen, 26, 8, 33), " 67.0   69.3   71.9   74.4   77.0")
            self.assertEqual(cell(screen, 26, 17, 33), "229.1  233.6  241.8  250.3  254.1")
            self.assertEqual(cell(screen, 16, 7, 5), " 67.0", "the cell previews the tone")
            self.assertFalse(t.reverse_at(26, 8, 5), "the cursor's tone is drawn normal")
            self.assertTrue(t.reverse_at(33, 8, 5))
            t.keys("Up")
            screen = t.wait_until(lambda s: cell(s, 16, 7, 5) == "229.1", what="Up to 229.1")
            self.assertFalse(t.reverse_at(26, 17, 5))
            self.assertTrue(t.reverse_at(26, 8, 5))
            t.keys("Left")
            t.wait_until(lambda s: cell(s, 16, 7, 5) == "225.7", what="Left to 225.7")
            t.keys("Right", "Right", "Right", "Right", "Right")
            t.wait_until(lambda s: cell(s, 16, 7, 5) == "254.1", what="Right to 254.1")
            t.keys("Down")
            t.wait_until(lambda s: cell(s, 16, 7, 5) == " 77.0", what="Down to 77.0")
            t.keys("Right")
            t.wait_until(lambda s: cell(s, 16, 7, 5) == " 79.7", what="Right to 79.7")
            t.keys("Enter")
            screen = t.wait_until(lambda s: " Select CTCSS Tone " not in s[6], what="list closed")
            self.assertEqual(cell(screen, 16, 7, 5), " 79.7")
            self.assertEqual(cell(screen, 24, 8, 4), "----", "the table is back under the list")

            t.type("1010")
            t.keys("Enter")
            screen = t.wait_for(" Select CTCSS Tone ", line=7)
            self.assertEqual(cell(screen, 16, 7, 5), "100.0", "the nearest tone")
            t.keys("Escape")
            screen = t.wait_until(lambda s: " Select CTCSS Tone " not in s[6], what="list closed")
            self.assertEqual(cell(screen, 16, 7, 5), " 79.7", "cancel keeps the tone")

            t.type("1000")
            t.keys("Enter")
            t.wait_until(lambda s: cell(s, 16, 7, 5) == "100.0", what="typed tone")
            self.assertEqual(quit_editor(t, unsaved=True), 0)

    def test_shift_keys_rearrange_rows(self):
        with Tmux() as t:
            start_editor(t)
            # Row 0 at 130 MHz, row 1 at 147, row 2 at 145; row 0's priority
            # channel is row 2.
            t.keys("Right", "Down")
            self.enter_rx(t, 8, "147", "147.0000")
            t.keys("Down")
            self.enter_rx(t, 9, "145", "145.0000")
            t.keys("Up", "Up")
            for _ in range(6):
                t.keys("Right")  # to PRI Scan
            t.keys("Enter")
            t.wait_for("Select ch", line=7)
            # The window opens on VFO, the last of 00, 01, 02, CAL, VFO.
            t.keys("Up", "Up", "Enter")
            t.wait_until(lambda s: cell(s, 47, 7, 3) == "02 ", what="priority 02")

            t.keys("S-Home")
            screen = t.wait_until(lambda s: cell(s, 6, 8, 8) == "145.0000", what="the sort")
            self.assertEqual(cell(screen, 6, 9, 8), "147.0000")
            self.assertEqual(cell(screen, 47, 7, 3), "01 ", "the reference follows")
            self.assertTrue(t.reverse_at(2, 7, 2), "the cursor is back at the top left")

            t.keys("Down", "Down", "S-IC")  # duplicate row 2 (147) into row 3
            screen = t.wait_until(lambda s: cell(s, 6, 10, 8) == "147.0000", what="the insert")
            self.assertEqual(cell(screen, 6, 9, 8), "147.0000")
            self.assertEqual(cell(screen, 47, 7, 3), "01 ")

            t.keys("Up", "S-DC")  # delete row 1, the priority channel
            screen = t.wait_until(lambda s: cell(s, 6, 10, 8) == "---.----", what="the delete")
            self.assertEqual(cell(screen, 6, 8, 8), "147.0000")
            self.assertEqual(cell(screen, 6, 9, 8), "147.0000")
            self.assertEqual(cell(screen, 47, 7, 3), "off", "a deleted target ends priority")
            self.assertEqual(quit_editor(t, unsaved=True), 0)


if __name__ == "__main__":
    tmuxlib.main()
