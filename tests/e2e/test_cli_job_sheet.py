# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc report: the job sheet from a job log's JSON records, with the
plan's channel listing, to standard output, a file or a print queue."""

import hashlib
import json
import unittest

from clilib import CliCase


class JobSheet(CliCase):
    def test_a_sheet_of_the_radios_written(self):
        plan = self.file("club.351", self.mine())
        a, b = self.radio(self.theirs()), self.radio(self.theirs())
        log = self.path("job.log")
        status, _, err = self.run_cli("--json", "--log", log, "write", plan, "-p", a.path, "-p", b.path, "--verify")
        self.assertEqual(status, 0, err)
        status, out, err = self.run_cli("report", log, binary=True)
        self.assertEqual(status, 0, err)
        sheet = out.decode()
        with open(plan, "rb") as f:
            sha = hashlib.sha256(f.read()).hexdigest()
        self.assertIn("Plan: %s\r\nSHA-256: %s\r\n" % (plan, sha), sheet)
        for r in (a, b):
            self.assertRegex(sheet, r"\d{4}-\d\d-\d\dT\S+Z  %s  .*written and verified  \d+\.\d s\r\n" % r.path)
        self.assertIn("2 of 2 radios programmed", sheet)
        # The listing as the editor prints it: channel 05 in use, the page ended by a form feed.
        self.assertIn("RZ-351 CH Data Editor", sheet)
        self.assertIn("\r\n 05  145.0125  ", sheet)
        self.assertTrue(sheet.endswith("\f"))

        # The same bytes into a file, and to a print queue that is a file.
        status, _, err = self.run_cli("report", log, "-o", self.path("sheet.txt"))
        self.assertEqual(status, 0, err)
        self.assertEqual(self.text_of("sheet.txt").encode(), out)
        status, _, err = self.run_cli("report", log, "--printer", self.path("queue"))
        self.assertEqual(status, 0, err)
        self.assertEqual(self.text_of("queue").encode(), out)

    def record(self, time, label, plan, sha, outcome="written and verified"):
        return json.dumps({"time": time, "command": "write", "port": "/dev/ttyUSB0", "name": "A50285BI",
                           "label": label, "radio_serial": None, "file": plan, "sha256": sha, "outcome": outcome,
                           "status": 0, "seconds": 7.1, "differences": []})

    def test_since_labels_and_a_plan_changed_since(self):
        plan = self.file("club.351", self.mine())
        with open(plan, "rb") as f:
            sha = hashlib.sha256(f.read()).hexdigest()
        log = self.path("job.log")
        with open(log, "w") as f:
            f.write("2027-01-01T09:00:00Z  COM1  written  7.1 s\n")  # a text record: no part of the sheet
            f.write(self.record("2027-01-01T09:00:00Z", "unit 1", plan, sha) + "\n")
            f.write(self.record("2027-01-02T09:00:00Z", "unit 2", plan, sha) + "\n")
            f.write(self.record("2027-01-02T10:00:00Z", "unit 3\x1b[2J", plan, "00" * 32) + "\n")
            f.write('{"time":"2027-01-02T11:00')  # cut by a run that was killed
        status, out, err = self.run_cli("report", log, "--since", "2027-01-02", "--label", "unit 2")
        self.assertEqual(status, 0, err)
        self.assertIn("Job sheet, 2027-01-02", out)
        self.assertIn("unit 2", out)
        self.assertNotIn("unit 1", out)
        self.assertIn("1 of 1 radio programmed", out)
        self.assertIn(" 05  145.0125", out)

        # Another SHA-256 is another plan, whose file is no longer what was written.
        status, out, err = self.run_cli("report", log, "--since", "2027-01-02T09:30")
        self.assertEqual(status, 0, err)
        self.assertIn("unit 3\\x1b[2J", out, "a label's controls are escaped")
        self.assertIn("listing is left out: %s has changed since (its SHA-256 is now %s)" % (plan, sha), out)
        self.assertNotIn(" 05  145.0125", out)
        # Both on one sheet: the listing under the SHA-256 the file still has.
        status, out, err = self.run_cli("report", log, "--since", "2027-01-02")
        self.assertEqual(status, 0, err)
        self.assertLess(out.index(" 05  145.0125"), out.index("has changed since (its SHA-256 is now %s)" % sha))

        for args, text in ((("--since", "2028-01-01"), "no radio written or verified since 2028-01-01T00:00:00Z"),
                           (("--since", "Monday"), "--since: takes a date")):
            status, out, err = self.run_cli("report", log, *args)
            self.assertEqual((status, out), (2 if "Monday" in args else 3, ""), err)
            self.assertIn(text, err)
        with open(log, "w") as f:
            f.write("2027-01-01T09:00:00Z  COM1  written  7.1 s\n")
        status, _, err = self.run_cli("report", log)
        self.assertEqual(status, 3)
        self.assertIn("a job sheet is made from a log written with --json --log", err)


if __name__ == "__main__":
    unittest.main()
