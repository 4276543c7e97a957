# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc and the ports it does not have to itself: a probe uses up a
session of a radio that answers once a power-up, and a port another
program holds is left alone."""

import unittest

from clilib import CliCase, POWER_CYCLE


class CliHeldPorts(CliCase):
    def test_a_probe_that_saw_an_answer_used_a_session(self):
        once = self.radio(self.start_up, "--sessions=1")
        silent = self.radio(self.start_up, "--silent")
        status, out, err = self.run_cli("ports", "--probe", "-p", once.path, "-p", silent.path)
        self.assertEqual(status, 0, err)
        self.assertEqual(out, "%s: a radio answered; %s\n" % (once.path, POWER_CYCLE))

        # The next run on that port learns why the radio is silent; the
        # port that gave no answer to the probe says what it always says.
        for radio, reason in ((once, "no answer after the probe of this port: " + POWER_CYCLE),
                              (silent, "no answer: is the radio on and in its programming state?")):
            with self.subTest(radio.path):
                status, _, err = self.run_cli("read", "-o", self.path("out.351"), "-p", radio.path)
                self.assertEqual((status, err), (4, "rz35xc: %s: %s\n" % (radio.path, reason)))

        # A transfer that gets its answer leaves the probe behind.
        twice = self.radio(self.start_up, "--sessions=2")
        self.assertEqual(self.run_cli("ports", "--probe", "-p", twice.path)[0], 0)
        self.assertEqual(self.run_cli("read", "-o", self.path("a.351"), "-p", twice.path)[0], 0)
        status, _, err = self.run_cli("read", "-o", self.path("b.351"), "-p", twice.path)
        self.assertEqual((status, err), (4, "rz35xc: %s: no answer: is the radio on and in its programming "
                                            "state?\n" % twice.path))

if __name__ == "__main__":
    unittest.main()
