# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc's messages for what goes wrong on the line, against simulated
radios with faults: each names what happened and what to do."""

import os
import pty
import re
import unittest
from concurrent.futures import ThreadPoolExecutor

import tmuxlib
from clilib import IDLE_PORT, CliCase, Radio
from test_manual_pages import page_sections


def troubleshooting():
    """The manual's TROUBLESHOOTING section as plain text."""
    return page_sections(os.path.join(tmuxlib.MAN_DIR, "rz35xc.1"))[1]["TROUBLESHOOTING"]


def in_the_manual(message):
    """Whether the TROUBLESHOOTING section lists the message, whichever
    block it names."""
    failed_back = "written; the read-back failed: "
    if message.startswith(failed_back):
        return failed_back.strip() in troubleshooting() and in_the_manual(message[len(failed_back):])
    place = re.compile(r"(channel \d+|option data|dialer M\d|factory data) \(block \d+ of \d+\)|block \d+")
    return place.sub("PLACE", message) in place.sub("PLACE", troubleshooting())


class CliMessages(CliCase):
    def test_each_fault_names_the_block_or_the_fix(self):
        path = self.file("mine.351", self.mine())
        out = "out.351"  # in the case's own directory
        write = ["write", path, "--no-backup"]
        # A case that ends on silence waits out the time-out (twice, with the
        # retry): long enough for a busy machine's stall. The others never wait
        # it out: theirs only has to outlast any stall. They run side by side.
        silence, answered = "3000", "30000"
        cases = (
            ("a channel refused", answered, ["--refuse=19"], ["write", path],
             "channel 17 (block 19 of 52) refused by the radio"),
            ("the option block refused", answered, ["--refuse=1"], ["write", path],
             "option data (block 1 of 52) refused by the radio"),
            ("a dialer memory refused", answered, ["--refuse=52"], ["write", path],
             "dialer M9 (block 52 of 52) refused by the radio"),
            ("the factory part refused", answered, ["--refuse=2"], ["write", path, "--all"],
             "factory data (block 2 of 54) refused by the radio"),
            ("a read's check byte", answered, ["--always-bad-check=3"], ["read", "-o", out],
             "block 3 of a read had a wrong check byte"),
            ("a write's read-back", answered, ["--always-bad-check=5"], write + ["--verify"],
             "written; the read-back failed: block 5 of a read had a wrong check byte"),
            ("no echo", silence, ["--no-echo-after=0"], ["read", "-o", out],
             "no echo: is the cable on this port and plugged in?"),
            ("echo and no answer", silence, ["--silent"], ["write", path],
             "no answer: is the radio on and in its programming state?"),
            ("turned off in a write", silence, ["--off-at=19"], write,
             "the radio stopped answering at channel 17 (block 19 of 52): was it turned off, or is its "
             "battery flat?"),
            ("turned off in a write of all", silence, ["--off-at=19"], write + ["--all"],
             "the radio stopped answering at channel 15 (block 19 of 54): was it turned off, or is its "
             "battery flat?"),
            ("turned off in a read", silence, ["--off-at=19"], ["read", "-o", out],
             "the radio stopped answering at block 19: was it turned off, or is its battery flat?"),
            # The radio's 650th byte on the line is within channel 17's block, its 130th
            # within the fourth block of a read.
            ("unplugged in a write", answered, ["--hangup-after=650"], write,
             "the cable was unplugged at channel 17 (block 19 of 52): plug it in again"),
            ("unplugged in a read", answered, ["--hangup-after=130"], ["read", "-o", out],
             "the cable was unplugged at block 4: plug it in again"),
            ("unplugged before the blocks", answered, ["--hangup-after=3"], ["read", "-o", out],
             "the cable was unplugged: plug it in again"),
            # A third session (the read before, the write, then the read-back) gets no answer.
            ("a read-back with no answer", silence, ["--sessions=2"], ["write", path, "--verify"],
             "written; the read-back got no answer: turn the radio off and on, then run verify"))
        radios = [self.radio(self.theirs(), *faults) for _, _, faults, _, _ in cases]

        def attempt(i):
            _, ms, _, command, _ = cases[i]
            # Each in a directory of its own, its home (for the backups) too.
            home = self.path("case%d" % i)
            os.mkdir(home)
            command = [os.path.join(home, out) if a == out else a for a in command]
            status, _, err = self.run_cli(*command, "-p", radios[i].path,
                                          env={"HOME": home, "XDG_DATA_HOME": home, "RZ35X_SERIAL_TIMEOUT_MS": ms})
            return status, err, os.path.exists(os.path.join(home, out))

        with ThreadPoolExecutor(max_workers=6) as pool:
            results = list(pool.map(attempt, range(len(cases))))
        for (name, _, _, _, message), radio, (status, err, wrote) in zip(cases, radios, results):
            with self.subTest(name):
                self.assertEqual(status, 4, err)
                # A write that failed once blocks went out adds the backup that puts the radio back.
                line = "rz35xc: %s: %s" % (radio.path, message)
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertTrue(err == line + "\n" or err.startswith(line + "; the radio may now hold"), err)
                self.assertNotIn("may now hold", err if message.startswith("written") else "")
                self.assertTrue(in_the_manual(message), "the manual's TROUBLESHOOTING lists: " + message)
                self.assertFalse(wrote)

    def test_an_echo_that_stops_anywhere_is_the_cable(self):
        """Once the echo stops, the radio's own bytes are taken for echoes and
        the radio seems to say nonsense or nothing: the message still names
        the cable, wherever it stopped."""
        path = self.file("mine.351", self.mine())
        # The first blocks byte by byte, then a stride that falls on every
        # place in a block (type, data, check byte) somewhere in the write.
        cases = [("write", n) for n in list(range(0, 64)) + list(range(64, 1800, 37))]
        cases += [("read", n) for n in range(0, 90, 3)]

        def attempt(case):
            what, n = case
            memory = self.file("%s-%d.351" % case, self.theirs())
            radio = Radio(memory, "--no-echo-after=%d" % n)
            command = ["write", path, "--no-backup"] if what == "write" else ["read", "-o", self.path("r%d.351" % n)]
            status, _, err = self.run_cli(*command, "-p", radio.path, env={"RZ35X_SERIAL_TIMEOUT_MS": "100"})
            radio.stop()
            return case, status, err

        with ThreadPoolExecutor(max_workers=6) as pool:
            results = list(pool.map(attempt, cases))
        for (what, n), status, err in results:
            with self.subTest(what=what, n=n):
                if status == 0:
                    # Only an echo that stopped after the last byte sent goes unseen.
                    self.assertGreater(n, 1650 if what == "write" else 60, "%s with the echo stopping at %d" % (what, n))
                    continue
                self.assertEqual(status, 4, err)
                self.assertIn(": no echo: is the cable on this port and plugged in?", err)

    def test_a_port_with_nothing_on_it_echoes_nothing(self):
        master, slave = pty.openpty()
        port = os.ttyname(slave)
        try:
            status, _, err = self.run_cli("read", "-o", self.path("x.351"), "-p", port, env=IDLE_PORT)
            self.assertEqual((status, err), (4, "rz35xc: %s: no echo: is the cable on this port and plugged in?\n" % port))
        finally:
            os.close(master)
            os.close(slave)


if __name__ == "__main__":
    unittest.main()
