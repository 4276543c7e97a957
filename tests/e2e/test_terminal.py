# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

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
from clilib import wait_for_process, wait_until_taken
from tmuxlib import Tmux, start_editor, quit_editor, editor_pid


class PtyEditor:
    """The editor on a pseudo-terminal of our own, every byte it sends kept."""

    def __init__(self, cwd=None):
        self.master, slave = os.openpty()
        self.slave_name = os.ttyname(slave)
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, HOME=cwd) if cwd else None
        self.process = subprocess.Popen([tmuxlib.EDITOR], stdin=slave, stdout=slave, stderr=slave,
                                        start_new_session=True, cwd=cwd or tempfile.gettempdir(),
                                        env=env)
        os.close(slave)
        self.output = b""

    def start_with_an_edit(self):
        """Past the start screen, with BCLO of row 00 switched on (unsaved)."""
        self.read_until(tmuxlib.version_text().encode())
        self.send(b" ")
        self.read_until(b"F1/Help Info(H)")
        # Each key once the screen has gone quiet after the last.
        for key in [b"", b"\x1b[C", b"\x1b[C", b"\x1b[C", b"\x1b[C", b" "]:
            self.send(key)
            while self.read_some(0.3):
                pass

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


def saved_file(directory):
    return os.path.join(directory, "noname.351.save")


