# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""What rz35xc writes of names it did not make: --json and the job log are
JSON a strict parser takes whatever bytes a name holds, and every text
line shows a name's controls escaped, on every stream."""

import json
import os
import re
import unittest

from clilib import CliCase, set_rx


def strict_json(line):
    """One JSON object from a line of bytes: UTF-8 through and through, no
    key twice, no NaN or Infinity."""
    def unique(pairs):
        keys = [k for k, _ in pairs]
        if len(keys) != len(set(keys)):
            raise ValueError("a key twice: %r" % keys)
        return dict(pairs)

    def no_constant(name):
        raise ValueError(name)

    value = json.loads(line.decode("utf-8"), object_pairs_hook=unique, parse_constant=no_constant)
    if not isinstance(value, dict):
        raise ValueError("not an object")
    return value


def name(raw):
    """A file name of raw bytes, as a str that os and subprocess pass on as those bytes."""
    return os.fsdecode(raw)


class CliTexts(CliCase):
    def json_lines(self, *args, env=None, expected=0):
        status, out, err = self.run_cli("--json", *args, env=env, binary=True)
        self.assertEqual(status, expected, err)
        records = []
        for line in out.splitlines():
            with self.subTest(" ".join(a for a in args if a.isprintable()), line=line):
                records.append(strict_json(line))
        return records

    def test_json_and_the_job_log_hold_names_that_are_not_utf8(self):
        data = self.path(name(b"data\xfe"))
        env = {"XDG_DATA_HOME": data}
        plan = self.file(name(b"bad\xff.351"), self.mine())
        radio = self.radio(self.start_up)
        port = self.path(name(b"port\xff\x1b"))
        os.symlink(radio.path, port)
        other = self.radio(self.start_up)
        by_id = self.adapters({name(b"usb-FTDI_FT232R_USB_UART_A\xc3(5-if00-port0"): other.path})
        log = self.path("job.log")

        records = self.json_lines("--log", log, "write", plan, "-p", port, "-p", other.path, env=env)
        # The tally of the two radios is no radio's record: it stays out of the log.
        self.assertEqual(records.pop()["tally"], "2 of 2 radios written")
        self.assertEqual(len(records), 2)
        written = records[0]
        self.assertEqual(written["file"], self.path("bad\ufffd.351"))
        self.assertEqual(bytes.fromhex(written["file_hex"]), os.fsencode(plan))
        self.assertEqual(written["port"], self.path("port\ufffd\x1b"))
        self.assertEqual(bytes.fromhex(written["port_hex"]), os.fsencode(port))
        self.assertNotIn("port_hex", records[1], "a name of valid UTF-8 has no _hex beside it")
        self.assertIn("backup_hex", written, "the backup is in the data directory")

        records += self.json_lines("--log", log, "read", "-o", self.path(name(b"in-{n}\xff.yaml")),
                                   "-p", port, "-p", other.path, env=env)[:-1]
        records += self.json_lines("--log", log, "verify", plan, "-p", port, env=env)
        records += self.json_lines("--log", log, "clone", "--from", port, "-p", other.path, env=env)
        self.assertEqual(len(records), 7)
        with open(log, "rb") as f:
            logged = [strict_json(line) for line in f.read().splitlines()]
        self.assertEqual(logged, records, "the job log holds the lines printed")

        backups = self.json_lines("backups", env=env)
        self.assertTrue(backups)
        for b in backups:
            self.assertEqual(bytes.fromhex(b["path_hex"]), os.fsencode(os.path.join(data, "rz35x", "backups",
                                                                                   b["name"])))
        self.json_lines("backups", "-p", port, env=env)
        listed = self.json_lines("ports", env={"RZ35X_SERIAL_BY_ID": by_id})
        self.assertEqual([p["serial"] for p in listed if p["usb"] == "yes"], ["A\ufffd(5"])
        self.assertEqual([p["serial_hex"] for p in listed if p["usb"] == "yes"], [b"A\xc3(5".hex()])
        probed = self.json_lines("ports", "--probe", "-p", port, env={"RZ35X_SERIAL_BY_ID": by_id})
        self.assertEqual(len(probed), 2, probed)

    def test_names_never_reach_a_terminal_raw(self):
        raw = re.compile(rb"[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]")
        forged = b"X: no warnings"
        evil = name(b"\x1b]0;owned\x07\xc2\x9b\n" + forged + b"\n")
        image = self.image_with(5, [0x01, 0x45, 0x01, 0x25])
        set_rx(image, 6, [0x01, 0x45, 0x01, 0x25])  # channel 06 the same as 05: a warning
        plan = self.file(evil + ".351", image)
        source = self.radio(image)
        wrong = self.radio(self.start_up, "--ident=KT408")
        port = self.path(evil + "port")
        os.symlink(source.path, port)
        by_id = self.adapters({evil + "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0": wrong.path})
        runs = (("check", ["check", plan], 1),
                ("write's plan check", ["write", plan, "-p", wrong.path], 4),
                ("clone's plan check", ["clone", "--from", port, "-p", wrong.path], 4),
                ("backups -p", ["backups", "-p", evil], 0),
                ("ports", ["ports"], 0),
                ("ports --probe", ["ports", "--probe", "-p", port], 0))
        for what, args, expected in runs:
            with self.subTest(what):
                status, out, err = self.run_cli(*args, env={"RZ35X_SERIAL_BY_ID": by_id}, binary=True)
                self.assertEqual(status, expected, err)
                for stream in (out, err):
                    self.assertIsNone(raw.search(stream), stream)
                    self.assertNotIn(forged, stream.splitlines())
                    stream.decode("utf-8")
                self.assertIn(b"\\x1b]0;owned\\x07\\xc2\\x9b\\x0aX: no warnings\\x0a", out + err)


if __name__ == "__main__":
    unittest.main()
