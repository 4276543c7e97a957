# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc's messages for what goes wrong on the line, against simulated
radios with faults: each names what happened and what to do."""

import os
import pty
import unittest

from clilib import CliCase


class CliMessages(CliCase):
    def test_each_fault_names_the_block_or_the_fix(self):
        path = self.file("mine.351", self.mine())
        out = self.path("out.351")
        for name, faults, command, message in (
                ("a channel refused", ["--refuse=19"], ["write", path],
                 "channel 17 (block 19 of 52) refused by the radio"),
                ("the option block refused", ["--refuse=1"], ["write", path],
                 "option data (block 1 of 52) refused by the radio"),
                ("a dialer memory refused", ["--refuse=52"], ["write", path],
                 "dialer M9 (block 52 of 52) refused by the radio"),
                ("the factory part refused", ["--refuse=2"], ["write", path, "--all"],
                 "factory data (block 2 of 54) refused by the radio"),
                ("a read's check byte", ["--always-bad-check=3"], ["read", "-o", out],
                 "block 3 of a read had a wrong check byte"),
                ("a write's read-back", ["--always-bad-check=5"], ["write", path, "--verify"],
                 "block 5 of a read had a wrong check byte"),
                ("no echo", ["--no-echo-after=0"], ["read", "-o", out], "no echo: is the cable on this port?"),
                ("echo and no answer", ["--silent"], ["write", path],
                 "no answer: is the radio on and in its programming state?")):
            with self.subTest(name):
                radio = self.radio(self.theirs(), *faults)
                status, _, err = self.run_cli(*command, "-p", radio.path)
                self.assertEqual(status, 4, err)
                # A write that failed once blocks went out adds the backup that puts the radio back.
                line = "rz35xc: %s: %s" % (radio.path, message)
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertTrue(err == line + "\n" or err.startswith(line + "; the radio may now hold"), err)
                self.assertFalse(os.path.exists(out))

    def test_a_port_with_nothing_on_it_echoes_nothing(self):
        master, slave = pty.openpty()
        port = os.ttyname(slave)
        try:
            status, _, err = self.run_cli("read", "-o", self.path("x.351"), "-p", port)
            self.assertEqual((status, err), (4, "rz35xc: %s: no echo: is the cable on this port?\n" % port))
        finally:
            os.close(master)
            os.close(slave)


if __name__ == "__main__":
    unittest.main()
