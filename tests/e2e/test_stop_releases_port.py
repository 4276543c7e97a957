# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""A stop by signal gives the serial port back as a normal quit does: the
exclusive mark dropped, the lock released and the line settings restored,
whether a transfer was running or had left the port open; the serial trace
is written out whole."""

import fcntl
import os
import signal
import struct
import termios
import time
import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, editor_pid

TIOCGEXCL = 0x80045440  # _IOR('T', 0x40, int)


def exclusive(fd):
    return struct.unpack("i", fcntl.ioctl(fd, TIOCGEXCL, b"\0" * 4))[0] != 0


class StopReleasesPort(unittest.TestCase):
    def check_stop(self, sig, timeout_ms, wait_text):
        # The port is a pseudo-terminal nobody answers on: no echo, no radio.
        master, slave = os.openpty()
        try:
            path = os.ttyname(slave)
            before = termios.tcgetattr(slave)
            with Tmux() as t:
                trace = os.path.join(t.workdir, "trace.txt")
                start_editor(t, "--com1=" + path, env={"RZ35X_SERIAL_TIMEOUT_MS": str(timeout_ms),
                                                       "RZ35X_TRACE": trace})
                t.keys("F4", "w")
                t.wait_for("Then press the space bar")
                t.keys("Space")
                t.wait_for("Press the space bar again")
                t.keys("Space")
                t.wait_for(wait_text)
                self.assertTrue(exclusive(slave), "the editor holds the port")
                self.assertNotEqual(termios.tcgetattr(slave), before, "in the editor's settings")
                os.kill(editor_pid(t), sig)
                self.assertEqual(t.exit_status(timeout=5), 128 + sig)
                with open(trace) as f:
                    events = [line.split(" ", 2)[2] for line in f.read().splitlines()]
            self.assertEqual(events[0], "open at 9600 bps 8N1, DTR and RTS raised")
            self.assertIn("sent 0x41 'A'", events)
            self.assertEqual(events[-1], "close", "written out before the program ended")
            self.assertFalse(exclusive(slave), "TIOCEXCL dropped")
            self.assertEqual(termios.tcgetattr(slave), before, "line settings back")
            other = os.open(path, os.O_RDWR | os.O_NOCTTY)
            try:
                fcntl.flock(other, fcntl.LOCK_EX | fcntl.LOCK_NB)
            finally:
                os.close(other)
        finally:
            os.close(slave)
            os.close(master)

    def test_sigterm_during_a_transfer(self):
        # Each byte may wait a minute: the stop comes while the write waits.
        self.check_stop(signal.SIGTERM, 60000, "Data being transmitted.")

    def test_other_stop_signals_during_a_transfer(self):
        # Every signal that stops the editor ends the transfer the same way.
        for sig in (signal.SIGHUP, signal.SIGUSR1, signal.SIGRTMIN + 2):
            with self.subTest(signal=sig):
                self.check_stop(sig, 60000, "Data being transmitted.")

    def test_sighup_with_the_port_left_open(self):
        # The write fails at once and the port stays open for the next one.
        self.check_stop(signal.SIGHUP, 200, "Error in RS232C line")


if __name__ == "__main__":
    tmuxlib.main()
