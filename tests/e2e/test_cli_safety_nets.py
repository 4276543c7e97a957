# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc's safety nets as a whole program: backups of every read, the
serial trace, COM1 and COM2 on the USB adapters by themselves, and the fix
for a port the user may not open."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

import clilib as base

RZ35XC = base.RZ35XC
PROLIFIC = "usb-Prolific_USB-Serial_Controller-if00-port0"
TRACE_LINE = re.compile(r"^(\S+) (\d+)us (.+)$")


class CliSafetyNets(base.CliCase):
    # Backups

    def test_every_read_is_backed_up_and_listed(self):
        theirs = self.image_with(9, [0x01, 0x46, 0x52, 0x00])
        radio = self.radio(theirs)
        mine = os.path.join(self.work, "mine.351")
        base.write_memory(mine, self.image_with(5, [0x01, 0x45, 0x01, 0x25]))
        out_path = os.path.join(self.work, "out.351")
        steps = (("read", ["read", "-o", out_path], 1), ("verify", ["verify", mine], 1),
                 ("write without --verify", ["write", mine], 1), ("write --verify", ["write", mine, "--verify"], 2))
        made = []
        for name, args, count in steps:
            with self.subTest(name):
                before = self.backup_names()
                status, _, err = self.run_cli(*args, "-p", radio.path)
                self.assertIn(status, (0, 1), err)
                self.assertNotIn("warning", err)
                new = sorted((n for n in self.backup_names() if n not in before), key=lambda n: (n[:15], len(n), n))
                self.assertEqual(len(new), count, new)
                for n in new:
                    self.assertRegex(n, r"^\d{8}-\d{6}-RZ351(-\d+)?\.351$")
                made.extend(new)
        radio_now = self.radios[0].stop()
        self.radios.clear()
        # The read, the verify and the read before each write saw the radio's
        # data, the read-back the file written.
        with open(os.path.join(self.backups, made[0]), "rb") as f:
            self.assertEqual(f.read(), base.file_bytes(base.sent_back(theirs)))
        with open(os.path.join(self.backups, made[4]), "rb") as f:
            self.assertEqual(f.read(), base.file_bytes(base.sent_back(radio_now)))

        status, out, err = self.run_cli("backups")
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        self.assertEqual(lines[0], "Backups of the radios read, in %s (newest first):" % self.backups)
        listed = [line.split()[0] for line in lines[1:-1]]
        self.assertEqual(listed, made[::-1])
        port = re.escape(radio.path)
        self.assertRegex(lines[1], r"^\S+ +a write's read-back +%s +\d{6}   2 channels  130\.0000  145\.0125$" % port)
        self.assertRegex(lines[2], r"^\S+ +before a write +%s +\d{6}   2 channels  130\.0000  145\.0125$" % port)
        self.assertRegex(lines[5], r"^\S+ +a read +%s +\d{6}   2 channels  130\.0000  146\.5200$" % port)
        serial = lines[2].split()[5]
        self.assertEqual(lines[-1], "To put back what radio %s held before its last write (on %s): rz35xc write %s/%s -p %s"
                         % (serial, radio.path, self.backups, listed[1], radio.path))
        status, out, _ = self.run_cli("-q", "backups")
        self.assertEqual(out.splitlines(), lines[1:-1])

        # A backup restores like any channel data file.
        fresh = self.radio(self.start_up)
        self.assertEqual(self.run_cli("write", os.path.join(self.backups, listed[-1]), "-p", fresh.path)[0], 0)
        self.radios.clear()
        self.assertEqual(fresh.stop()[80:base.TAIL], theirs[80:base.TAIL])

    def test_models_failed_reads_and_an_empty_list(self):
        status, out, err = self.run_cli("backups")
        self.assertEqual((status, out, err), (0, "", "no backups in %s\n" % self.backups))
        radio = self.radio(self.start_up)
        self.assertEqual(self.run_cli("--model", "350", "read", "-o", os.path.join(self.work, "a.350"),
                                      "-p", radio.path)[0], 0)
        self.assertRegex(" ".join(self.backup_names()), r"^\d{8}-\d{6}-RZ350\.350$")
        bad = self.radio(self.start_up, "--ident=KT408")
        self.assertEqual(self.run_cli("read", "-o", os.path.join(self.work, "b.351"), "-p", bad.path)[0], 4)
        self.assertEqual(len(self.backup_names()), 1, "a failed read keeps nothing")

    def test_a_backup_that_cannot_be_written_only_warns(self):
        radio = self.radio(self.start_up)
        blocker = os.path.join(self.work, "a-file")
        with open(blocker, "w") as f:
            f.write("x")
        env_without_home = {"HOME": "", "XDG_DATA_HOME": ""}
        for name, env, problem in (("data home under a file", {"XDG_DATA_HOME": blocker},
                                    "the backup directory cannot be made"),
                                   ("no home", env_without_home, "no home directory for the backups")):
            with self.subTest(name):
                out_path = os.path.join(self.work, name.replace(" ", "-") + ".351")
                status, out, err = self.run_cli("read", "-o", out_path, "-p", radio.path, env=env)
                self.assertEqual(status, 0, err)
                self.assertTrue(os.path.exists(out_path))
                warnings = [line for line in err.splitlines() if "warning" in line]
                self.assertEqual(warnings, ["rz35xc: warning: %s: the radio's data was not backed up: %s"
                                            % (radio.path, problem)])
        status, _, err = self.run_cli("backups", env=env_without_home)
        self.assertEqual(status, 3)
        self.assertIn("no home directory", err)

    # COM1 and COM2 on the USB adapters

    def test_com1_and_com2_default_to_the_usb_adapters_by_name(self):
        first = self.radio(self.image_with(7, [0x01, 0x44, 0x00, 0x00]))
        second = self.radio(self.image_with(8, [0x01, 0x47, 0x00, 0x00]))
        # Made in the other order: the names decide.
        by_id = self.adapters({PROLIFIC: second.path, base.FTDI: first.path})
        env = {"RZ35X_SERIAL_BY_ID": by_id}
        for port_args, radio in (([], first), (["-p", "COM2"], second)):
            with self.subTest(port_args):
                out_path = os.path.join(self.work, "com.351")
                status, _, err = self.run_cli("read", "-o", out_path, *port_args, env=env)
                self.assertEqual(status, 0, err)
                self.assertEqual(base.read_memory(out_path), base.sent_back(base.read_memory(radio.memory)))
                os.unlink(out_path)
        status, out, _ = self.run_cli("ports", env=env)
        lines = out.splitlines()
        for com, name in (("COM1", base.FTDI), ("COM2", PROLIFIC)):
            at = lines.index(os.path.join(by_id, name))
            self.assertEqual(lines[at + 6], "    " + com, "ports names the default it is")
        # COM1 set to the device itself (/dev/ttyUSB0) still marks its adapter.
        _, out, _ = self.run_cli("ports", env=dict(env, RZ35X_COM1=os.path.realpath(first.path)))
        lines = out.splitlines()
        at = lines.index(os.path.join(by_id, base.FTDI))
        self.assertEqual(lines[at + 6], "    COM1")
        # An environment variable still wins over the adapters.
        status, _, err = self.run_cli("read", "-o", os.path.join(self.work, "x.351"),
                                      env=dict(env, RZ35X_COM1="/nonexistent/tty"))
        self.assertEqual((status, err), (4, "rz35xc: COM1 (/nonexistent/tty): no such device\n"))

    # The serial trace

    def read_trace(self, path):
        lines = []
        with open(path) as f:
            for line in f.read().splitlines():
                m = TRACE_LINE.match(line)
                self.assertTrue(m, "not a whole trace line: %r" % line)
                lines.append(m.groups())
        return lines

    def test_trace_of_several_ports_and_the_option_over_the_variable(self):
        image = os.path.join(self.work, "mine.351")
        base.write_memory(image, self.start_up)
        radios = [self.radio(self.start_up) for _ in range(3)]
        trace = os.path.join(self.work, "trace.txt")
        unused = os.path.join(self.work, "unused.txt")
        args = ["write", image]
        for r in radios:
            args += ["-p", r.path]
        status, _, err = self.run_cli("--trace=" + trace, *args, env={"RZ35X_TRACE": unused})
        self.assertEqual(status, 0, err)
        self.assertFalse(os.path.exists(unused), "--trace wins over RZ35X_TRACE")
        lines = self.read_trace(trace)
        for r in radios:
            with self.subTest(r.path):
                mine = [event for port, _, event in lines if port == r.path]
                self.assertEqual(mine[0], "open at 9600 bps 8N1, DTR and RTS raised")
                self.assertIn("sent 0x41 'A'", mine)
                self.assertIn("received 0x59 'Y'", mine)
                self.assertEqual(mine[-1], "close")
        self.assertEqual({port for port, _, _ in lines}, {r.path for r in radios})

        # The variable alone; a second run appends.
        before = len(lines)
        status, _, err = self.run_cli("read", "-o", os.path.join(self.work, "r.351"), "-p", radios[0].path,
                                      env={"RZ35X_TRACE": trace})
        self.assertEqual(status, 0, err)
        self.assertGreater(len(self.read_trace(trace)), before + 1000)

        status, _, err = self.run_cli("--trace=/nonexistent/dir/t.txt", "read", "-o",
                                      os.path.join(self.work, "r2.351"), "-p", radios[0].path)
        self.assertEqual(status, 3)
        self.assertEqual(err, "rz35xc: /nonexistent/dir/t.txt: cannot write the trace: No such file or directory\n")

    def test_trace_is_complete_after_a_stop_by_signal(self):
        radio = self.radio(self.start_up, "--pace=2400")
        trace = os.path.join(self.work, "trace.txt")
        env = self.cli_env(RZ35X_SERIAL_TIMEOUT_MS="1000", RZ35X_TRACE=trace)
        p = subprocess.Popen([RZ35XC, "read", "-o", os.path.join(self.work, "x.351"), "-p", radio.path], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        base.wait_for_step(trace, [radio.path], "read")
        base.stop_by_signal(p, signal.SIGTERM)
        self.assertEqual(p.returncode, 128 + signal.SIGTERM)
        lines = self.read_trace(trace)
        self.assertGreater(len(lines), 50, "the bytes up to the stop")
        self.assertEqual(lines[-1][2], "close")

    # A port the user may not open

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"), "needs root and setpriv")
    def test_permission_denied_names_the_group_and_the_fix(self):
        devices = tempfile.mkdtemp(prefix="rz35x-dev-")
        try:
            os.chmod(devices, 0o755)
            os.chmod(self.dir, 0o755)
            os.chmod(self.work, 0o777)
            device = os.path.join(devices, "ttyUSB0")
            # A serial device of the group dialout, as Debian makes them.
            os.mknod(device, 0o660 | 0o020000, os.makedev(4, 64))
            os.chown(device, 0, 20)
            env = self.cli_env(RZ35X_SERIAL_TIMEOUT_MS="1000")
            p = subprocess.run(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", RZ35XC, "read",
                                "-o", os.path.join(self.work, "x.351"), "-p", device],
                               capture_output=True, text=True, env=env, timeout=60)
            self.assertEqual(p.returncode, 4, p.stderr)
            self.assertEqual(p.stderr, "rz35xc: %s: permission denied (add yourself to the group dialout: sudo "
                                       "usermod -aG dialout $USER, then log in again)\n" % device)
        finally:
            shutil.rmtree(devices, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
