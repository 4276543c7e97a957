# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc and the ports it does not have to itself: a probe uses up a
session of a radio that answers once a power-up, and a port another
program holds is left alone."""

import fcntl
import json
import os
import subprocess
import sys
import termios
import unittest

from clilib import SILENCE, CliCase, FTDI, POWER_CYCLE, held_by_program

# A program on a port, waiting for 21 bytes the way a terminal program
# reads a line: what a probe or a transfer would take from it.
WAITING = """
import os, sys
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
print("ready", flush=True)
got = b""
while len(got) < 21:
    got += os.read(fd, 21 - len(got))
print(got.hex(), flush=True)
"""


class CliHeldPorts(CliCase):
    def test_a_probe_that_saw_an_answer_used_a_session(self):
        once = self.radio(self.start_up, "--sessions=1")
        silent = self.radio(self.start_up, "--silent")
        status, out, err = self.run_cli("ports", "--probe", "-p", once.path, "-p", silent.path, env=SILENCE)
        self.assertEqual(status, 0, err)
        self.assertEqual(out, "%s: a radio answered; %s\n" % (once.path, POWER_CYCLE))

        # The next run on that port learns why the radio is silent; the
        # port that gave no answer to the probe says what it always says.
        for radio, reason in ((once, "no answer after the probe of this port: " + POWER_CYCLE),
                              (silent, "no answer: is the radio on and in its programming state?")):
            with self.subTest(radio.path):
                status, _, err = self.run_cli("read", "-o", self.path("out.351"), "-p", radio.path, env=SILENCE)
                self.assertEqual((status, err), (4, "rz35xc: %s: %s\n" % (radio.path, reason)))

        # A transfer that gets its answer leaves the probe behind.
        twice = self.radio(self.start_up, "--sessions=2")
        self.assertEqual(self.run_cli("ports", "--probe", "-p", twice.path)[0], 0)
        self.assertEqual(self.run_cli("read", "-o", self.path("a.351"), "-p", twice.path)[0], 0)
        status, _, err = self.run_cli("read", "-o", self.path("b.351"), "-p", twice.path, env=SILENCE)
        self.assertEqual((status, err), (4, "rz35xc: %s: no answer: is the radio on and in its programming "
                                            "state?\n" % twice.path))

    def test_a_port_another_program_holds_is_left_alone(self):
        radio = self.radio(self.start_up, "--log=" + self.path("radio.log"))
        by_id = self.adapters({FTDI: radio.path})
        env = {"RZ35X_SERIAL_BY_ID": by_id}
        holder = subprocess.Popen([sys.executable, "-c", WAITING, radio.path], stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(holder.stdout.readline(), "ready\n")
            held = "held by " + held_by_program(holder.pid)
            status, out, err = self.run_cli("ports", env=env)
            self.assertEqual(status, 0, err)
            self.assertIn("    " + held, out.splitlines())
            listed = [json.loads(line) for line in self.run_cli("--json", "ports", env=env)[1].splitlines()]
            adapter = [p for p in listed if p["usb"] == "yes"][0]
            self.assertEqual((adapter["use"], adapter["held_by_pid"]), ("held by another program", holder.pid))
            self.assertEqual(held_by_program(holder.pid), "%s (process %d)" % (adapter["held_by"], holder.pid))

            busy = "device busy (%s)" % held
            for what, args in (("probe", ["ports", "--probe"]),
                               ("read", ["read", "-o", self.path("out.351"), "-p", radio.path])):
                with self.subTest(what):
                    status, out, err = self.run_cli(*args, env=env)
                    self.assertEqual(status, 4, err)
                    self.assertIn(busy, err)
            # Of a fleet, the held port alone is refused, wherever it stands among the others.
            free = [self.radio(self.start_up) for _ in range(2)]
            status, _, err = self.run_cli("read", "-o", self.path("fleet-{n}.351"), "-p", free[0].path,
                                          "-p", radio.path, "-p", free[1].path)
            self.assertEqual(status, 4, err)
            self.assertIn("%s: %s" % (radio.path, busy), err)
            self.assertEqual([os.path.exists(self.path("fleet-%d.351" % n)) for n in (1, 2, 3)], [True, False, True])
            self.assertIsNone(holder.poll(), "the program still waits: none of its bytes were taken")
        finally:
            holder.kill()
            holder.wait()
        with open(self.path("radio.log")) as f:
            self.assertEqual(f.read(), "", "the radio heard nothing")

    def test_the_exclusive_mode_holds_a_port_for_root_too(self):
        radio = self.radio(self.start_up, "--log=" + self.path("radio.log"))
        fd = os.open(radio.path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        fcntl.ioctl(fd, termios.TIOCEXCL)
        # The mark stays with the line while the radio's end holds it open.
        os.close(fd)
        by_id = self.adapters({FTDI: radio.path})
        status, out, err = self.run_cli("ports", env={"RZ35X_SERIAL_BY_ID": by_id})
        self.assertIn("    held by another program", out.splitlines())
        status, out, err = self.run_cli("read", "-o", self.path("out.351"), "-p", radio.path)
        self.assertEqual((status, err), (4, "rz35xc: %s: device busy (held by another program)\n" % radio.path))
        with open(self.path("radio.log")) as f:
            self.assertEqual(f.read(), "", "the radio heard nothing")


if __name__ == "__main__":
    unittest.main()
