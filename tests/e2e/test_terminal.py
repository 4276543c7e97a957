"""The real terminal: signals, control keys, resizing, and the terminal left
as it was on every way out."""

import fcntl
import os
import select
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, quit_editor, editor_pid


class PtyEditor:
    """The editor on a pseudo-terminal of our own, every byte it sends kept."""

    def __init__(self):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.process = subprocess.Popen([tmuxlib.EDITOR], stdin=slave, stdout=slave, stderr=slave,
                                        start_new_session=True, cwd=tempfile.gettempdir())
        os.close(slave)
        self.output = b""

    def read_until(self, text, timeout=10.0):
        deadline = time.time() + timeout
        while text not in self.output:
            left = deadline - time.time()
            if left <= 0 or not self.read_some(left):
                raise AssertionError("no %r in %r" % (text, self.output[-200:]))

    def read_some(self, timeout):
        if not select.select([self.master], [], [], timeout)[0]:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:  # the other side has closed
            return False
        self.output += data
        return bool(data)

    def send(self, data):
        os.write(self.master, data)

    def finish(self):
        status = self.process.wait(timeout=10)
        while self.read_some(0.2):
            pass
        os.close(self.master)
        return status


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

    def test_terminal_modes_set_at_start_and_undone_at_exit(self):
        # alternate screen, bracketed paste, modifyOtherKeys, kitty's disambiguation
        start = (b"\x1b[?1049h", b"\x1b[?2004h", b"\x1b[>4;2m", b"\x1b[>1u")
        # kitty's flags popped and xterm's modified keys reset, paste off,
        # the terminal's own cursor shown, then the main screen back last
        end = (b"\x1b[<u", b"\x1b[>4;0m", b"\x1b[?2004l", b"\x1b[0 q", b"\x1b[?25h")
        for way_out in ("quit", "SIGTERM"):
            with self.subTest(way_out):
                e = PtyEditor()
                e.read_until(b"Version 1.22")
                before_drawing = e.output[:e.output.index(b"\x1b[2J")]
                for seq in start:
                    self.assertIn(seq, before_drawing, "asked for before the first frame")
                e.send(b" ")
                e.read_until(b"F1/Help Info(H)")
                shown = len(e.output)
                if way_out == "quit":
                    e.send(b"\x1bOQ")
                    e.read_until(b"Quit Editor(Q)")
                    e.send(b"q")
                    e.read_until(b"OK?")
                    e.send(b"y")
                    self.assertEqual(e.finish(), 0)
                else:
                    e.process.send_signal(signal.SIGTERM)
                    self.assertEqual(e.finish(), 128 + signal.SIGTERM)
                tail = e.output[shown:]
                for seq in end:
                    self.assertIn(seq, tail)
                    self.assertLess(tail.rindex(seq), tail.rindex(b"\x1b[?1049l"))
                self.assertTrue(tail.endswith(b"\x1b[?1049l"), tail[-40:])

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
            # size, the request's lines centred on it
            for columns, lines, request in (
                    (60, 20, ["Please enlarge the terminal to at least 80 x 25 (it is", "60 x 20)."]),
                    (40, 10, ["Please enlarge the terminal to at least", "80 x 25 (it is 40 x 10)."]),
                    (15, 10, ["80 x 25?"])):
                t.tmux("resize-window", "-t", "e2e", "-x", str(columns), "-y", str(lines))
                top = (lines - len(request)) // 2
                expected = [" " * ((columns - len(r)) // 2) + r for r in request]
                screen = t.wait_until(lambda s: [l.rstrip() for l in s[top:top + len(request)]] == expected,
                                      what="the request at %d x %d" % (columns, lines))
                self.assertEqual("".join(screen[:lines]).split(), " ".join(request).split(),
                                 "nothing else on the screen")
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
