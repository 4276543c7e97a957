# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc for a shop's fleet against simulated radios on pseudo-terminals:
the backup before each write, the dry run, a CSV landing on the radio,
several radios read and verified at once, clone, a plan per port, and one
line per radio in summaries, logs and JSON."""

import hashlib
import json
import os
import re
import signal
import subprocess
import unittest

from clilib import SILENCE, CliCase, FTDI, RZ35XC, TAIL, channel, read_memory, sent_back, stop_by_signal, \
    wait_for_step

USER = slice(80, TAIL)  # the part a write sends
TIME = r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ"


class Fleet(CliCase):
    def image(self, row, bcd, factory=None):
        image = self.image_with(row, bcd)
        if factory is not None:
            image[0:80] = bytes([factory] * 80)
        return image

    def written(self, before, plan):
        """A radio that held before, after a write of plan."""
        after = bytearray(before)
        after[USER] = plan[USER]
        return after

    # Never lose what the radio held

    def test_a_write_keeps_each_radios_contents_as_a_backup_named_by_port(self):
        mine = self.file("mine.351", self.mine())
        theirs, other = self.theirs(), self.image(7, [0x01, 0x47, 0x00, 0x00], factory=0x22)
        # A read that fails at once, not on silence: the others keep the long time-out.
        a, b, bad = self.radio(theirs), self.radio(other), self.radio(theirs, "--ident=KT408")
        status, out, err = self.run_cli("write", mine, "-p", a.path, "-p", bad.path, "-p", b.path)
        self.assertEqual(status, 4, err)
        self.assertIn("rz35xc: %s: wrong radio" % bad.path, err)
        self.assertEqual(self.stop(bad), theirs, "a radio whose read fails is not written")
        self.assertEqual(self.stop(a), self.written(theirs, self.mine()), "the others go on")

        status, out, err = self.run_cli("backups")
        self.assertEqual(status, 0, err)
        lines = out.splitlines()[1:-1]
        self.assertEqual(len(lines), 2, out)
        ports = [re.match(r"^\S+ +before a write +(\S+) ", line) for line in lines]
        self.assertTrue(all(ports), lines)
        self.assertEqual(sorted(m.group(1) for m in ports), sorted([a.path, b.path]))

        status, out, err = self.run_cli("backups", "--port", b.path)
        self.assertEqual(status, 0, err)
        (line,) = out.splitlines()[1:-1]
        name = line.split()[0]
        with open(os.path.join(self.backups, name), "rb") as f:
            self.assertEqual(read_memory(f.name), sent_back(other), "what b held")
        hint = out.splitlines()[-1]
        self.assertEqual(hint, "To put back what radio %s held before its last write (on %s): rz35xc write %s -p %s"
                         % (line.split()[5], b.path, os.path.join(self.backups, name), b.path))
        # The hint's command puts it back.
        status, _, err = self.run_cli(*hint.split("rz35xc ")[1].split())
        self.assertEqual(status, 0, err)
        self.assertEqual(self.stop(b)[USER], other[USER])

        # --no-backup reads nothing, so keeps nothing.
        before = sorted(os.listdir(self.backups))
        c = self.radio(theirs)
        self.assertEqual(self.run_cli("write", mine, "-p", c.path, "--no-backup")[0], 0)
        self.assertEqual(sorted(os.listdir(self.backups)), before)

    def test_the_backup_before_writing_an_rz350_file_is_an_rz350_file(self):
        plan = self.file("plan.350", self.mine())
        a = self.radio(self.theirs())
        status, _, err = self.run_cli("write", plan, "-p", a.path)
        self.assertEqual(status, 0, err)
        (name,) = self.backup_names()
        self.assertRegex(name, r"-RZ350\.350$", "the radio a *.350 plan is for")

    def test_a_dry_run_prints_the_diff_and_changes_nothing(self):
        mine = self.file("mine.351", self.mine())
        theirs = self.theirs()
        radio, same = self.radio(theirs), self.radio(self.mine())
        status, out, err = self.run_cli("write", mine, "--dry-run", "-p", radio.path, "-p", same.path)
        self.assertEqual(status, 1, err)
        lines = out.splitlines()
        self.assertEqual(lines[0], radio.path + " (111111):", "each port's differences under its name and radio")
        self.assertIn("  channel 05 Rx Freq.: ---.---- -> 145.0125", lines)
        self.assertIn("  channel 09 Rx Freq.: 146.5200 -> ---.----", lines)
        self.assertFalse([line for line in lines if line.startswith(same.path + " (")], "nothing to change there")
        self.assertFalse([line for line in lines if "factory" in line], "the factory part is not written")
        self.assertEqual(self.stop(radio), theirs)
        self.assertEqual(self.stop(same), self.mine())
        self.assertEqual(self.run_cli("write", mine, "--dry-run", "-p", self.radio(self.mine()).path)[0], 0)

    def test_a_csv_without_base_lands_on_the_radios_own_data(self):
        csv = self.path("list.csv")
        self.assertEqual(self.run_cli("-q", "convert", self.file("mine.351", self.mine()), csv)[0], 0)
        theirs = self.theirs()
        theirs[0:80] = self.start_up[0:80]  # whose permitted range the channels are in
        radio = self.radio(theirs)
        status, _, err = self.run_cli("write", csv, "-p", radio.path, "--verify")
        self.assertEqual(status, 0, err)
        expected = bytearray(theirs)
        for row in (5, 9):  # the only rows the two tell apart
            expected[channel(row):channel(row) + 32] = self.mine()[channel(row):channel(row) + 32]
        self.assertEqual(self.stop(radio), expected, "channel 09 blank, options, dialer and factory the radio's")
        # The radio's own permitted range decides: 130-140 MHz leaves out channel 05.
        yaml_path, narrow_path = self.path("narrow.yaml"), self.path("narrow.351")
        self.assertEqual(self.run_cli("convert", self.file("start.351", self.start_up), yaml_path)[0], 0)
        with open(yaml_path) as f:
            text = f.read().replace('freq_range3_max: "174.0000"', 'freq_range3_max: "140.0000"')
        with open(yaml_path, "w") as f:
            f.write(text)
        self.assertEqual(self.run_cli("convert", yaml_path, narrow_path)[0], 0)
        narrow_image = read_memory(narrow_path)
        narrow = self.radio(narrow_image)
        status, _, err = self.run_cli("write", csv, "-p", narrow.path)
        self.assertEqual(status, 3, err)
        self.assertIn("outside the permitted range", err)
        self.assertEqual(self.stop(narrow), narrow_image)

    def test_a_write_after_the_read_without_answer_asks_to_turn_the_radio_off_and_on(self):
        mine = self.file("mine.351", self.mine())
        radio = self.radio(self.theirs(), "--sessions=1")
        status, _, err = self.run_cli("write", mine, "-p", radio.path, env=SILENCE)
        self.assertEqual(status, 4, err)
        self.assertEqual(err, "rz35xc: %s: no answer to the write after the read: turn the radio off and on, "
                              "then run again\n" % radio.path)
        self.assertEqual(self.stop(radio), self.theirs())

    def test_a_failed_write_names_the_backup_that_puts_it_back(self):
        mine = self.file("mine.351", self.mine())
        radio = self.radio(self.theirs(), "--refuse=5")
        status, _, err = self.run_cli("write", mine, "-p", radio.path)
        self.assertEqual(status, 4, err)
        m = re.search(r"the radio may now hold part of the file: rz35xc write (\S+) -p (\S+) puts back what it held",
                      err)
        self.assertTrue(m, err)
        self.assertEqual(m.group(2), radio.path)
        self.assertEqual(read_memory(m.group(1)), sent_back(self.theirs()))

    def test_a_cancelled_write_names_the_backup_that_puts_it_back(self):
        mine = self.file("mine.351", self.mine())
        radio = self.radio(self.theirs(), "--pace=9600")
        trace = self.path("trace.txt")
        p = subprocess.Popen([RZ35XC, "write", mine, "-p", radio.path], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True,
                             env=self.cli_env(RZ35X_SERIAL_TIMEOUT_MS="1000", RZ35X_TRACE=trace))
        # The paced write takes about two seconds: the stop comes once it has begun.
        wait_for_step(trace, [radio.path], "write")
        _, err = stop_by_signal(p, signal.SIGINT, timeout=20)
        self.assertEqual(p.returncode, 128 + signal.SIGINT, err)
        m = re.search(r"cancelled; the radio may now hold part of the file: rz35xc write (\S+) -p \S+ puts back", err)
        self.assertTrue(m, err)
        self.assertEqual(read_memory(m.group(1)), sent_back(self.theirs()))

    # Whole fleets

    def test_six_radios_read_and_verified_at_once(self):
        mine = self.mine()
        path = self.file("mine.351", mine)
        images = [self.image(row, [0x01, 0x44, 0x50, 0x00]) for row in (1, 2, 3)] + [mine] * 3
        radios = [self.radio(image) for image in images]
        ports = [arg for r in radios for arg in ("-p", r.path)]
        status, out, err = self.run_cli("read", *ports, "-o", self.path("{n}-{port}.351"))
        self.assertEqual(status, 0, err)
        self.assertEqual(len(out.splitlines()), 6, out)
        for n, (r, image) in enumerate(zip(radios, images), 1):
            name = "%d-%s.351" % (n, r.path[len("/dev/"):].replace("/", "-"))
            self.assertEqual(read_memory(self.path(name)), sent_back(image), name)

        status, out, err = self.run_cli("verify", path, *ports)
        self.assertEqual(status, 1, err)
        summary = [line for line in out.splitlines() if re.match(TIME, line)]
        self.assertEqual([line.split()[4] for line in summary], ["differs"] * 3 + ["same"] * 3, out)
        lines = out.splitlines()
        (first,) = [i for i, line in enumerate(lines) if line.startswith(radios[0].path + " (")]
        self.assertEqual(lines[first + 1], "  channel 01 Rx Freq.: ---.---- -> 144.5000")

        for pattern in ("one.351", "-"):
            with self.subTest(pattern):
                status, _, err = self.run_cli("read", *ports[:4], "-o", pattern)
                self.assertEqual(status, 2)
                self.assertIn("one file: put {port} or {n} in it", err)

    def test_a_clone_from_one_radio_into_four(self):
        source = self.theirs()
        src = self.radio(source)
        targets = [self.radio(self.image(1, [0x01, 0x44, 0x00, 0x00], factory=0x33)) for _ in range(4)]
        ports = [arg for r in targets for arg in ("-p", r.path)]
        status, out, err = self.run_cli("clone", "--from", src.path, *ports, "--verify")
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        self.assertEqual(len(lines), 5, out)
        self.assertRegex(lines[0], r"^%s  %s +111111   \S+\.351  read \(the source\)  " % (TIME, re.escape(src.path)))
        self.assertTrue(all("written and verified" in line for line in lines[1:]), out)
        for r in targets:
            held = self.stop(r)
            self.assertEqual(held[USER], source[USER])
            self.assertEqual(held[0:80], bytes([0x33] * 80), "the factory part only with --all")
        self.assertEqual(self.stop(src), source)

        status, _, err = self.run_cli("clone", "--from", src.path, "-p", src.path)
        self.assertEqual(status, 2)
        self.assertIn("the same port given twice", err)

    def test_a_plan_per_port(self):
        taxi, supervisor = self.mine(), self.image(3, [0x01, 0x46, 0x00, 0x00])
        taxi_path, sup_path = self.file("taxi.351", taxi), self.file("sup.351", supervisor)
        a, b, c = (self.radio(self.theirs()) for _ in range(3))
        args = ["write", taxi_path, "-p", a.path, "-p", "%s=%s" % (b.path, sup_path), "-p", c.path]
        status, out, err = self.run_cli(*args, "--dry-run")
        self.assertEqual(status, 1, err)
        lines = out.splitlines()
        # a and c share the taxi's differences; b has its own.
        self.assertEqual(lines[0], "%s (111111), %s (111111):" % (a.path, c.path))
        own = lines.index(b.path + " (111111):")
        self.assertNotIn("  channel 03 Rx Freq.: ---.---- -> 146.0000", lines[:own])
        self.assertIn("  channel 03 Rx Freq.: ---.---- -> 146.0000", lines[own:])
        status, out, err = self.run_cli(*args)
        self.assertEqual(status, 0, err)
        self.assertIn("sup.351", [line for line in out.splitlines() if b.path in line][0])
        self.assertEqual(self.stop(a), self.written(self.theirs(), taxi))
        self.assertEqual(self.stop(b), self.written(self.theirs(), supervisor))
        self.assertEqual(self.stop(c), self.written(self.theirs(), taxi))
        status, _, err = self.run_cli("write", "-p", self.radio(self.theirs()).path)
        self.assertEqual(status, 2)
        self.assertIn("no FILE to write or compare for this port", err)

    def test_one_line_per_radio_in_the_summary_the_log_and_json(self):
        path = self.file("mine.351", self.mine())
        radios = [self.radio(self.theirs()) for _ in range(2)]
        ports = [arg for r in radios for arg in ("-p", r.path)]
        log = self.path("job.log")
        status, out, err = self.run_cli("--log", log, "write", path, *ports, "--verify")
        self.assertEqual(status, 0, err)
        self.assertEqual(err, "2 of 2 radios written and verified\n",
                         "off a terminal no progress line beside the summary, the tally at the end")
        lines = out.splitlines()
        self.assertEqual(len(lines), 2, out)
        for line, r in zip(lines, radios):
            self.assertRegex(line, r"^%s  %s +111111   %s  written and verified  \d+\.\d s$"
                             % (TIME, re.escape(r.path), re.escape(path)))
        with open(log) as f:
            self.assertEqual(f.read(), out, "the log has the same lines")

        # A USB adapter's serial number comes from its by-id name.
        by_id = self.adapters({FTDI: radios[0].path})
        link = os.path.join(by_id, FTDI)
        status, out, err = self.run_cli("--json", "--log", log, "write", path, "-p", link, "-p", radios[1].path,
                                        env={"RZ35X_SERIAL_BY_ID": by_id})
        self.assertEqual(status, 0, err)
        records = [json.loads(line) for line in out.splitlines()]
        self.assertEqual(len(records), 3, out)
        self.assertEqual(records.pop()["tally"], "2 of 2 radios written")
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        for record, port, device, serial in ((records[0], link, link, "A50285BI"),
                                             (records[1], radios[1].path, radios[1].path, None)):
            self.assertRegex(record["time"], "^%s$" % TIME)
            self.assertEqual((record["command"], record["port"], record["device"], record["serial"]),
                             ("write", port, device, serial))
            self.assertEqual((record["file"], record["sha256"], record["outcome"], record["status"]),
                             (path, digest, "written", 0))
            self.assertIsInstance(record["seconds"], float)
            self.assertEqual(read_memory(record["backup"]), sent_back(self.written(self.theirs(), self.mine())))
        with open(log) as f:
            self.assertEqual(f.read().splitlines()[2:], out.splitlines()[:2], "the tally is no radio's line")

        # The backup names the adapter as the summaries do; -p finds it by that name or by its path.
        self.assertEqual(records[0]["name"], "A50285BI")
        for given in (link, "A50285BI"):
            status, out, err = self.run_cli("--json", "backups", "-p", given, env={"RZ35X_SERIAL_BY_ID": by_id})
            self.assertEqual(status, 0, err)
            (record,) = [json.loads(line) for line in out.splitlines()]
            self.assertEqual((record["kind"], record["port"], record["path"]),
                             ("before-write", "A50285BI", records[0]["backup"]))
        status, out, err = self.run_cli("--json", "ports", env={"RZ35X_SERIAL_BY_ID": by_id})
        self.assertEqual(status, 0, err)
        first = json.loads(out.splitlines()[0])
        self.assertEqual((first["port"], first["serial"], first["usb"]), (link, "A50285BI", "yes"))


if __name__ == "__main__":
    unittest.main()
