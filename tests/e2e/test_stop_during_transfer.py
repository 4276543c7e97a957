# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""A kill while the editor waits on a silent radio ends it at once, with the
unsaved data kept and the terminal restored."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, editor_pid
from radiolib import FILE_SIZE, SIGNATURE, channel
from clilib import wait_for_trace


class StopDuringTransfer(unittest.TestCase):
    def test_sigterm_while_the_line_waits(self):
        workdir = tempfile.mkdtemp(prefix="rz35x-e2e-stop-")
        radio = subprocess.Popen([tmuxlib.RADIO_SIM, "--silent",
                                  "--memory=" + os.path.join(workdir, "radio.351")],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            pty = radio.stdout.readline().decode().strip()
            with Tmux() as t:
                # Each byte may wait a minute: only the signal can end this soon.
                trace = os.path.join(workdir, "trace.txt")
                start_editor(t, "--com1=" + pty, env={"RZ35X_SERIAL_TIMEOUT_MS": "60000", "RZ35X_TRACE": trace},
                             cwd=workdir)
                t.keys("Space")  # row 00 blanked: an unsaved change
                t.keys("F4", "w")
                t.wait_for("Then press the space bar")
                t.keys("Space")
                t.wait_for("Press the space bar again")
                t.keys("Space")
                t.wait_for("Data being transmitted.")
                # The cable has echoed the wake-up: now the line waits for the radio.
                wait_for_trace(trace, lambda events: (pty, "received 0x3F '?'") in events, "wake-up echoed")
                started = time.time()
                os.kill(editor_pid(t), signal.SIGTERM)
                self.assertEqual(t.exit_status(timeout=5), 128 + signal.SIGTERM)
                self.assertLess(time.time() - started, 5)
                self.assertTrue(t.terminal_restored())
                saved = os.path.join(workdir, "noname.351.save")
                self.assertTrue(os.path.exists(saved), os.listdir(workdir))
                with open(saved, "rb") as f:
                    data = f.read()
                self.assertEqual(len(data), FILE_SIZE)
                self.assertEqual(data[len(SIGNATURE) + channel(0) + 2] & 0x80, 0, "row 00 saved as blank")
        finally:
            radio.send_signal(signal.SIGTERM)
            radio.wait(timeout=10)
            shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    tmuxlib.main()
