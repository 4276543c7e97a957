# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The editor in tmux saves a channel data file, loads it back, and keeps
unsaved data through a hang-up."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, quit_editor, editor_pid
from radiolib import FILE_SIZE, IMAGE, channel, dialer, file_bytes


def bcd(value, digits):
    text = "%0*d" % (digits, value)
    return bytes(int(text[i]) << 4 | int(text[i + 1]) for i in range(0, digits, 2))


def startup_image():
    """The memory image of the start-up model, worked out from the layout."""
    image = bytearray(IMAGE)

    def put(offset, data):
        image[offset:offset + len(data)] = data

    put(18, bcd(140, 4))                      # VCO shift
    for offset, hz in ((43, 144000000), (47, 146000000), (51, 144000000), (55, 148000000),
                       (59, 130000000), (63, 174000000), (76, 21700000)):
        put(offset, bcd(hz // 100, 8))
    image[75] = 0x40                          # heterodyne lower
    image[81] = 5 << 4 | 1 << 2               # time-out penalty 5, burst delay 0.4 s
    image[82] = 3 << 6 | 1 << 1               # spare bits, battery-low indicator
    put(87, b"\x00\x50")                      # 5 kHz step
    image[90] = 1 << 6                        # spare bits
    image[91] = 0xC0                          # both ranges expanded
    for row in range(42):
        block = channel(row)
        put(block, b"\x0c\x00" if row == 40 else b"\x0a\x00" if row == 41 else bcd(row, 4))
        image[block + 2] = 0x80 if row in (0, 40, 41) else 0x00
        put(block + 3, bcd(1300000, 8))
        put(block + 9, b"\x06\x70")
        put(block + 12, b"\x06\x70")
        put(block + 14, b"\x0a\x00")
        image[block + 16] = 0x60
        put(block + 24, bcd(1300000, 8))
    for k in range(9):
        image[dialer(k)] = k + 1
    return image


def table(screen):
    return screen[6:23]


class Files(unittest.TestCase):
    def test_save_load_back_and_ask_after_an_edit(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("Right", "Right", "Right", "Right", "Space")   # BCLO of row 00 on
            t.wait_until(lambda s: s[6][29:32] == "on ", what="BCLO on")
            t.keys("F2")
            t.wait_for("Save CH Data(S)")
            t.keys("s")
            saved_path = os.path.join(t.workdir, "noname.351")
            t.wait_for(saved_path)
            t.keys("Enter")
            t.wait_for("F1/Help Info(H)", line=25)
            edited = t.settle()

            with open(saved_path, "rb") as f:
                data = f.read()
            self.assertEqual(len(data), FILE_SIZE)
            expected = startup_image()
            expected[channel(0) + 2] |= 0x02
            self.assertEqual(data, file_bytes(expected))
            self.assertRegex(edited[2], r"File:(  /\.\.\.)?\S*noname\.351", "the whole path saved to")

            t.keys("Space")                                        # an edit since the save
            t.wait_until(lambda s: s[6][29:32] == "off", what="BCLO off")
            t.keys("F2")
            t.wait_for("Load CH Data(L)")
            t.keys("l")
            t.wait_for("noname.351")
            t.keys("Down", "Enter")                               # past ".." to the file
            t.wait_for("Executing load OK?")
            t.keys("y")
            screen = t.wait_until(lambda s: s[6][29:32] == "on ", what="the loaded table")
            self.assertEqual(table(screen)[1:], table(edited)[1:])
            self.assertEqual(screen[6][5:], edited[6][5:])
            self.assertEqual(quit_editor(t), 0)

    def test_command_line_file_that_is_not_there(self):
        with Tmux() as t:
            start_editor(t, "missing.351", skip_start_screen=False)
            t.keys("Space")
            t.wait_for("File not found. Appoint an appropriate file.")
            t.keys("Enter")
            screen = t.wait_for(" Load CH Data")
            self.assertIn(t.workdir + "/*.351", screen[18])
            t.keys("Escape")
            screen = t.wait_for("F1/Help Info(H)", line=25)
            self.assertIn("File:noname.351", screen[2])
            self.assertEqual(quit_editor(t), 0)

    def test_command_line_names_are_used_as_written(self):
        plain = startup_image()
        marked = bytearray(plain)
        marked[channel(5) + 2] |= 0x80                       # channel 05 in use
        # name, files in the directory, the argument, the file name shown
        # (None: not found), whether channel 05 is in use
        cases = (
            ("./ before a leading dash", {"--dash.351": marked}, "./--dash.351", "/--dash.351", True),
            ("a .. and a doubled /", {"a.351": marked}, "sub/..//a.351", "/a.351", True),
            ("a trailing dot beside the name without it", {"foo": plain, "foo.": marked}, "foo.", "/foo.",
             True),
            ("a trailing dot alone", {"foo.": marked}, "foo.", "/foo.", True),
            ("no trailing dot", {"foo": plain, "foo.": marked}, "foo", "/foo", False),
            ("a trailing dot without its file", {"foo": marked}, "foo.", None, False),
        )
        for name, files, argument, shown, in_use in cases:
            with self.subTest(name), Tmux() as t:
                # A short directory, so that the whole name fits on the screen.
                work = tempfile.mkdtemp(prefix="d", dir="/tmp")
                try:
                    os.mkdir(os.path.join(work, "sub"))
                    for file, image in files.items():
                        with open(os.path.join(work, file), "wb") as f:
                            f.write(file_bytes(image))
                    start_editor(t, argument, cwd=work, skip_start_screen=False)
                    t.keys("Space")
                    if shown is None:
                        t.wait_for("File not found. Appoint an appropriate file.")
                        t.keys("Escape", "Escape")
                        shown = "noname.351"
                    else:
                        shown = work + shown
                    screen = t.wait_for("F1/Help Info(H)", line=25)
                    self.assertEqual(screen[2][43:].rstrip(), "File:" + shown)
                    self.assertEqual(table(screen)[5][5:13], "130.0000" if in_use else "---.----")
                    self.assertEqual(quit_editor(t), 0)
                finally:
                    shutil.rmtree(work, ignore_errors=True)

    def test_hang_up_keeps_unsaved_data(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("Right", "Right", "Right", "Right", "Space")
            t.wait_until(lambda s: s[6][29:32] == "on ", what="BCLO on")
            os.kill(editor_pid(t), signal.SIGHUP)
            self.assertEqual(t.exit_status(), 128 + signal.SIGHUP)
            with open(os.path.join(t.workdir, "noname.351.save"), "rb") as f:
                data = f.read()
            expected = startup_image()
            expected[channel(0) + 2] |= 0x02
            self.assertEqual(data, file_bytes(expected))
            self.assertTrue(t.terminal_restored())


if __name__ == "__main__":
    tmuxlib.main()
