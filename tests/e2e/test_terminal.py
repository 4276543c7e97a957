"""The real terminal: signals, control keys, resizing, and the terminal left
as it was on every way out."""

import os
import signal
import time
import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, quit_editor, editor_pid


class Terminal(unittest.TestCase):
    def test_signals_restore_the_terminal(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name), Tmux() as t:
                start_editor(t)
                os.kill(editor_pid(t), sig)
                self.assertEqual(t.exit_status(), 128 + sig)
                screen = t.wait_for("RZ35X-E2E-DONE")
                self.assertTrue(t.terminal_restored(), "stty settings as before")
                self.assertFalse(any("F1/Help Info" in l for l in screen), "the alternate screen is gone")

    def test_stop_and_continue(self):
        # The pane's shell has no job control, so the kernel does not stop
        # the editor here (how a stop gives the terminal back was checked
        # by hand in an interactive shell); the editor must come out of it
        # with its screen and keys as before.
        with Tmux() as t:
            start_editor(t)
            pid = editor_pid(t)
            os.kill(pid, signal.SIGTSTP)
            time.sleep(0.3)
            os.kill(pid, signal.SIGCONT)
            t.wait_for("F1/Help Info(H)", line=25)
            t.keys("Down")
            t.wait_until(lambda s: t.reverse_at(2, 8, 2), what="keys read again")
            self.assertEqual(quit_editor(t), 0)
            self.assertTrue(t.terminal_restored())

    def test_control_keys_do_not_stop_the_editor(self):
        with Tmux() as t:
            start_editor(t)
            for k in ("C-c", "C-z", "C-\\"):
                t.keys(k, delay=0.2)
            t.keys("Down")
            t.wait_until(lambda s: t.reverse_at(2, 8, 2), what="the cursor on row 01")
            self.assertEqual(quit_editor(t), 0)
            self.assertTrue(t.terminal_restored())

    def test_a_write_past_the_file_size_limit_is_an_error(self):
        # SIGXFSZ would end the program; ignored, the save reports a write error.
        with Tmux() as t:
            t.start("ulimit -f 1; " + tmuxlib.editor_command())
            t.wait_for("Version 1.22")
            t.keys("Space")
            t.wait_for("F1/Help Info(H)", line=25)
            t.keys("F2")
            t.wait_for("Save CH Data(S)")
            t.keys("s")
            t.wait_for(os.path.join(t.workdir, "noname.351"))
            t.keys("Enter")
            t.wait_for("Write error in file.")
            t.keys("Enter")
            t.keys("Escape")
            t.wait_for("F1/Help Info(H)", line=25)
            self.assertFalse(os.path.exists(os.path.join(t.workdir, "noname.351")))
            self.assertEqual(quit_editor(t), 0)
            self.assertTrue(t.terminal_restored())

    def test_small_terminal_asks_to_be_enlarged(self):
        with Tmux() as t:
            start_editor(t)
            t.tmux("resize-window", "-t", "e2e", "-x", "60", "-y", "20")
            t.wait_for("Please enlarge the terminal", line=1)
            t.keys("Down", "Down")  # dropped while the notice shows
            t.tmux("resize-window", "-t", "e2e", "-x", "90", "-y", "30")
            screen = t.wait_for("F1/Help Info(H)", line=25)
            self.assertIn("RZ-351 CH Data Editor Version 1.22", screen[1])
            self.assertTrue(t.reverse_at(2, 7, 2), "the keys typed meanwhile were dropped")
            wide = t.tmux("capture-pane", "-t", "e2e", "-p").stdout.split("\n")
            self.assertEqual(wide[24].rstrip(), screen[24].rstrip(), "the screen sits at the top left")
            self.assertEqual(wide[26].strip(), "", "nothing below the screen")
            self.assertEqual(quit_editor(t), 0)
            self.assertTrue(t.terminal_restored())

    def test_scrolling_keeps_the_screen_right(self):
        with Tmux() as t:
            start_editor(t)
            t.keys(*(["Down"] * 20))  # four rows past the bottom line
            t.keys(*(["Up"] * 19))  # three back past the top line
            screen = t.settle()
            self.assertEqual(screen[6][:3], " 01", "row 01 at the top of the table")
            self.assertEqual(screen[22][:3], " 17")
            self.assertTrue(t.reverse_at(2, 7, 2), "the cursor on the top line")
            self.assertEqual(quit_editor(t), 0)


if __name__ == "__main__":
    tmuxlib.main()
