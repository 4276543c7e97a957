# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc write as a whole program, against simulated radios: the parts written, a CSV on
a base, several radios at once and the clone loop."""

import re
import unittest

from clilib import CliCase, TAIL, dialer


class CliWrite(CliCase):
    def test_write_a_csv_on_a_base(self):
        csv = self.path("list.csv")
        self.run_cli("-q", "convert", self.file("mine.351", self.mine()), csv)
        base = self.file("y.351", self.base())
        radio = self.radio(self.theirs())
        status, out, err = self.run_cli("write", csv, "--base", base, "-p", radio.path, "--verify")
        self.assertEqual(status, 0, err)
        expected = self.theirs()
        expected[80:TAIL] = self.mine()[80:TAIL]
        expected[87:89] = bytes([0x01, 0x25])
        expected[dialer(4) + 1] = 5
        self.radios.remove(radio)
        self.assertEqual(radio.stop(), expected, "the CSV's channels, y's options and dialer")
        status, _, err = self.run_cli("write", csv, "--base", csv, "-p", radio.path)
        self.assertEqual(status, 3)
        self.assertIn("the base must be a channel data file or a YAML radio", err)

    def test_write_verify_and_all(self):
        mine = self.mine()
        path = self.file("mine.351", mine)
        for name, args, first in (("user part", [], 80), ("all", ["--all"], 0)):
            with self.subTest(name):
                before = self.theirs()
                radio = self.radio(before)
                status, out, err = self.run_cli("write", path, "-p", radio.path, "--verify", *args)
                self.assertEqual(status, 0, err)
                self.assertIn("written and verified", out)
                expected = bytearray(before)
                expected[first:TAIL] = mine[first:TAIL]
                self.radios.remove(radio)
                self.assertEqual(radio.stop(), expected)

    def test_write_all_refuses_a_file_without_factory_data(self):
        image = self.mine()
        image[0:80] = bytes(80)
        path = self.file("zeros.351", image)
        radio = self.radio(self.theirs())
        status, out, err = self.run_cli("write", path, "-p", radio.path, "--all")
        self.assertEqual(status, 3, err)
        self.assertIn("factory part is all zeros", err)
        self.radios.remove(radio)
        self.assertEqual(radio.stop(), self.theirs())
        # Without --all the factory part is not written, so the file is fine.
        radio = self.radio(self.theirs())
        self.assertEqual(self.run_cli("write", path, "-p", radio.path)[0], 0)

    def test_three_radios_at_once_one_refusing(self):
        mine = self.mine()
        path = self.file("mine.351", mine)
        good1 = self.radio(self.theirs())
        refusing = self.radio(self.theirs(), "--refuse=5")
        good2 = self.radio(self.theirs())
        status, out, err = self.run_cli("write", path, "-p", good1.path, "-p", refusing.path, "-p", good2.path)
        self.assertEqual(status, 4, err)
        summary = out.splitlines()
        self.assertEqual(len(summary), 3, out)
        self.assertTrue(good1.path in summary[0] and " written " in summary[0], summary)
        self.assertTrue(refusing.path in summary[1] and "refused" in summary[1], summary)
        self.assertTrue(good2.path in summary[2] and " written " in summary[2], summary)
        self.assertIn("rz35xc: %s: " % refusing.path, err)
        for r in (good1, good2):
            self.radios.remove(r)
            expected = self.theirs()
            expected[80:TAIL] = mine[80:TAIL]
            self.assertEqual(r.stop(), expected)

    def test_repeat_counts_radios_until_q(self):
        path = self.file("mine.351", self.mine())
        radio = self.radio(self.theirs())
        status, out, err = self.run_cli("write", path, "-p", radio.path, "--repeat", stdin="\n\nq\n")
        self.assertEqual(status, 0, err)
        self.assertIn("2 of 2 radios programmed", out)
        self.assertIn("2 programmed, 0 failed so far", err)

        wrong = self.radio(self.theirs(), "--ident=KT408")
        status, out, err = self.run_cli("write", path, "-p", wrong.path, "--repeat", stdin="\n")
        self.assertEqual(status, 4, err)
        self.assertIn("0 of 1 radios programmed", out)
        self.assertIn("failed: attempt 1 on %s (wrong radio" % wrong.path, out)
        # Each attempt's messages and summary line name the port, as a single write's do.
        self.assertIn("rz35xc: %s: wrong radio" % wrong.path, err)
        self.assertRegex(out, r"\S+Z  %s  unknown  %s  wrong radio" % (re.escape(wrong.path), re.escape(path)))


if __name__ == "__main__":
    unittest.main()
