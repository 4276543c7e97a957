# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc ports --probe and the names of USB ports, against simulated radios
on pseudo-terminals standing for USB adapters (links in a by-id directory)."""

import os
import pty
import unittest

from clilib import IDLE_PORT, SILENCE, CliCase, FTDI, POWER_CYCLE

PROLIFIC = "usb-Prolific_PL2303_B7Q2-if00-port0"


class CliProbe(CliCase):
    def idle_port(self):
        """A pseudo-terminal with nothing on it: no cable, no echo."""
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        return os.ttyname(slave)

    def test_probe_finds_the_two_radios_among_four_ports(self):
        on_adapter, on_port = self.radio(self.theirs()), self.radio(self.mine())
        silent = self.radio(self.theirs(), "--silent")
        idle = self.idle_port()
        by_id = self.adapters({FTDI: on_adapter.path, PROLIFIC: silent.path})
        status, out, err = self.run_cli("ports", "--probe", "-p", on_port.path, "-p", idle,
                                        env=dict(SILENCE, RZ35X_SERIAL_BY_ID=by_id))
        self.assertEqual(status, 0, err)
        self.assertEqual(out.splitlines(), [
            "%s/%s (A50285BI): a radio answered; %s" % (by_id, FTDI, POWER_CYCLE),
            "%s: a radio answered; %s" % (on_port.path, POWER_CYCLE),
        ])
        self.assertEqual(sorted(l for l in err.splitlines() if l.startswith("rz35xc: ")), sorted([
            "rz35xc: B7Q2 (%s/%s): no answer: is the radio on and in its programming state?" % (by_id, PROLIFIC),
            "rz35xc: %s: no echo: is the cable on this port and plugged in?" % idle,
        ]))
        self.assertRegex(err, r"(?m)^A50285BI +a radio answered", "the progress line of a port that ends")
        # Each session ended as a write of no blocks: the radios hold what they held.
        self.assertEqual(self.stop(on_adapter), self.theirs())
        self.assertEqual(self.stop(on_port), self.mine())

    def test_probe_with_no_radio_exits_4(self):
        idle = self.idle_port()
        status, out, err = self.run_cli("ports", "--probe", "-p", idle, env=IDLE_PORT)
        self.assertEqual((status, out), (4, ""), err)
        status, out, err = self.run_cli("ports", "--probe")
        self.assertEqual((status, out), (4, ""), err)
        self.assertIn("no USB serial adapter found and no -p given", err)
        self.assertEqual(self.run_cli("ports", "-p", idle)[0], 2, "-p without --probe")

    def test_a_usb_port_is_named_by_what_tells_the_adapters_apart(self):
        first, second = self.radio(self.theirs()), self.radio(self.theirs())
        path = self.file("mine.351", self.mine())
        twin0, twin1 = "usb-FTDI_Quad_RS232-HS_FT4Q9A-if00-port0", "usb-FTDI_Quad_RS232-HS_FT4Q9A-if01-port0"
        by_path = self.path("by-path")
        os.mkdir(by_path)
        for name, radio in (("pci-0000:00:14.0-usb-0:3:1.0-port0", first),
                            ("pci-0000:00:14.0-usb-0:3:1.1-port0", second)):
            os.symlink(radio.path, os.path.join(by_path, name))
        for case, links, names in (
                ("serial numbers", {FTDI: first.path, PROLIFIC: second.path}, ["A50285BI", "B7Q2"]),
                ("one serial number on two ports", {twin0: first.path, twin1: second.path},
                 ["pci-0000:00:14.0-usb-0:3:1.0-port0", "pci-0000:00:14.0-usb-0:3:1.1-port0"])):
            with self.subTest(case):
                by_id = self.path("by-id-" + case.replace(" ", "-"))
                os.mkdir(by_id)
                ports = []
                for name, device in links.items():
                    os.symlink(device, os.path.join(by_id, name))
                    ports += ["-p", os.path.join(by_id, name)]
                status, out, err = self.run_cli("write", path, *ports,
                                                env={"RZ35X_SERIAL_BY_ID": by_id, "RZ35X_SERIAL_BY_PATH": by_path})
                self.assertEqual(status, 0, err)
                # The summary: time, port, file, outcome, seconds.
                self.assertEqual([line.split()[1] for line in out.splitlines()], names, out)

    def test_ports_shows_the_name_and_p_takes_it(self):
        radio = self.radio(self.theirs())
        env = {"RZ35X_SERIAL_BY_ID": self.adapters({FTDI: radio.path})}
        status, out, err = self.run_cli("ports", env=env)
        self.assertEqual(status, 0, err)
        self.assertIn("    name: A50285BI", out.splitlines())
        status, out, err = self.run_cli("read", "-o", self.path("a.351"), "-p", "A50285BI", env=env)
        self.assertEqual(status, 0, err)
        self.assertEqual(out.split()[1:4:2], ["A50285BI", self.path("a.351")], out)


if __name__ == "__main__":
    unittest.main()
