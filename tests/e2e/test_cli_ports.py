# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc ports as a whole program: the adapters in by-id and whether they are free."""

import fcntl
import os
import unittest

from clilib import CliCase, FTDI, held_by_program


class CliPorts(CliCase):
    def test_ports_lists_adapters_from_by_id(self):
        radio = self.radio(self.theirs())
        by_id = self.adapters({FTDI: radio.path})
        link = os.path.join(by_id, FTDI)
        env = {"RZ35X_SERIAL_BY_ID": by_id}
        status, out, err = self.run_cli("ports", env=env)
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        at = lines.index(link)
        self.assertEqual(lines[at + 1:at + 6], [
            "    device: " + os.path.realpath(radio.path),
            "    vendor: FTDI",
            "    model: FT232R USB UART",
            "    serial number: A50285BI",
            "    free",
        ])
        fd = os.open(radio.path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            _, out, _ = self.run_cli("ports", env=env)
            self.assertIn("    held by " + held_by_program(os.getpid()), out.splitlines())
        finally:
            os.close(fd)


if __name__ == "__main__":
    unittest.main()
