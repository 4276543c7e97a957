# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc station: each radio programmed as its adapter's link appears in
the by-id directory (made only after the station starts, gone with the
last adapter), several at once, an adapter unplugged mid-write failing
that radio alone, and Ctrl-C ending with the day's tally."""

import os
import shutil
import signal
import subprocess
import time
import unittest

from clilib import RZ35XC, CliCase, stop_by_signal


def link(n):
    return "usb-FTDI_FT232R_USB_UART_A%07d-if00-port0" % n


class Station(CliCase):
    def wait_for_lines(self, log, count, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(log):
                with open(log) as f:
                    lines = f.read().splitlines()
                if len(lines) >= count:
                    return lines
            time.sleep(0.05)
        self.fail("%d summary lines did not come" % count)

    def test_radios_as_they_are_plugged_in(self):
        plan = self.file("club.351", self.mine())
        by_id, log = self.path("serial/by-id"), self.path("job.log")
        p = subprocess.Popen([RZ35XC, "--log", log, "station", plan, "--verify"], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=self.cli_env(RZ35X_SERIAL_BY_ID=by_id))
        try:
            time.sleep(0.3)
            a = self.radio(self.theirs())
            os.makedirs(by_id)
            os.symlink(a.path, os.path.join(by_id, link(1)))
            self.assertIn("written and verified", self.wait_for_lines(log, 1)[0])
            # Two at once; one adapter pulled out in the middle of its write.
            b, c = self.radio(self.theirs(), "--hangup-after=2300"), self.radio(self.theirs())
            os.symlink(b.path, os.path.join(by_id, link(2)))
            os.symlink(c.path, os.path.join(by_id, link(3)))
            lines = self.wait_for_lines(log, 3)[1:]
            self.assertEqual(sorted("unplugged" in line for line in lines), [False, True], lines)
            # The last adapter takes the directory with it; the first one plugged in again is another radio.
            shutil.rmtree(by_id)
            time.sleep(0.3)
            d = self.radio(self.theirs())
            os.makedirs(by_id)
            os.symlink(d.path, os.path.join(by_id, link(1)))
            self.assertIn("written and verified", self.wait_for_lines(log, 4)[3])
        finally:
            out, err = stop_by_signal(p, signal.SIGINT)
        self.assertEqual(p.returncode, 4, err)
        self.assertIn("3 of 4 radios written and verified; 1 failed", err)
        self.assertNotIn("To rerun", err)
        self.assertIn("A0000002: writing", err, "a line a radio and stage off a terminal")
        self.assertIn("the cable was unplugged at channel", err)
        self.assertEqual(len(out.splitlines()), 4, out)
        for r in (a, c, d):
            self.assertEqual(self.stop(r)[80:1656], self.mine()[80:1656])

    def test_every_radio_programmed_is_exit_0_and_a_job_names_plans(self):
        taxi, sup = self.file("taxi.351", self.mine()), self.file("sup.351", self.image_with(3, [1, 0x46, 0, 0]))
        job = self.path("job.csv")
        with open(job, "w") as f:
            f.write("port,plan,label\nA0000001,%s,unit 1\nA0000002,%s,unit 2\n" % (taxi, sup))
        by_id = self.adapters({})
        a, b, stranger = self.radio(self.theirs()), self.radio(self.theirs()), self.radio(self.theirs())
        os.symlink(a.path, os.path.join(by_id, link(1)))  # there before the station starts
        p = subprocess.Popen([RZ35XC, "--json", "station", "--job", job], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=self.cli_env(RZ35X_SERIAL_BY_ID=by_id))
        time.sleep(0.3)
        os.symlink(b.path, os.path.join(by_id, link(2)))
        os.symlink(stranger.path, os.path.join(by_id, link(9)))
        time.sleep(2)
        out, err = stop_by_signal(p, signal.SIGINT)
        self.assertEqual(p.returncode, 0, err)
        self.assertIn("A0000009: plugged in, but the job names no plan for this adapter", err)
        self.assertIn("2 of 2 radios written", err)
        self.assertEqual(self.stop(b)[80:1656], self.image_with(3, [1, 0x46, 0, 0])[80:1656])
        self.assertEqual(self.stop(stranger), self.theirs())
        self.assertIn('"label":"unit 1"', out)


if __name__ == "__main__":
    unittest.main()
