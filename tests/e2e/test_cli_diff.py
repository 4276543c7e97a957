# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc diff as a whole program: fields named as the editor names them, across formats."""

import unittest

from clilib import CliCase, TAIL, channel, set_rx


class CliDiff(CliCase):
    def test_diff_names_fields_as_the_editor_does(self):
        a = self.file("a.351", self.mine())
        status, out, err = self.run_cli("diff", a, a)
        self.assertEqual((status, out, err), (0, "", ""))

        image = self.mine()
        image[channel(12) + 2] |= 0x80
        set_rx(image, 12, [0x01, 0x46, 0x52, 0x00])
        image[5] ^= 0x40
        image[TAIL + 3] = 0x99
        b = self.file("b.351", image)
        status, out, err = self.run_cli("diff", a, b)
        self.assertEqual(status, 1, err)
        lines = out.splitlines()
        self.assertIn("channel 12 Rx Freq.: ---.---- -> 146.5200", lines)
        self.assertIn("factory data byte 005: %02X -> %02X" % (self.start_up[5], self.start_up[5] ^ 0x40), lines)
        self.assertIn("tail byte 67B: 00 -> 99", lines)
        self.assertFalse(any(l.startswith("channel 11") or l.startswith("channel 13") for l in lines))

        # The tuning step's word in the option block: 0125 is 12.5 kHz.
        image = self.mine()
        image[87:89] = bytes([0x01, 0x25])
        status, out, _ = self.run_cli("diff", a, self.file("c.351", image))
        self.assertEqual((status, out), (1, "option Tuning step: 5KHz -> 12.5KHz\n"))

    def test_show_diff_and_dump_across_formats(self):
        image = self.mine()
        binary = self.file("mine.351", image)
        yaml = self.path("mine.yaml")
        self.run_cli("convert", binary, yaml)
        self.assertEqual(self.run_cli("diff", binary, yaml), (0, "", ""), "a .351 and its YAML do not differ")
        self.assertEqual(self.run_cli("show", yaml), self.run_cli("show", binary))
        self.assertEqual(self.run_cli("dump", yaml), self.run_cli("dump", binary))

        base = self.file("base.351", self.base())
        csv = self.path("mine.csv")
        self.run_cli("-q", "convert", binary, csv)
        status, out, err = self.run_cli("diff", base, csv, "--base", base)
        self.assertEqual(status, 1, err)
        lines = out.splitlines()
        self.assertIn("channel 05 Rx Freq.: ---.---- -> 145.0125", lines)
        self.assertIn("channel 09 Rx Freq.: 146.5200 -> ---.----", lines)
        self.assertEqual([l for l in lines if not l.startswith(("channel 05 ", "channel 09 "))], [],
                         "the options and dialer are the base's")

        # A YAML radio names its model; a channel data file takes --model's.
        self.run_cli("--model", "350", "convert", binary, self.path("350.yaml"))
        status, out, _ = self.run_cli("show", self.path("350.yaml"))
        self.assertTrue(out.startswith("RZ-350 channel data"), out[:40])
        self.assertEqual(self.run_cli("diff", self.path("350.yaml"), binary)[:2], (1, "model: RZ-350 -> RZ-351\n"))


if __name__ == "__main__":
    unittest.main()
