# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The simulated radio ends on each of its stop signals, at once and
cleanly, and keeps its memory in its file."""

import os
import signal
import subprocess
import tempfile
import unittest

import tmuxlib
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


if __name__ == "__main__":
    unittest.main()
