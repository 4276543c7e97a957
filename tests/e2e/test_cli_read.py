# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc read as a whole program, against the simulated radio on a pseudo-terminal: the
file it saves, the ports, --wait, the progress bars and stops."""

import fcntl
import os
import pty
import signal
import struct
import subprocess
import termios
import time
import unittest

from clilib import SILENCE, CliCase, FTDI, IMAGE, TAIL, RZ35XC, held_by_program, read_memory, stop_by_signal, \
    wait_for_step


class CliRead(CliCase):
    def test_read_into_yaml_and_write_it_back(self):
        theirs = self.theirs()
        # As most radios: no factory part, so no permitted range in it.
        theirs[0:80] = bytes(80)
        radio = self.radio(theirs)
        yaml = self.path("radio.yaml")
        status, out, err = self.run_cli("read", "-o", yaml, "-p", radio.path)
        self.assertEqual(status, 0, err)
        self.assertTrue(self.text_of("radio.yaml").startswith("# rz35x radio data"))
        status, out, err = self.run_cli("read", "-o", "-", "--to", "yaml", "-p", radio.path)
        self.assertEqual((status, out), (0, self.text_of("radio.yaml")), "standard output holds the file alone")

        other = self.radio(self.start_up)
        status, out, err = self.run_cli("write", yaml, "-p", other.path, "--verify")
        self.assertEqual(status, 0, err)
        expected = bytearray(self.start_up)
        expected[80:TAIL] = theirs[80:TAIL]
        self.radios.remove(other)
        self.assertEqual(other.stop(), expected)
        self.assertEqual(self.run_cli("verify", yaml, "-p", radio.path)[0], 0)

    def test_read_saves_the_radio_and_a_failed_read_leaves_no_file(self):
        theirs = self.theirs()
        radio = self.radio(theirs)
        out_path = os.path.join(self.work, "out.351")
        status, out, err = self.run_cli("read", "-o", out_path, "-p", radio.path)
        self.assertEqual(status, 0, err)
        expected = bytearray(theirs)
        expected[TAIL:] = bytes(IMAGE - TAIL)  # the radio sends no tail block
        self.assertEqual(read_memory(out_path), expected)
        self.assertIn(radio.path, out)
        self.assertIn("  read  ", out)
        self.assertEqual(err, "", "off a terminal the summary is the port's only line")

        for name, faults, reason in (("silent", ["--silent"], "no answer"),
                                     ("wrong radio", ["--ident=KT408"], "KT408"),
                                     ("hang-up", ["--hangup-after=200"], "the cable was unplugged at block "),
                                     ("bad row", ["--bad-row"], "block 4 of a read was unusable")):
            with self.subTest(name):
                bad = self.radio(theirs, *faults)
                target = os.path.join(self.work, "failed.351")
                status, out, err = self.run_cli("read", "-o", target, "-p", bad.path,
                                                env=SILENCE if name == "silent" else None)
                self.assertEqual(status, 4, err)
                self.assertFalse(os.path.exists(target))
                self.assertTrue(err.startswith("rz35xc: %s: " % bad.path), err)
                self.assertIn(reason, err)
                self.assertFalse([n for n in os.listdir(self.work) if n.startswith("failed.351")],
                                 "no temporary file left")

        # An output that cannot be written is found before the radio is read.
        for target, reason in ((os.path.join(self.work, "nodir", "x.351"), "no such directory"),
                               (self.work, "not a regular file")):
            status, _, err = self.run_cli("read", "-o", target, "-p", "/nonexistent/tty")
            self.assertEqual((status, err), (3, "rz35xc: %s: %s\n" % (target, reason)))

        # A failed read never replaces an existing file, not even with the blocks that came.
        kept = self.file("kept.351", self.mine())
        bad = self.radio(theirs, "--bad-row")
        self.assertEqual(self.run_cli("read", "-o", kept, "-p", bad.path)[0], 4)
        self.assertEqual(read_memory(kept), self.mine())

    def test_ports_resolve_as_the_editors_com1_and_com2(self):
        radio = self.radio(self.theirs())
        for name, args, env in (("--com1", ["--com1=" + radio.path, "read"], {}),
                                ("RZ35X_COM1", ["read"], {"RZ35X_COM1": radio.path}),
                                ("-p COM2", ["read", "-p", "COM2"], {"RZ35X_COM2": radio.path}),
                                ("--com2 after the command", ["read", "-p", "COM2", "--com2", radio.path], {})):
            with self.subTest(name):
                out_path = os.path.join(self.work, "com.351")
                status, _, err = self.run_cli(*args, "-o", out_path, env=env)
                self.assertEqual(status, 0, err)
                os.unlink(out_path)
        status, _, err = self.run_cli("read", "-o", os.path.join(self.work, "x.351"),
                                      env={"RZ35X_COM1": "/nonexistent/tty"})
        self.assertEqual(status, 4)
        self.assertEqual(err, "rz35xc: COM1 (/nonexistent/tty): no such device\n")

    def test_wait_and_quiet(self):
        radio = self.radio(self.theirs())
        out_path = os.path.join(self.work, "w.351")
        status, out, err = self.run_cli("-q", "read", "--wait", "-o", out_path, "-p", radio.path, stdin="\n")
        self.assertEqual((status, out), (0, ""), err)
        self.assertTrue(os.path.exists(out_path))

    def progress_shown(self, port, columns):
        """What a read through port draws on a terminal of columns (0: one
        that gives no size), and how long it took."""
        master, slave = pty.openpty()
        if columns:
            fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        out_path = os.path.join(self.work, "bar.351")
        begin = time.monotonic()
        p = subprocess.Popen([RZ35XC, "read", "-o", out_path, "-p", port], stderr=slave,
                             stdout=subprocess.DEVNULL, env=self.cli_env())
        os.close(slave)
        shown = b""
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        p.wait(timeout=30)
        os.close(master)
        self.assertEqual(p.returncode, 0)
        return shown.decode(), time.monotonic() - begin

    def test_progress_bars_on_a_terminal(self):
        radio = self.radio(self.theirs(), "--pace=9600")
        text, seconds = self.progress_shown(radio.path, 0)
        self.assertIn("reading   [", text)
        self.assertIn("/54 blocks", text)
        self.assertIn("/1656 bytes", text)
        self.assertIn(" left", text)
        frames = text.count("\x1b[1F")
        self.assertGreater(frames, 3, "redrawn in place")
        self.assertLessEqual(frames, seconds * 10 + 2, "at most ten times a second")
        self.assertRegex(text.rstrip(), r"\x1b\[K%s  done \(\d+\.\d s\)$" % radio.path, "the last frame: the outcome")

        # A line longer than the terminal would wrap and throw the redraw off.
        link = os.path.join(self.adapters({FTDI: radio.path}), FTDI)
        for port, columns in ((radio.path, 80), (link, 80), (link, 120), (radio.path, 60)):
            with self.subTest(port=port, columns=columns):
                text, _ = self.progress_shown(port, columns)
                bars = [line for line in text.split("\x1b[K") if "reading" in line]
                self.assertGreater(len(bars), 3)
                for line in bars:
                    self.assertLessEqual(len(line.rstrip("\r\n\x1b[1F")), columns - 1, line)
                if columns >= 80:
                    self.assertRegex(bars[-1], r"\[#+-*\] \d+/54 \S+ +\d+/1656 .* left", "a bar and the times")
                    self.assertIn("-if00-port0  reading" if port == link else "reading", bars[-1], "the tail of a long name")

    def test_busy_port_is_a_line_failure(self):
        radio = self.radio(self.theirs())
        fd = os.open(radio.path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            status, _, err = self.run_cli("read", "-o", os.path.join(self.work, "b.351"), "-p", radio.path)
            self.assertEqual(status, 4)
            self.assertEqual(err, "rz35xc: %s: device busy (held by %s)\n" % (radio.path, held_by_program(os.getpid())))
        finally:
            os.close(fd)

    def test_signal_cancels_and_leaves_no_file(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                radio = self.radio(self.theirs(), "--pace=2400")
                out_path = os.path.join(self.work, "sig.351")
                trace = self.path("trace-%s.txt" % sig.name)
                p = subprocess.Popen([RZ35XC, "read", "-o", out_path, "-p", radio.path],
                                     env=self.cli_env(RZ35X_SERIAL_TIMEOUT_MS="1000", RZ35X_TRACE=trace),
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                wait_for_step(trace, [radio.path], "read")
                _, err = stop_by_signal(p, sig)
                self.assertEqual(p.returncode, 128 + sig, err)
                self.assertFalse([n for n in os.listdir(self.work) if n.startswith("sig.351")])
                # The port was given back: its lock can be had.
                fd = os.open(radio.path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
                try:
                    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                finally:
                    os.close(fd)


if __name__ == "__main__":
    unittest.main()
