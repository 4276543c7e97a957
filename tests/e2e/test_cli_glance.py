# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""A fleet run that reads at a glance: the tally and the one command that
runs the radios that did not succeed again, a dry run that says each set of
differences once, progress that never scrolls, one clock for a radio, and a
probe that names each port once."""

import json
import os
import re
import shlex
import signal
import subprocess
import unittest

import tmuxlib
from clilib import CliCase, RZ35XC, stop_by_signal, wait_for_step


class Glance(CliCase):
    def rerun_of(self, err):
        """The command of the rerun line, as a list of words."""
        m = re.search(r"(?m)^To rerun the (?:one|\d+) that did not succeed: (.*)$", err)
        self.assertTrue(m, err)
        return shlex.split(m.group(1))

    def test_a_fleet_ends_with_a_tally_and_the_command_for_the_rest(self):
        plan, other = self.file("plan.351", self.mine()), self.file("other.351", self.image_with(3, [1, 0x46, 0, 0]))
        good, bad, planned = self.radio(self.theirs()), self.radio(self.theirs(), "--refuse=3"), \
            self.radio(self.theirs(), "--ident=KT408")
        args = ["--log", self.path("job.log"), "write", plan, "--verify", "-p", good.path, "-p", bad.path,
                "--port=%s=%s" % (planned.path, other)]
        status, out, err = self.run_cli(*args)
        self.assertEqual(status, 4, err)
        self.assertIn("\n1 of 3 radios written and verified; 2 failed\n", err)
        # The same options and plans, the ports that failed alone, each with its own plan.
        self.assertEqual(self.rerun_of(err), ["rz35xc", "--log", self.path("job.log"), "write", plan, "--verify",
                                              "-p", bad.path, "-p", "%s=%s" % (planned.path, other)])
        status, out, _ = self.run_cli(*args[:-1], "--json")
        records = [json.loads(line) for line in out.splitlines()]
        self.assertEqual(records[-1], {"tally": "1 of 2 radios written and verified; 1 failed", "command": "write",
                                       "radios": 2, "succeeded": 1, "failed": 1, "cancelled": 0, "other": 0,
                                       "rerun": "rz35xc --log %s write %s --verify --json -p %s"
                                                % (self.path("job.log"), plan, bad.path)})
        with open(self.path("job.log"), encoding="utf-8") as log:
            self.assertNotIn("tally", log.read(), "the job log keeps a line per radio")
        # All well: the tally, and nothing to run again.
        status, _, err = self.run_cli("verify", plan, "-p", good.path, "-p", self.radio(self.mine()).path)
        self.assertEqual((status, err.splitlines()[-1]), (0, "2 of 2 radios the same"), err)

    def test_a_stopped_fleet_gets_one_command_not_a_restore_each(self):
        plan = self.file("plan.351", self.mine())
        radios = [self.radio(self.theirs(), "--pace=2400") for _ in range(3)]
        ports = [a for r in radios for a in ("-p", r.path)]
        trace = self.path("trace.txt")
        p = subprocess.Popen([RZ35XC, "write", plan, "--no-backup", *ports], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=self.cli_env(RZ35X_TRACE=trace))
        wait_for_step(trace, [r.path for r in radios], "write")
        _, err = stop_by_signal(p, signal.SIGINT)
        self.assertEqual(p.returncode, 130, err)
        self.assertNotIn("puts back", err)
        self.assertIn("rz35xc: 3 radios: stopped mid-write, so each may hold part of the file", err)
        self.assertIn("0 of 3 radios written; 3 cancelled", err)
        self.assertEqual(self.rerun_of(err), ["rz35xc", "write", plan, "--no-backup", *ports])

    def test_a_dry_run_says_each_set_of_differences_once(self):
        plan = self.file("plan.351", self.mine())
        alike = [self.radio(self.theirs()) for _ in range(3)]
        odd = self.radio(self.image_with(2, [1, 0x44, 0x50, 0]))
        ports = [a for r in alike + [odd] for a in ("-p", r.path)]
        status, out, _ = self.run_cli("write", plan, "--dry-run", *ports)
        self.assertEqual(status, 1)
        lines = out.splitlines()
        header = ", ".join("%s (111111)" % r.path for r in alike) + ":"
        self.assertEqual(lines.count(header), 1, out)
        first = lines.index(header)
        (own,) = [i for i, line in enumerate(lines) if line.startswith(odd.path + " (")]
        self.assertIn("  channel 09 Rx Freq.: 146.5200 -> ---.----", lines[first:own])
        self.assertIn("  channel 02 Rx Freq.: 144.5000 -> ---.----", lines[own:])
        self.assertEqual(sum(1 for line in lines if "channel 05 Rx Freq." in line), 2, "once a set, not once a port")


class GlanceOnATerminal(CliCase):
    def run_in_tmux(self, args, height, timeout=60):
        """rz35xc in a tmux pane of height lines: every line it left, the
        scrollback first."""
        with tmuxlib.Tmux(width=100, height=height) as t:
            # Paced radios on a busy machine: a slow byte is no fault here.
            env = {k: v for k, v in self.cli_env(RZ35X_SERIAL_TIMEOUT_MS="5000").items()
                   if k.startswith(("RZ35X", "HOME", "XDG"))}
            # The pane takes its size a moment after it starts, and its
            # tmux moves no cursor up onto the pane's first line.
            t.start("sleep 0.5; echo; " + " ".join(shlex.quote(a) for a in [RZ35XC, *args]), env=env)
            t.wait_for("RZ35X-E2E-DONE", timeout=timeout)
            out = t.tmux("capture-pane", "-t", "e2e", "-p", "-J", "-S", "-", "-E", "-").stdout
        return out.split("RZ35X-E2E-DONE")[0].splitlines()

    def test_progress_folds_and_leaves_nothing_stale(self):
        plan = self.file("plan.351", self.mine())
        radios = [self.radio(self.theirs(), "--pace=9600") for _ in range(12)]
        ports = [a for r in radios for a in ("-p", r.path)]
        lines = self.run_in_tmux(["write", plan, "--no-backup", *ports], height=8)
        self.assertFalse([line for line in lines if "writing " in line], "no progress left behind:\n" +
                         "\n".join(lines))
        for r in radios:
            self.assertEqual(sum(1 for line in lines if re.search(re.escape(r.path) + r" +\S+ +\S*plan\.351", line)), 1)
        self.assertIn("12 of 12 radios written", lines)

    def test_one_clock_for_a_radio_and_time_left_for_the_whole_run(self):
        plan = self.file("plan.351", self.mine())
        radio = self.radio(self.theirs(), "--pace=9600")
        p = subprocess.Popen(["script", "-qfec", " ".join(shlex.quote(a) for a in [
            RZ35XC, "write", plan, "--verify", "-p", radio.path]), "/dev/null"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.cli_env(RZ35X_SERIAL_TIMEOUT_MS="5000"))
        shown = p.communicate(timeout=60)[0].decode()
        first_read = re.search(r"reading .*? (\d+:\d\d) left", shown)
        self.assertTrue(first_read, shown)
        minutes, seconds = first_read.group(1).split(":")
        # Reading, writing and reading back at 9600 bps take nearly six seconds; the read alone two.
        self.assertGreaterEqual(int(minutes) * 60 + int(seconds), 5, first_read.group(0))
        last = re.findall(r"written and verified \((\d+\.\d) s\)", shown)
        summary = re.search(r"written and verified  (\d+\.\d) s", shown)
        self.assertTrue(last and summary, shown)
        self.assertEqual(last[-1], summary.group(1), "the progress line and the summary say the same seconds")

    def test_probe_names_each_port_once(self):
        radio = self.radio(self.theirs())
        lines = self.run_in_tmux(["ports", "--probe", "-p", radio.path], height=25)
        named = [line for line in lines if radio.path in line]
        self.assertEqual(len(named), 1, lines)
        self.assertTrue(named[0].startswith("%s: a radio answered" % radio.path), named)


if __name__ == "__main__":
    unittest.main()
