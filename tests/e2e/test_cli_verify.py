# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc verify as a whole program: compares the radio with a file and changes nothing."""

import unittest

from clilib import CliCase


class CliVerify(CliCase):
    def test_verify_compares_and_changes_nothing(self):
        mine = self.mine()
        path = self.file("mine.351", mine)
        same = bytearray(mine)
        for i in range(0, 80):
            same[i] = 0x11  # the factory part is not compared without --all
        radio = self.radio(same)
        status, out, err = self.run_cli("verify", path, "-p", radio.path)
        self.assertEqual(status, 0, err)
        self.assertIn("  same  ", out)
        status, out, err = self.run_cli("verify", path, "-p", radio.path, "--all")
        self.assertEqual(status, 1, err)
        self.assertIn("factory data byte 000: %02X -> 11" % mine[0], out)

        other = self.radio(self.theirs())
        status, out, err = self.run_cli("verify", path, "-p", other.path)
        self.assertEqual(status, 1, err)
        self.assertIn("channel 09 Rx Freq.: ---.---- -> 146.5200", out.splitlines())
        self.assertIn("channel 05 Rx Freq.: 145.0125 -> ---.----", out.splitlines())
        self.radios.remove(other)
        self.assertEqual(other.stop(), self.theirs(), "verify changes nothing")


if __name__ == "__main__":
    unittest.main()
