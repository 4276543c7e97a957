# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc check as a whole program, and the same check before a write:
warnings by row with their reasons, errors, the exit statuses."""

import unittest

from clilib import CliCase, channel, set_rx


class CliCheck(CliCase):
    def twice(self):
        """mine with channel 06 a copy of channel 05."""
        image = self.mine()
        set_rx(image, 6, [0x01, 0x45, 0x01, 0x25])
        return image

    def test_check_reports_each_file_and_exits_with_the_worst(self):
        clean = self.file("clean.351", self.mine())
        twice = self.file("twice.351", self.twice())
        bad = self.path("bad.csv")
        with open(bad, "w") as f:
            f.write("Location,Frequency\n41,145.500000\n")
        warning = "%s: channel 06: the same frequencies, tones and squelch as channel 05\n" % twice
        for name, files, status, out, err in (
                ("clean", [clean], 0, "%s: no warnings\n" % clean, ""),
                ("a warning", [twice], 1, warning, ""),
                ("both", [clean, twice], 1, "%s: no warnings\n%s" % (clean, warning), ""),
                ("an error", [bad, twice], 3, warning,
                 "rz35xc: %s:2:1: Location 41 is not a memory channel 0-39\n" % bad)):
            with self.subTest(name):
                self.assertEqual(self.run_cli("check", *files), (status, out, err))
        self.assertEqual(self.run_cli("-q", "check", clean), (0, "", ""))

    def test_write_prints_the_warnings_and_writes(self):
        path = self.file("twice.351", self.twice())
        for quiet in ([], ["-q"]):
            with self.subTest(quiet=bool(quiet)):
                radio = self.radio(self.theirs())
                status, _, err = self.run_cli(*quiet, "write", path, "-p", radio.path)
                self.assertEqual(status, 0, err)
                warning = ("rz35xc: warning: %s: channel 06: the same frequencies, tones and squelch as channel 05"
                           % path)
                self.assertEqual(warning in err.splitlines(), not quiet, err)
                self.assertEqual(self.stop(radio)[channel(6) + 3:channel(6) + 7], bytes([0x01, 0x45, 0x01, 0x25]))


if __name__ == "__main__":
    unittest.main()
