# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc station: each radio programmed as its adapter's link appears in
the by-id directory (made only after the station starts, gone with the
last adapter), several at once, an adapter unplugged mid-write failing
that radio alone, and Ctrl-C ending with the day's tally."""

import os
import re
import shutil
import signal
import subprocess
import time
import unittest

from clilib import RZ35XC, CliCase, stop_by_signal


def link(n):
    return "usb-FTDI_FT232R_USB_UART_A%07d-if00-port0" % n


def watched_inodes(pid):
    """The inodes of the directories a process watches with inotify."""
    inodes = set()
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            if os.readlink("/proc/%d/fd/%s" % (pid, fd)) != "anon_inode:inotify":
                continue
            with open("/proc/%d/fdinfo/%s" % (pid, fd)) as f:
                inodes.update(int(m, 16) for m in re.findall(r"\binotify wd:\S+ ino:([0-9a-f]+)", f.read()))
        except FileNotFoundError:
            pass  # closed meanwhile
    return inodes


class Station(CliCase):
    def station(self, *args, by_id):
        """rz35xc station, its output and error in files, once it watches by_id."""
        with open(self.path("out"), "w") as out, open(self.path("err"), "w") as err:
            p = subprocess.Popen([RZ35XC, *args], stdout=out, stderr=err,
                                 env=self.cli_env(RZ35X_SERIAL_BY_ID=by_id))
        self.wait_for("the station to start", lambda: "Waiting for radios on " in self.text_of("err"))
        return p

    def wait_for(self, what, found, timeout=20):
        """What found() gives once it is true, looked at until timeout."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            got = found()
            if got:
                return got
            time.sleep(0.02)
        self.fail("%s did not come" % what)

    def lines_of(self, name, count):
        """The lines of a file of the test's, once it has count of them."""
        def lines():
            text = self.text_of(name) if os.path.exists(self.path(name)) else ""
            return text.splitlines() if len(text.splitlines()) >= count else None
        return self.wait_for("%d lines in %s" % (count, name), lines)

    def test_radios_as_they_are_plugged_in(self):
        plan = self.file("club.351", self.mine())
        serial = self.path("serial")
        by_id, log = os.path.join(serial, "by-id"), self.path("job.log")
        p = self.station("--log", log, "station", plan, "--verify", by_id=by_id)
        try:
            a = self.radio(self.theirs())
            os.makedirs(by_id)
            os.symlink(a.path, os.path.join(by_id, link(1)))
            self.assertIn("written and verified", self.lines_of(log, 1)[0])
            # Two at once; one adapter pulled out in the middle of its write.
            b, c = self.radio(self.theirs(), "--hangup-after=2300"), self.radio(self.theirs())
            os.symlink(b.path, os.path.join(by_id, link(2)))
            os.symlink(c.path, os.path.join(by_id, link(3)))
            lines = self.lines_of(log, 3)[1:]
            self.assertEqual(sorted("unplugged" in line for line in lines), [False, True], lines)
            # The last adapter takes the directory with it; the first one plugged in again is another radio.
            # Its link comes only once the station has looked at the directory gone: it watches the
            # parent then, and the directory made again only after that look.
            shutil.rmtree(by_id)
            self.wait_for("a watch on the parent", lambda: os.stat(serial).st_ino in watched_inodes(p.pid))
            os.mkdir(by_id)
            self.wait_for("a watch on the directory", lambda: os.stat(by_id).st_ino in watched_inodes(p.pid))
            d = self.radio(self.theirs())
            os.symlink(d.path, os.path.join(by_id, link(1)))
            self.assertIn("written and verified", self.lines_of(log, 4)[3])
        finally:
            stop_by_signal(p, signal.SIGINT)
        out, err = self.text_of("out"), self.text_of("err")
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
        p = self.station("--json", "station", "--job", job, by_id=by_id)
        os.symlink(b.path, os.path.join(by_id, link(2)))
        os.symlink(stranger.path, os.path.join(by_id, link(9)))
        self.lines_of("out", 2)
        self.wait_for("the stranger's line", lambda: "A0000009: plugged in" in self.text_of("err"))
        stop_by_signal(p, signal.SIGINT)
        out, err = self.text_of("out"), self.text_of("err")
        self.assertEqual(p.returncode, 0, err)
        self.assertIn("A0000009: plugged in, but the job names no plan for this adapter", err)
        self.assertIn("2 of 2 radios written", err)
        self.assertEqual(self.stop(b)[80:1656], self.image_with(3, [1, 0x46, 0, 0])[80:1656])
        self.assertEqual(self.stop(stranger), self.theirs())
        self.assertIn('"label":"unit 1"', out)

if __name__ == "__main__":
    unittest.main()
