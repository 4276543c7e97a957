# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The editor in tmux: start screen, main screen, movement, menus, quit."""

import os
import re
import subprocess
import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, quit_editor


def place(parts):
    cells = [" "] * 80
    for x, text in parts:
        for i, ch in enumerate(text):
            cells[x - 1 + i] = ch
    return "".join(cells)


def project_version():
    """The version that project() in CMakeLists.txt gives the build."""
    with open(os.path.join(tmuxlib.SOURCE_DIR, "CMakeLists.txt")) as f:
        return re.search(r"^project\(rz35x VERSION (\S+)", f.read(), re.M).group(1)


BLANK = place([(6, "---.----"), (16, "---.-"), (24, "----"), (30, "---"), (36, "---"),
               (42, "---"), (47, "---"), (53, "---.----"), (63, "---.-"), (71, "---"), (76, "---")])


def blank_row(row):
    return BLANK[:1] + "%02d" % row + BLANK[3:]


class MainScreen(unittest.TestCase):
    def test_start_screen_then_main_screen(self):
        with Tmux() as t:
            t.start(tmuxlib.editor_command())
            screen = t.wait_for(tmuxlib.version_text())
            self.assertIn("RZ-351 CH Data Editor", screen[10])
            self.assertEqual(screen[6][3:76], "┌" + "─" * 71 + "┐")
            t.keys("Space")
            screen = t.wait_for("F1/Help Info(H)", line=25)
            expected = [
                "═" * 80,
                place([(2, "RZ-351 CH Data Editor " + tmuxlib.version_text()),
                       (44, "Copyright (C) 2026 rz35x developers")]),
                place([(2, "Range:130.0000-174.0000  Step:5KHz        File:noname.351")]),
                "─" * 80,
                place([(2, "Dsp"), (16, "CTCSS"), (24, "SQL"), (36, "SCAN"), (47, "PRI"),
                       (63, "CTCSS"), (71, "Tx")]),
                place([(2, "Ch"), (6, "Rx Freq."), (16, "Decoder"), (24, "Type"), (30, "BCLO"),
                       (36, "Skip"), (42, "BS"), (47, "Scan"), (53, "Tx Freq."), (63, "Encoder"),
                       (71, "Pwr"), (76, "ANI")]),
                place([(2, "00"), (6, "130.0000"), (16, "off"), (24, "Nois"), (30, "off"),
                       (36, "off"), (42, "off"), (47, "off"), (53, "130.0000"), (63, "off"),
                       (71, "Hi"), (76, "off")]),
            ] + [blank_row(r) for r in range(1, 17)] + [
                "═" * 80,
                " F1/Help Info(H)     F2/File & Quit(F)   F3/Option(O)        F4/Transfer(T)     ",
            ]
            self.assertEqual(screen, expected)
            self.assertTrue(t.reverse_at(2, 7, 2), "the current cell is highlighted")
            self.assertFalse(t.reverse_at(6, 7, 8))
            self.assertEqual(quit_editor(t), 0)
            self.assertTrue(t.terminal_restored())
            screen = t.wait_for("RZ35X-E2E-DONE")
            self.assertFalse(any("RZ-351" in l for l in screen), "the alternate screen is gone")

    def test_start_screen_times_out(self):
        with Tmux() as t:
            t.start(tmuxlib.editor_command())
            t.wait_for(tmuxlib.version_text())
            t.wait_for("F1/Help Info(H)", line=25, timeout=10)

    def test_host_options_outside_the_terminal(self):
        # name, arguments, exit status, text on stdout, text on stderr
        cases = (
            ("help", ["--help"], 0, "Usage: rz35x", ""),
            ("help among switches", ["/350", "--help", "x.351"], 0, "--printer=DEST", ""),
            ("version", ["--version"], 0, "rz35x Version " + project_version(), ""),
            ("unknown option", ["--colour"], 2, "", "Usage: rz35x"),
            ("bare double dash", ["--", "x.351"], 2, "", "unknown option '--'"),
            ("option without its value", ["--printer"], 2, "", "Usage: rz35x"),
        )
        for name, args, status, out, err in cases:
            with self.subTest(name):
                run = subprocess.run([tmuxlib.EDITOR, *args], stdin=subprocess.DEVNULL,
                                     capture_output=True, text=True, timeout=10)
                self.assertEqual(run.returncode, status)
                if out:
                    self.assertIn(out, run.stdout)
                else:
                    self.assertEqual(run.stdout, "", "nothing on stdout")
                if err:
                    self.assertIn(err, run.stderr)
                else:
                    self.assertEqual(run.stderr, "", "nothing on stderr")
                self.assertNotIn("KESTRAL", run.stdout + run.stderr, "the factory word stays unshown")

    def test_switches_change_the_screen(self):
        with Tmux() as t:
            start_editor(t, "/350")
            screen = t.screen()
            self.assertIn("RZ-350 CH Data Editor " + tmuxlib.version_text(), screen[1])
            self.assertEqual(screen[2][43:58], "File:noname.350")
            self.assertEqual(screen[6][23:27], "----")
            self.assertEqual(quit_editor(t), 0)
        # switch, RZ35X_FACTORY_SWITCH (None: unset), factory mode
        for switch, word, factory in (("/KESTRAL", None, True), ("/KESTRAL", "", True),
                                      ("/SERVICE", "SERVICE", True), ("/KESTRAL", "SERVICE", False)):
            with self.subTest(switch=switch, word=word), Tmux() as t:
                start_editor(t, switch, env=None if word is None else {"RZ35X_FACTORY_SWITCH": word})
                self.assertEqual(t.line(4)[60:74] == "[Factory Mode]", factory)
                self.assertEqual(quit_editor(t), 0)
        with Tmux() as t:
            start_editor(t, "/C2", "/S2")
            t.keys("F4")
            screen = t.wait_for("Speed(S) 2400bps")
            self.assertIn("COM Port(C) COM2", screen[21])
            t.keys("Escape")
            t.wait_for("F1/Help Info(H)", line=25)
            self.assertEqual(quit_editor(t), 0)

    def test_moving_over_the_table(self):
        with Tmux() as t:
            start_editor(t)
            for _ in range(41):
                t.keys("Down", delay=0.01)
            t.wait_until(lambda s: s[22][1:3] == "V ", what="VFO on the last line")
            self.assertTrue(t.reverse_at(2, 23, 2))
            self.assertEqual(t.line(7)[1:3], "25")
            t.keys("PageUp")
            t.wait_until(lambda s: s[6][1:3] == "15", what="PgUp by ten")
            t.keys("PageUp", "PageUp")
            t.wait_until(lambda s: s[6][1:3] == "00", what="PgUp stops at the top")
            self.assertTrue(t.reverse_at(2, 23, 2), "the cursor line stays")
            t.keys("PageDown", "PageDown", "PageDown")
            t.wait_until(lambda s: s[6][1:3] == "25", what="PgDn stops at 25")
            t.keys("Left")
            t.settle()
            self.assertTrue(t.reverse_at(76, 23, 3), "Left from Dsp Ch wraps to ANI")
            self.assertEqual(quit_editor(t), 0)

    def test_rz350_column_wrap(self):
        with Tmux() as t:
            start_editor(t, "/350")
            t.keys("Right", "Right", "Right")
            t.settle()
            self.assertTrue(t.reverse_at(30, 7, 3), "Right from Decoder skips SQL Type")
            t.keys("Home")
            t.keys("Left", "Left", "Left", "Left")
            t.settle()
            self.assertTrue(t.reverse_at(71, 7, 3), "Left from Dsp Ch lands on Pwr")
            self.assertEqual(quit_editor(t), 0)

    def test_menus_and_cancelled_quit(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("f")
            screen = t.wait_for("Load CH Data(L)")
            self.assertIn("F2/Cancel", screen[24])
            t.keys("Escape")
            t.wait_for("F1/Help Info(H)", line=25)
            t.keys("o")
            t.wait_for("Auto Dialer(A)")
            t.keys("F3")
            t.wait_for("F1/Help Info(H)", line=25)
            t.keys("F2", "q")
            t.wait_for("Ending the frequency programming. OK?")
            t.keys("n")
            t.wait_until(lambda s: "Ending the" not in "".join(s), what="the box closes")
            self.assertEqual(quit_editor(t), 0)


if __name__ == "__main__":
    tmuxlib.main()
