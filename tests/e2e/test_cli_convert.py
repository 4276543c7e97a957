# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc convert as a whole program: every format into every other, standard input and
output, and the places of every error."""

import os
import unittest

from clilib import CliCase, dialer, file_bytes, read_memory


class CliConvert(CliCase):
    def test_convert_between_every_format(self):
        mine = self.mine()
        binary = self.file("mine.351", mine)
        for name, args in (("to YAML", [binary, self.path("a.yaml")]),
                           ("back", [self.path("a.yaml"), self.path("b.351")]),
                           ("to CSV", [binary, self.path("a.csv")]),
                           ("CSV back, on the start-up data", [self.path("a.csv"), self.path("c.351")]),
                           ("CSV on a base", [self.path("a.csv"), self.path("d.351"), "--base",
                                              self.file("base.351", self.base())]),
                           ("--to over the extension", [binary, self.path("e.txt"), "--to", "yaml"]),
                           ("an unknown extension read by content", [self.path("e.txt"), self.path("f.351")])):
            with self.subTest(name):
                status, out, err = self.run_cli("convert", *args)
                self.assertEqual((status, out), (0, ""), err)
        self.assertTrue(self.text_of("a.yaml").startswith("# rz35x radio data"))
        self.assertEqual(read_memory(self.path("b.351")), mine, "binary -> YAML -> binary")
        self.assertEqual(read_memory(self.path("f.351")), mine)
        self.assertEqual(self.text_of("a.csv").split("\r\n")[2][:13], "5,,145.012500")
        self.assertEqual(read_memory(self.path("c.351")), mine, "the CSV's rows on the start-up data")
        expected = bytearray(mine)
        expected[87:89] = bytes([0x01, 0x25])
        expected[dialer(4) + 1] = 5
        self.assertEqual(read_memory(self.path("d.351")), expected,
                         "the base's options and dialer, its channel 09 blank as the CSV has none")

        # Writing a CSV from a whole radio says what it leaves out, unless --quiet.
        status, _, err = self.run_cli("convert", binary, self.path("g.csv"))
        self.assertEqual(err, "rz35xc: %s: only the channel table is written (a CSV holds no option, dialer or "
                              "factory data)\n" % self.path("g.csv"))
        self.assertEqual(self.run_cli("-q", "convert", binary, self.path("g.csv"))[2], "")

    def test_convert_through_standard_input_and_output(self):
        mine = self.mine()
        binary = self.file("mine.351", mine)
        self.run_cli("convert", binary, self.path("a.yaml"))
        status, out, err = self.run_cli("convert", binary, "-", "--to", "yaml", binary=True)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(out.decode(), self.text_of("a.yaml"))
        status, out, err = self.run_cli("convert", "-", "-", stdin=out, binary=True)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(out, file_bytes(mine), "standard input by content, standard output a channel data file")
        self.assertFalse([n for n in os.listdir(self.work) if n not in ("mine.351", "a.yaml")],
                         "no temporary file for standard output")
        status, out, err = self.run_cli("show", "-", stdin=self.text_of("a.yaml"))
        self.assertEqual((status, out, err), (0, self.run_cli("show", binary)[1], ""))
        status, _, err = self.run_cli("diff", "-", "-", stdin=self.text_of("a.yaml"))
        self.assertEqual(status, 3)
        self.assertIn("standard input: already read for another argument", err)

    def test_an_output_that_cannot_be_made_says_why(self):
        binary = self.file("mine.351", self.mine())
        os.mkdir(self.path("a-dir"))
        for name, out, reason in (("no such directory", self.path("none/y.yaml"), "no such directory"),
                                  ("under a file", os.path.join(binary, "y.yaml"), "no such directory"),
                                  ("a directory", self.path("a-dir"), "not a regular file")):
            with self.subTest(name):
                status, _, err = self.run_cli("convert", binary, out, "--to", "yaml")
                self.assertEqual((status, err), (3, "rz35xc: %s: %s\n" % (out, reason)))

    def test_bad_yaml_and_csv_exit_3_with_every_place(self):
        self.run_cli("convert", self.file("mine.351", self.mine()), self.path("a.yaml"))
        yaml = self.text_of("a.yaml")
        at = yaml.index('rx: "130.0000"')
        line = yaml.count("\n", 0, at) + 1
        column = at - yaml.rfind("\n", 0, at) + len("rx: ")
        bad_yaml = self.path("bad.yaml")
        with open(bad_yaml, "w") as f:
            f.write(yaml.replace('rx: "130.0000"', 'rx: "175.0000"', 1))
        bad_csv = self.path("bad.csv")
        with open(bad_csv, "w") as f:
            f.write("Location,Frequency,Tone\n3,145.500000,\n41,145.500000,\n7,145.500000,DTCS\n")
        cases = (
            ("YAML", bad_yaml, ["rz35xc: %s:%d:%d: rx \"175.0000\" is outside the permitted range 130.0000-174.0000"
                                % (bad_yaml, line, column)]),
            ("CSV", bad_csv, ["rz35xc: %s:3:1: Location 41 is not a memory channel 0-39" % bad_csv,
                              "rz35xc: %s:4:14: Tone DTCS: this radio has no DTCS" % bad_csv]),
        )
        for name, path, errors in cases:
            for out_name in ("out.351", "-"):
                with self.subTest(name, out=out_name):
                    target = out_name if out_name == "-" else self.path(out_name)
                    status, out, err = self.run_cli("convert", path, target)
                    self.assertEqual((status, out), (3, ""), err)
                    self.assertEqual(err.splitlines(), errors)
                    self.assertFalse(os.path.exists(self.path("out.351")))
            for command in (["show", path], ["write", path]):
                with self.subTest(name, command=command[0]):
                    status, out, err = self.run_cli(*command)
                    self.assertEqual((status, out, err.splitlines()), (3, "", errors))


if __name__ == "__main__":
    unittest.main()