def process_gone(pid):
    """True once pid has ended (a zombie counts as ended)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def wait_gone(pid, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if process_gone(pid):
            return True
        time.sleep(0.05)
    return False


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
                e.read_until(tmuxlib.version_text().encode())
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

    def test_every_ending_signal_saves_first(self):
        ending = [signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF,
                  signal.SIGXCPU, signal.SIGPWR, signal.SIGSYS, signal.SIGTRAP, signal.SIGSTKFLT,
                  signal.SIGIO, signal.SIGINT, signal.SIGQUIT, signal.SIGRTMIN, signal.SIGRTMIN + 5,
                  signal.SIGRTMAX]
        for sig in ending:
            with self.subTest(signal=int(sig)), tempfile.TemporaryDirectory() as d:
                e = PtyEditor(cwd=d)
                e.start_with_an_edit()
                shown = len(e.output)
                e.process.send_signal(sig)
                self.assertEqual(e.finish(), 128 + sig)
                self.assertTrue(os.path.exists(saved_file(d)), "the unsaved data was saved")
                tail = e.output[shown:]
                self.assertIn(b"\x1b[?25h", tail, "the cursor shown again")
                self.assertTrue(tail.endswith(b"\x1b[?1049l"), "the main screen back: %r" % tail[-40:])

    def test_a_terminal_that_stops_reading_still_answers_a_stop(self):
        # A frozen ssh session: the editor's output piles up unread, and
        # SIGTERM must still save and end it.
        with tempfile.TemporaryDirectory() as d:
            e = PtyEditor(cwd=d)
            e.start_with_an_edit()
            os.set_blocking(e.master, False)
            # Keys that repaint the table, until the terminal is full and
            # the editor no longer takes keys.
            deadline = time.time() + 4
            while time.time() < deadline:
                for key in (b"\x1b[6~", b"\x1b[5~"):
                    try:
                        os.write(e.master, key)
                    except BlockingIOError:
                        pass
                    time.sleep(0.02)
            # A signal that asks for nothing first must not hide the stop.
            e.process.send_signal(signal.SIGWINCH)
            wait_until_taken(e.process.pid, signal.SIGWINCH)
            e.process.send_signal(signal.SIGTERM)
            try:
                status = e.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                e.process.kill()
                self.fail("SIGTERM waited for the terminal to read")
            self.assertEqual(status, 128 + signal.SIGTERM)
            self.assertTrue(os.path.exists(saved_file(d)), "the unsaved data was saved")
            slave = os.open(e.slave_name, os.O_RDWR | os.O_NOCTTY)
            lflag = termios.tcgetattr(slave)[3]
            os.close(slave)
            self.assertTrue(lflag & termios.ICANON and lflag & termios.ECHO, "the settings put back")
            os.close(e.master)

    def test_stopped_and_sent_to_the_background(self):
        # In a shell with job control: a stopped editor continued with bg
        # must not touch the terminal (which would stop it again), comes
        # back with fg, and ends on kill %1 with the data saved.
        with Tmux() as t:
            t.start("bash --norc --noprofile -i", env={"HOME": t.workdir, "PS1": "$ "})
            t.wait_for("$ ")
            t.type(tmuxlib.editor_command() + "\n")
            t.wait_for(tmuxlib.version_text())
            t.keys("Space")
            t.wait_for("F1/Help Info(H)", line=25)
            t.keys("Right", "Right", "Right", "Right", "Space")
            t.wait_until(lambda s: s[6][29:32] == "on ", what="BCLO on")
            pid = next(int(p) for p in os.listdir("/proc") if p.isdigit() and self.is_editor_in(p, t.workdir))

            os.kill(pid, signal.SIGTSTP)
            t.wait_for("Stopped")
            t.type("bg\n")
            t.wait_for("]+ ")
            time.sleep(1)
            t.type("jobs\n")
            t.wait_for("Running")  # not stopped again by touching the terminal
            t.type("fg\n")
            t.wait_for("F1/Help Info(H)", line=25)
            t.wait_until(lambda s: s[6][29:32] == "on ", what="the screen back as it was")

            os.kill(pid, signal.SIGTSTP)
            t.wait_for("Stopped")
            t.type("bg\n")
            wait_for_process(pid, lambda f: not f["State"].startswith("T"), "running again")
            t.type("kill %1\n")
            self.assertTrue(wait_gone(pid, 5), "kill %1 did not end it")
            self.assertTrue(os.path.exists(saved_file(t.workdir)), "the unsaved data was saved")

    @staticmethod
    def is_editor_in(pid, directory):
        try:
            with open("/proc/%s/comm" % pid) as f:
                if f.read().strip() != "rz35x":
                    return False
            return os.readlink("/proc/%s/cwd" % pid) == directory
        except OSError:
            return False

    def test_ctrl_l_repaints_from_the_editors_own_screen(self):
        with Tmux() as t:
            start_editor(t)
            tty = t.tmux("display-message", "-p", "-t", "e2e", "#{pane_tty}").stdout.strip()
            for state, keys in (("main screen", []), ("a menu", ["F2"]), ("a dialog", ["q"])):
                with self.subTest(state):
                    t.keys(*keys)
                    before = t.settle()
                    with open(tty, "wb") as f:
                        f.write(b"\x1b[3;5HSCRIBBLED\x1b[12;30HOVER\x1b[2K")
                    t.wait_for("SCRIBBLED")
                    t.keys("C-l")
                    t.wait_until(lambda s: s == before, what="the screen as it was")
            # Nothing else changed: the dialog still waits for its answer.
            t.keys("n")
            t.wait_for("F1/Help Info(H)", line=25)
            self.assertEqual(quit_editor(t), 0)

    def test_stop_and_continue(self):
        # Under a shell with job control a stop is real: the editor gives the
        # terminal back and stops, and comes back with its screen and keys
        # when the shell's fg continues it.
        with Tmux() as t:
            t.start("set -m; %s; echo RZ35X-STOPPED; read go; fg" % tmuxlib.editor_command())
            t.wait_for(tmuxlib.version_text())
            t.keys("Space")
            t.wait_for("F1/Help Info(H)", line=25)
            pid = editor_pid(t)
            os.kill(pid, signal.SIGTSTP)
            t.wait_for("RZ35X-STOPPED")
            with open("/proc/%d/stat" % pid) as f:
                stat = f.read()
            self.assertEqual(stat[stat.rindex(")") + 2], "T", "the editor is stopped")
            t.keys("Enter")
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
            t.wait_for(tmuxlib.version_text())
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
                    (60, 20, ["Please enlarge the terminal to at least 80 x 24 (it is",
                              "60 x 20). Ctrl-C leaves."]),
                    (40, 10, ["Please enlarge the terminal to at least",
                              "80 x 24 (it is 40 x 10). Ctrl-C leaves."]),
                    (15, 10, ["80 x 24?"])):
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
            self.assertIn("RZ-351 CH Data Editor " + tmuxlib.version_text(), screen[1])
            self.assertTrue(t.reverse_at(2, 7, 2), "the keys typed meanwhile were dropped")
            wide = t.tmux("capture-pane", "-t", "e2e", "-p").stdout.split("\n")
            self.assertEqual(wide[24].rstrip(), screen[24].rstrip(), "the screen sits at the top left")
            self.assertEqual(wide[26].strip(), "", "nothing below the screen")
            self.assertEqual(quit_editor(t), 0)
            self.assertTrue(t.terminal_restored())

    def test_ctrl_c_leaves_from_the_request_to_enlarge(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("Right", "Right", "Right", "Right", "Space")  # BCLO of row 00 on, unsaved
            t.settle()
            t.tmux("resize-window", "-t", "e2e", "-x", "60", "-y", "20")
            t.wait_for("Ctrl-C leaves.")
            t.keys("C-c")
            self.assertEqual(t.exit_status(), 130, "ended as SIGINT ends it")
            self.assertTrue(os.path.exists(saved_file(t.workdir)), "the unsaved data was saved first")
            self.assertTrue(t.terminal_restored())

    def test_80_by_24_shows_the_screen_one_line_up(self):
        with Tmux(height=24) as t:
            t.start(tmuxlib.editor_command())
            t.wait_for(tmuxlib.version_text())
            t.keys("Space")
            screen = t.wait_for("F1/Help Info(H)", line=24)
            self.assertIn("RZ-351 CH Data Editor " + tmuxlib.version_text(), screen[0], "screen line 2 on the first")
            self.assertEqual(screen[5][:3], " 00", "row 00 on line 6")
            self.assertTrue(t.reverse_at(2, 6, 2), "the cursor cell one line up")
            t.keys("Down")
            t.wait_until(lambda s: t.reverse_at(2, 7, 2), what="the cursor on row 01")
            # Between 24 and 25 lines the screen is repainted in its place.
            t.tmux("resize-window", "-t", "e2e", "-x", "80", "-y", "25")
            t.height = 25
            screen = t.wait_for("F1/Help Info(H)", line=25)
            self.assertIn("RZ-351 CH Data Editor " + tmuxlib.version_text(), screen[1])
            self.assertTrue(t.reverse_at(2, 8, 2))
            t.tmux("resize-window", "-t", "e2e", "-x", "80", "-y", "24")
            t.height = 24
            screen = t.wait_for("F1/Help Info(H)", line=24)
            self.assertIn("RZ-351 CH Data Editor " + tmuxlib.version_text(), screen[0])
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
