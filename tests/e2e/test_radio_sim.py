# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The simulated radio ends on each of its stop signals, at once and
cleanly, and keeps its memory in its file, written when it stops."""

import os
import signal
import subprocess
import tempfile
import unittest

import tmuxlib
from clilib import CliCase, TAIL
from radiolib import IMAGE, read_memory


class RadioSimStops(unittest.TestCase):
    def test_each_stop_signal_ends_it_and_keeps_its_memory(self):
        with tempfile.TemporaryDirectory() as work:
            for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                with self.subTest(signal=sig.name):
                    memory = os.path.join(work, "%s.351" % sig.name)
                    p = subprocess.Popen([tmuxlib.RADIO_SIM, "--memory=" + memory], stdout=subprocess.PIPE)
                    self.assertTrue(p.stdout.readline().startswith(b"/dev/"))
                    p.stdout.close()
                    p.send_signal(sig)
                    self.assertEqual(p.wait(timeout=10), 0)
                    # A radio fresh from the factory, written out as it ended.
                    self.assertEqual(len(read_memory(memory)), IMAGE)


class RadioSimMemory(CliCase):
    def test_a_write_reaches_the_file_when_the_radio_stops(self):
        # Not at the write's end byte: a flush to a busy disk there held the
        # cable's echo of the read-back that follows past the PC's time-out.
        radio = self.radio(self.theirs())
        status, _, err = self.run_cli("write", self.file("plan.351", self.mine()), "--verify", "-p", radio.path)
        self.assertEqual(status, 0, err)
        self.assertEqual(read_memory(radio.memory), self.theirs(), "nothing saved while the line is in use")
        expected = self.theirs()
        expected[80:TAIL] = self.mine()[80:TAIL]
        self.assertEqual(self.stop(radio), expected)


if __name__ == "__main__":
    unittest.main()
