# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc refuses a command line that cannot do what it says before any
radio hears a byte: two radios read into one file, a port's own file where
the command takes one file for all."""

import os
import unittest

from clilib import CliCase


class CliGuards(CliCase):
    def logged_radio(self):
        """A radio that writes down every byte it hears; its log's path."""
        log = self.path("radio%d.log" % len(self.radios))
        return self.radio(self.start_up, "--log=" + log), log

    def assert_untouched(self, log):
        with open(log) as f:
            self.assertEqual(f.read(), "", "the radio heard nothing")

    def test_two_radios_into_one_file_after_resolving(self):
        a, log_a = self.logged_radio()
        b, log_b = self.logged_radio()
        for d in ("linked", "dangling", "x1", "x2", "real"):
            os.mkdir(self.path(d))
        self.file("linked/2.351", self.start_up)
        os.symlink("2.351", self.path("linked/1.351"))
        os.symlink("2.351", self.path("dangling/1.351"))
        os.symlink("real", self.path("d1"))
        os.symlink("real", self.path("d2"))
        for name, pattern in (("a link to the other's file", "linked/{n}.351"),
                              ("a link to a file not there yet", "dangling/{n}.351"),
                              ("one file through two directories", "x{n}/../y.351"),
                              ("two links to one directory", "d{n}/z.351")):
            with self.subTest(name):
                status, out, err = self.run_cli("read", "-o", self.path(pattern), "-p", a.path, "-p", b.path)
                self.assertEqual(status, 2, err)
                self.assertIn("are the same file", err)
                self.assertNotIn("put {port} or {n}", err)
                self.assertEqual(out, "")
        self.assert_untouched(log_a)
        self.assert_untouched(log_b)
        # Two files that only look alike are two files.
        status, _, err = self.run_cli("read", "-o", self.path("x{n}/y.351"), "-p", a.path, "-p", b.path)
        self.assertEqual(status, 0, err)

    def test_a_ports_own_file_only_where_the_command_takes_one(self):
        radio, log = self.logged_radio()
        image = self.file("a.351", self.start_up)
        port_file = radio.path + "=" + image
        # write and verify take a file per port; read and clone do not.
        for args in (["read", "-o", self.path("out.351"), "-p", port_file],
                     ["clone", "--from", radio.path, "-p", port_file],
                     ["clone", "--from", port_file, "-p", radio.path]):
            with self.subTest(args[0]):
                status, _, err = self.run_cli(*args)
                self.assertEqual(status, 2, err)
                self.assertIn("rz35xc: %s: PORT=FILE" % port_file, err)
        self.assert_untouched(log)
        self.assertEqual(self.backup_names(), [], "no read, no backup")


if __name__ == "__main__":
    unittest.main()
