# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc dump as a whole program: the image as the hex dump shows it."""

import unittest

from clilib import CliCase, IMAGE


class CliDump(CliCase):
    def test_dump_prints_the_whole_image(self):
        image = bytearray(self.start_up)
        image[0:3] = bytes([0x12, 0xAB, 0xFF])
        image[IMAGE - 1] = 0x7E
        status, out, err = self.run_cli("dump", self.file("d.351", image))
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        self.assertEqual(len(lines), 106)
        self.assertTrue(lines[0].startswith("000: 12 AB FF "), lines[0])
        self.assertEqual(lines[0][28:30], "  ", "two blanks after the eighth byte")
        self.assertEqual(lines[-1][:5], "690: ")
        self.assertEqual(lines[-1].split("|")[0].split()[8], "7E")
        self.assertTrue(all(len(l) == 58 for l in lines))


if __name__ == "__main__":
    unittest.main()
