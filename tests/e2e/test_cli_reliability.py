# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc against radios and files that misbehave: reads that end early or
never end, the order of the backups, a trace nobody reads, stop signals,
links in shared directories, bytes from files on the terminal, and the
results that must not mislead."""

import json
import os
import re
import shutil
import signal
import subprocess
import time
import unittest

import clilib as base

RZ35XC = base.RZ35XC


class CliReliability(base.CliCase):
    # Reads that end early or never end

    def test_a_read_that_ends_early_leaves_no_file_and_an_incomplete_backup(self):
        cases = (
            ("\"Q\" after the factory and option blocks", ["--end-after=3"],
             "incomplete read: 0 of 42 channel rows, 0 of 9 dialer memories"),
            ("row 00 forty-two times", ["--same-row"], "incomplete read: 1 of 42 channel rows"),
            ("the last dialer memory missing", ["--end-after=53"], "incomplete read: 8 of 9 dialer memories"),
            ("a block that names row 40", ["--bad-row"],
             "block 4 of a read was unusable (it names a row or memory the radio does not have)"),
            ("a block that names memory 0", ["--bad-memory"],
             "block 46 of a read was unusable (it names a row or memory the radio does not have)"),
            ("one block for ever", ["--repeat-block=7"], "the radio sent more than 200 blocks: turn it off and on, then run again"),
        )
        for name, faults, reason in cases:
            with self.subTest(name):
                shutil.rmtree(self.backups, ignore_errors=True)
                radio = self.radio(self.start_up, *faults)
                out = self.path("out.351")
                status, stdout, err = self.run_cli("read", "-o", out, "-p", radio.path)
                self.assertEqual(status, 4, err)
                self.assertIn("rz35xc: %s: %s\n" % (radio.path, reason), err)
                self.assertFalse(os.path.exists(out), "no output file")
                names = self.backup_names()
                self.assertEqual(len(names), 1, names)
                self.assertRegex(names[0], r"^\d{8}-\d{6}-RZ351-incomplete\.351$")

        # The list marks it and never offers it as the one to restore.
        good = self.radio(self.start_up)
        self.assertEqual(self.run_cli("read", "-o", self.path("good.351"), "-p", good.path)[0], 0)
        cut = self.radio(self.start_up, "--end-after=3")
        self.assertEqual(self.run_cli("read", "-o", self.path("cut.351"), "-p", cut.path)[0], 4)
        status, out, err = self.run_cli("backups")
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        self.assertRegex(lines[1], r"^\S+-RZ351-incomplete(-\d+)?\.351 +a read +%s +\S+ +incomplete read: "
                         % re.escape(cut.path))
        complete = [line.split()[0] for line in lines[1:-1] if "incomplete" not in line]
        self.assertEqual(len(complete), 1, out)
        status, out, err = self.run_cli("--json", "backups")
        self.assertEqual(status, 0, err)
        marks = {json.loads(line)["name"]: json.loads(line)["complete"] for line in out.splitlines()}
        self.assertEqual(marks, {n: "incomplete" not in n for n in self.backup_names()})
        self.assertEqual(sorted(n for n, whole in marks.items() if whole), complete)
        self.assertEqual(lines[-1], "To restore one: rz35xc write %s/%s (or Load CH Data in the editor, "
                                    "from that directory)" % (self.backups, complete[0]))

    def test_newest_backup_by_the_order_made_not_the_clock(self):
        # Two reads; the clock, as the names and the files' times show it,
        # then says the second came first.
        first = self.radio(self.start_up)
        self.assertEqual(self.run_cli("read", "-o", self.path("a.351"), "-p", first.path)[0], 0)
        [older] = self.backup_names()
        self.assertEqual(self.run_cli("read", "-o", self.path("b.351"), "-p", first.path)[0], 0)
        [newer] = [n for n in self.backup_names() if n != older]
        backdated = "19990101-000000" + newer[15:]
        os.rename(os.path.join(self.backups, newer), os.path.join(self.backups, backdated))
        index = os.path.join(self.backups, ".rz35x-backups")
        with open(index) as f:
            text = f.read()
        with open(index, "w") as f:
            f.write(text.replace(newer, backdated))
        os.utime(os.path.join(self.backups, backdated), (0, 0))
        status, out, err = self.run_cli("backups")
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        self.assertEqual([line.split()[0] for line in lines[1:-1]], [backdated, older])
        self.assertIn(backdated, lines[-1])
        self.assertEqual(os.stat(self.backups).st_mode & 0o777, 0o700)
        self.assertEqual(os.stat(os.path.join(self.work, "rz35x")).st_mode & 0o777, 0o700)
        self.assertEqual(os.stat(os.path.join(self.backups, older)).st_mode & 0o777, 0o600)

    # The trace

    def test_a_trace_nobody_reads_never_holds_anything_up(self):
        fifo = self.path("fifo")
        os.mkfifo(fifo)
        image = self.path("a.351")
        base.write_memory(image, self.start_up)
        radio = self.radio(self.start_up)
        # Without a reader: commands without a port never touch it, the
        # others say so at once; the editor too.
        status, out, err = self.run_cli("show", image, env={"RZ35X_TRACE": fifo}, timeout=10)
        self.assertEqual(status, 0, err)
        # backups names ports (-p filters by one) but opens none.
        status, out, err = self.run_cli("backups", "-p", radio.path, env={"RZ35X_TRACE": fifo}, timeout=10)
        self.assertEqual(status, 0, err)
        status, _, err = self.run_cli("--trace", fifo, "read", "-o", self.path("b.351"), "-p", radio.path,
                                      timeout=10)
        self.assertEqual((status, err), (3, "rz35xc: %s: cannot write the trace: no reader (a FIFO that "
                                            "nothing reads)\n" % fifo))
        editor = subprocess.run([base.tmuxlib.EDITOR], capture_output=True, text=True, timeout=10,
                                env=self.cli_env(RZ35X_TRACE=fifo))
        self.assertEqual(editor.returncode, 1)
        self.assertIn("rz35x: %s: cannot write the trace: no reader" % fifo, editor.stderr)

        # A reader that reads nothing: the read is done, the lines lost are told.
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        try:
            status, _, err = self.run_cli("--trace", fifo, "read", "-o", self.path("b.351"), "-p", radio.path,
                                          timeout=20)
            self.assertEqual(status, 0, err)
            self.assertRegex(err, r"rz35xc: warning: %s: \d+ lines of the trace lost: its reader did not keep "
                                  r"up\n" % fifo)
            # SIGTERM in the middle of a write does not wait for the reader either.
            slow = self.radio(self.start_up, "--pace=2400")
            p = subprocess.Popen([RZ35XC, "--trace", fifo, "write", image, "-p", slow.path],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=self.cli_env())
            # The trace tells nothing here: the transfer has begun once the port is open.
            base.wait_until_open(p.pid, slow.path)
            _, err = base.stop_by_signal(p, signal.SIGTERM)
            self.assertEqual(p.returncode, 128 + signal.SIGTERM, err)
        finally:
            os.close(reader)

    # The job log

    def test_a_job_log_that_cannot_be_opened_stops_the_run_before_the_radio(self):
        fifo = self.path("fifo")
        os.mkfifo(fifo)
        locked = self.path("locked")
        os.mkdir(locked, 0o500)
        radio = self.radio(self.start_up)
        cases = [("a FIFO nobody reads", fifo, "no reader (a FIFO that nothing reads)"),
                 ("no such directory", self.path("none/job.log"), "No such file or directory")]
        if os.geteuid() != 0:
            cases.append(("no permission", os.path.join(locked, "job.log"), "Permission denied"))
        for name, log, why in cases:
            with self.subTest(name):
                status, out, err = self.run_cli("--log", log, "read", "-o", self.path("b.351"), "-p", radio.path,
                                                timeout=10)
                self.assertEqual((status, out, err), (3, "", "rz35xc: %s: cannot write the job log: %s\n"
                                                      % (log, why)))
                self.assertFalse(os.path.exists(self.path("b.351")))
                self.assertEqual(self.backup_names(), [], "the radio was not read")

    def test_a_job_log_reader_that_stops_costs_a_line_not_the_run(self):
        fifo = self.path("fifo")
        os.mkfifo(fifo)
        image = self.path("a.351")
        base.write_memory(image, self.start_up)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        filler = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
        try:
            # The pipe is full: the reader has stopped reading.
            try:
                while True:
                    os.write(filler, b"x" * 4096)
            except BlockingIOError:
                pass
            radios = [self.radio(self.start_up) for _ in range(2)]
            status, out, err = self.run_cli("--log", fifo, "write", image, "-p", radios[0].path, "-p",
                                            radios[1].path, timeout=30)
            self.assertEqual(status, 0, err)
            self.assertEqual(len(out.splitlines()), 2, out)
            self.assertEqual(err, "".join("rz35xc: warning: %s: a line is left out: its reader has taken nothing "
                                          "for 2 s\n" % fifo for _ in radios) + "2 of 2 radios written\n")
            # A stop signal while a line waits for the reader ends the program at once.
            radio = self.radio(self.start_up)
            p = subprocess.Popen([RZ35XC, "--log", fifo, "read", "-o", self.path("b.351"), "-p", radio.path],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=self.cli_env())
            deadline = time.monotonic() + 20
            while not os.path.exists(self.path("b.351")) and time.monotonic() < deadline:
                time.sleep(0.05)
            _, err = base.stop_by_signal(p, signal.SIGTERM, timeout=1.5)
            self.assertIn("rz35xc: warning: %s: a line is left out: the program was told to stop\n" % fifo, err)
        finally:
            os.close(filler)
            os.close(reader)

    def test_a_job_log_line_is_never_glued_to_a_cut_one(self):
        log = self.path("job.log")
        with open(log, "w") as f:
            f.write("2027-01-01T00:00:00Z  /dev/ttyUSB0  a.351  wri")  # a run before was cut off by a full disk
        radio = self.radio(self.start_up)
        status, out, err = self.run_cli("--log", log, "read", "-o", self.path("b.351"), "-p", radio.path)
        self.assertEqual(status, 0, err)
        self.assertEqual(self.text_of("job.log"), "2027-01-01T00:00:00Z  /dev/ttyUSB0  a.351  wri\n" + out)

    def test_a_trace_that_cannot_be_written_warns_once(self):
        radio = self.radio(self.start_up)
        status, _, err = self.run_cli("--trace", "/dev/full", "read", "-o", self.path("b.351"), "-p", radio.path)
        self.assertEqual(status, 0, err)
        warnings = [line for line in err.splitlines() if "warning" in line]
        self.assertEqual(len(warnings), 1, err)
        self.assertRegex(warnings[0], r"^rz35xc: warning: /dev/full: the trace cannot be written \(No space left "
                                      r"on device\): \d+ lines lost$")
        self.assertTrue(os.path.exists(self.path("b.351")))

    # Signals

    def test_every_stop_signal_cancels_and_gives_the_port_back(self):
        radio = self.radio(self.start_up, "--pace=2400")
        out = self.path("out.351")
        for sig in (signal.SIGQUIT, signal.SIGUSR1, signal.SIGALRM, signal.SIGRTMIN + 3, signal.SIGINT):
            with self.subTest(signal.Signals(sig).name if sig in signal.Signals._value2member_map_ else sig):
                trace = self.path("trace-%d.txt" % sig)
                p = subprocess.Popen([RZ35XC, "read", "-o", out, "-p", radio.path], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, env=self.cli_env(RZ35X_TRACE=trace))
                base.wait_for_step(trace, [radio.path], "read")
                _, err = base.stop_by_signal(p, sig)
                self.assertEqual(p.returncode, 128 + sig, err)
                self.assertFalse(os.path.exists(out), "no output file")
                self.assertEqual(self.backup_names(), [], "nothing backed up of a cancelled read")
                # The radio finishes the block it was sending, then gives up on the PC.
                time.sleep(1.5)
        # The port is neither held nor marked exclusive: the next read has it.
        fast = self.radio(self.start_up)
        self.assertEqual(self.run_cli("read", "-o", out, "-p", fast.path)[0], 0)
        slow_again = self.run_cli("read", "-o", self.path("again.351"), "-p", radio.path, timeout=30)
        self.assertEqual(slow_again[0], 0, slow_again[2])

    # Links in shared directories

    @unittest.skipUnless(os.geteuid() == 0, "needs root to give a link to another user")
    def test_another_users_link_in_a_sticky_directory_is_not_followed(self):
        nobody = 65534
        shared = self.path("shared")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        target = self.path("target.351")
        image = self.path("a.351")
        base.write_memory(image, self.start_up)
        with open(target, "wb") as f:
            f.write(b"mine")
        theirs = os.path.join(shared, "theirs.351")
        os.symlink(target, theirs)
        os.lchown(theirs, nobody, nobody)
        radio = self.radio(self.start_up)
        for name, args in (("convert", ["convert", image, theirs]),
                           ("read -o", ["read", "-o", theirs, "-p", radio.path])):
            with self.subTest(name):
                status, _, err = self.run_cli(*args)
                self.assertEqual(status, 3, err)
                self.assertIn("rz35xc: %s: refusing to follow a link owned by another user\n" % theirs, err)
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), b"mine")
                self.assertTrue(os.path.islink(theirs))
        # Such a link as a directory of the path, and as the job log or the
        # trace, is refused the same way, before the radio is touched.
        victim = self.path("victim")
        os.mkdir(victim)
        with open(os.path.join(victim, "log"), "w") as f:
            f.write("mine\n")
        their_dir = os.path.join(shared, "dir")
        os.symlink(victim, their_dir)
        os.lchown(their_dir, nobody, nobody)
        their_log = os.path.join(shared, "log")
        os.symlink(os.path.join(victim, "log"), their_log)
        os.lchown(their_log, nobody, nobody)
        refused = "refusing to follow a link owned by another user"
        for name, args, what, message in (
                ("read -o DIR/out.351", ["read", "-o", os.path.join(their_dir, "out.351"), "-p", radio.path],
                 os.path.join(their_dir, "out.351"), refused),
                ("convert into DIR/", ["convert", image, os.path.join(their_dir, "out.351")],
                 os.path.join(their_dir, "out.351"), refused),
                ("--log", ["--log", their_log, "read", "-o", self.path("b.351"), "-p", radio.path],
                 their_log, "cannot write the job log: " + refused),
                ("--log through DIR", ["--log", os.path.join(their_dir, "log"), "read", "-o", self.path("b.351"),
                                       "-p", radio.path], os.path.join(their_dir, "log"),
                 "cannot write the job log: " + refused),
                ("--trace", ["--trace", their_log, "read", "-o", self.path("b.351"), "-p", radio.path],
                 their_log, "cannot write the trace: " + refused)):
            with self.subTest(name):
                status, out, err = self.run_cli(*args)
                self.assertEqual((status, err), (3, "rz35xc: %s: %s\n" % (what, message)))
                self.assertEqual(sorted(os.listdir(victim)), ["log"])
                with open(os.path.join(victim, "log")) as f:
                    self.assertEqual(f.read(), "mine\n")
                self.assertFalse(os.path.exists(self.path("b.351")))
        # The user's own link in the same directory saves through to its target.
        mine = os.path.join(shared, "mine.351")
        os.symlink(target, mine)
        status, _, err = self.run_cli("convert", image, mine)
        self.assertEqual(status, 0, err)
        self.assertEqual(base.read_memory(target), self.start_up)
        self.assertTrue(os.path.islink(mine))

    # Bytes from files

    def test_bytes_from_files_never_reach_the_terminal_raw(self):
        evil = "\x1b]0;owned\x07\x1b[2J\x9b\\"
        shown = "\\x1b]0;owned\\x07\\x1b[2J\\xc2\\x9b\\\\"
        yaml_path = self.path("evil.yaml")
        with open(yaml_path, "w", encoding="utf-8") as f:
            f.write('model: "RZ-351"\n"%s": 1\n' % evil.replace("\\", "\\\\").replace("\x1b", "\\e")
                    .replace("\x07", "\\a").replace("\x9b", "\\x9b"))
        csv_path = self.path("evil.csv")
        with open(csv_path, "wb") as f:
            f.write(b"Location,Frequency\n0,\"Z\xc3\xbcrich \x1b[31m\x00cut\xff\"\n")
        name_path = self.path("name\x1b[2J.yaml")
        with open(name_path, "w") as f:
            f.write(":\n")
        for args in (["show", yaml_path], ["show", csv_path], ["convert", csv_path, self.path("o.351")],
                     ["show", name_path]):
            with self.subTest(args[0] + " " + os.path.basename(args[1])):
                p = subprocess.run([RZ35XC, *args], capture_output=True, env=self.cli_env(), timeout=30)
                self.assertEqual(p.returncode, 3, p.stderr)
                err = p.stderr
                self.assertNotRegex(err, rb"[\x00-\x09\x0b-\x1f\x7f]", err)
                self.assertNotIn(b"\xc2\x9b", err)
                err.decode("utf-8")  # valid UTF-8 through and through
                if args[1] == yaml_path:
                    self.assertIn(shown.encode(), err)
                if args[1] == csv_path:
                    self.assertIn("Z\u00fcrich \\x1b[31m\\x00cut\\xff".encode(), err)
                if args[1] == name_path:
                    self.assertIn(b"name\\x1b[2J.yaml", err)

    # Results that must not mislead

    def test_one_port_under_two_names_is_caught(self):
        image = self.path("a.351")
        base.write_memory(image, self.start_up)
        radio = self.radio(self.start_up)
        link = self.path("by-id-link")
        os.symlink(radio.path, link)
        doubled = radio.path.replace("/dev/pts/", "/dev/pts//")
        for other in (link, doubled):
            with self.subTest(other):
                status, _, err = self.run_cli("write", image, "-p", radio.path, "-p", other)
                self.assertEqual((status, err), (2, "rz35xc: %s and %s: the same port given twice\n"
                                                 % (radio.path, other)))
        self.assertEqual(radio.stop(), self.start_up, "nothing was written")

    def test_a_failed_write_to_standard_output_is_an_error(self):
        image = self.path("a.351")
        base.write_memory(image, self.start_up)
        for args in (["--help"], ["--version"], ["show", "--help"], ["show", image], ["dump", image],
                     ["convert", image, "-"], ["backups"]):
            with self.subTest(" ".join(args)):
                with open("/dev/full", "w") as full:
                    p = subprocess.run([RZ35XC, *args], stdout=full, stderr=subprocess.PIPE, text=True,
                                       env=self.cli_env(), timeout=30)
                if args == ["backups"]:
                    # Nothing to print to standard output: no backups yet.
                    self.assertEqual(p.returncode, 0, p.stderr)
                    continue
                self.assertEqual(p.returncode, 3, p.stderr)
                self.assertTrue(p.stderr.endswith("rz35xc: standard output: write error\n"), p.stderr)

    def test_read_checks_its_output_before_the_radio(self):
        # A silent radio: a check made after the transfer would say "no answer" (exit 4).
        radio = self.radio(self.start_up, "--silent")
        long_name = self.path("x" * 300 + ".351")
        os.mkdir(self.path("a-dir"))
        cases = (("name too long", long_name, 3, "rz35xc: %s: file name too long\n" % long_name),
                 ("a directory", self.path("a-dir"), 3, "rz35xc: %s: not a regular file\n" % self.path("a-dir")),
                 ("no such directory", self.path("none/x.351"), 3,
                  "rz35xc: %s: no such directory\n" % self.path("none/x.351")),
                 ("empty", "", 2, None))
        for name, out, expected, text in cases:
            with self.subTest(name):
                status, _, err = self.run_cli("read", "-o", out, "-p", radio.path)
                self.assertEqual(status, expected, err)
                if text:
                    self.assertEqual(err, text)
                else:
                    self.assertIn("an empty file name", err)
        if os.geteuid() != 0:
            os.mkdir(self.path("locked"))
            os.chmod(self.path("locked"), 0o555)
            status, _, err = self.run_cli("read", "-o", self.path("locked/x.351"), "-p", radio.path)
            self.assertEqual((status, err), (3, "rz35xc: %s: write protected\n" % self.path("locked/x.351")))

    def test_wait_and_repeat_together_are_a_usage_error(self):
        image = self.path("a.351")
        base.write_memory(image, self.start_up)
        status, _, err = self.run_cli("write", image, "--wait", "--repeat", stdin="")
        self.assertEqual(status, 2, err)
        self.assertIn("--wait excludes --repeat", err)


if __name__ == "__main__":
    unittest.main()
