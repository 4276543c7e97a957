# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""Each radio by its own serial number (its factory data's): in summaries,
JSON, the log and the backups, and a radio's backup refused for another
radio."""

import json
import os
import re
import unittest

from clilib import CliCase


def with_serial(image, digits):
    """The image with its factory data's serial number (bytes 35..37, BCD)."""
    image = bytearray(image)
    image[35:38] = bytes.fromhex(digits)
    return image


class Serials(CliCase):
    def test_every_line_knows_the_radio(self):
        plan = self.file("plan.351", self.mine())
        a = self.radio(with_serial(self.theirs(), "123456"))
        b = self.radio(with_serial(self.theirs(), "654321"), "--no-factory")
        log = self.path("job.log")
        status, out, err = self.run_cli("--log", log, "write", plan, "-p", a.path, "-p", b.path)
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        self.assertRegex(lines[0], r"Z  %s +123456   \S*plan\.351  written" % re.escape(a.path))
        self.assertRegex(lines[1], r"Z  %s +unknown  \S*plan\.351  written" % re.escape(b.path),
                         "a radio that sends no factory data")
        status, out, _ = self.run_cli("--json", "verify", plan, "-p", a.path, "-p", b.path)
        self.assertEqual([json.loads(line).get("radio_serial") for line in out.splitlines()][:2], ["123456", None])

        status, out, _ = self.run_cli("backups")
        listed = [line for line in out.splitlines() if "before a write" in line]
        self.assertEqual(len(listed), 2, out)
        self.assertTrue(any("  123456  " in line for line in listed), listed)
        self.assertTrue(any("  unknown  " in line for line in listed), listed)
        status, out, _ = self.run_cli("--json", "backups", "--radio", "123456")
        records = [json.loads(line) for line in out.splitlines()]
        self.assertEqual({r["radio_serial"] for r in records}, {"123456"})
        self.assertEqual(len(records), 2, "the write's and the verify's")

    def test_a_radios_backup_goes_back_into_that_radio_alone(self):
        plan = self.file("plan.351", self.mine())
        a = self.radio(with_serial(self.theirs(), "123456"))
        self.assertEqual(self.run_cli("write", plan, "-p", a.path)[0], 0)
        (backup,) = [os.path.join(self.backups, n) for n in self.backup_names()]
        status, out, _ = self.run_cli("backups")
        self.assertIn("To put back what radio 123456 held before its last write (on %s): rz35xc write %s -p %s" %
                      (a.path, backup, a.path), out)

        # The port now holds another radio.
        b = self.radio(with_serial(self.theirs(), "654321"))
        status, _, err = self.run_cli("write", backup, "-p", b.path)
        self.assertEqual(status, 3, err)
        self.assertIn("%s: %s is the backup of radio 123456, and this is radio 654321: not written "
                      "(--force writes it all the same)" % (b.path, backup), err)
        self.assertEqual(self.stop(b)[80:1656], with_serial(self.theirs(), "654321")[80:1656], "nothing written")

        for extra, note in ((["--force"], None), (["--no-backup"], "nothing is read first")):
            with self.subTest(extra[0]):
                c = self.radio(with_serial(self.theirs(), "654321"))
                status, _, err = self.run_cli("write", backup, "-p", c.path, *extra)
                self.assertEqual(status, 0, err)
                if note:
                    self.assertIn(note, err)
        status, _, err = self.run_cli("write", backup, "-p", a.path)
        self.assertEqual(status, 0, "its own radio takes it: " + err)

    def test_backups_filtered_over_time_and_pruned_on_demand(self):
        plan = self.file("plan.351", self.mine())
        radio = self.radio(with_serial(self.theirs(), "123456"))
        self.assertEqual(self.run_cli("write", plan, "--verify", "-p", radio.path)[0], 0)
        for args, kinds in ((["--kind", "read-back"], ["read-back"]), (["--since", "2000-01-01"], None),
                            (["--since", "2999-01-01T00:00"], []), (["--kind", "read", "--radio", "123456"], [])):
            with self.subTest(" ".join(args)):
                status, out, err = self.run_cli("--json", "backups", *args)
                self.assertEqual(status, 0, err)
                listed = [json.loads(line)["kind"] for line in out.splitlines()]
                self.assertEqual(listed, kinds if kinds is not None else ["read-back", "before-write"])
        for args in (["--since", "2026-13-01"], ["--since", "yesterday"], ["--prune", "--radio", "123456"],
                     ["--dry-run"]):
            with self.subTest(" ".join(args)):
                self.assertEqual(self.run_cli("backups", *args)[0], 2)
        # Everything is young: a prune keeps all, and says so.
        status, out, err = self.run_cli("backups", "--prune", "--dry-run")
        self.assertEqual((status, out, err), (0, "", "0 would go, 2 kept\n"))
        self.assertEqual(len(self.backup_names()), 2)


if __name__ == "__main__":
    unittest.main()
