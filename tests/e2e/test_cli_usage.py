# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc's help, its usage errors and the files no command can use, as a whole program."""

import os
import unittest

from clilib import CliCase, file_bytes


class CliUsage(CliCase):
    def test_help_lists_every_command_and_option(self):
        status, out, _ = self.run_cli("--help")
        self.assertEqual(status, 0)
        for word in ("ports", "read", "write", "verify", "show", "diff", "dump", "convert", "--model", "--com1",
                     "--quiet", "Exit status"):
            self.assertIn(word, out)
        for command, words in (("read", ["-o", "--port", "--speed", "--wait"]),
                               ("write", ["--port", "--all", "--verify", "--repeat", "--wait", "--speed"]),
                               ("verify", ["--port", "--all"]),
                               ("show", ["FILE"]), ("diff", ["A", "B"]), ("dump", ["FILE"]), ("ports", []),
                               ("convert", ["IN", "OUT", "--base", "--from", "--to"])):
            with self.subTest(command):
                status, out, _ = self.run_cli(command, "--help")
                self.assertEqual(status, 0)
                for w in words:
                    self.assertIn(w, out)

    def test_the_port_paragraph_only_where_a_port_is_taken(self):
        for command, takes in (("", False), ("ports", True), ("read", True), ("write", True), ("verify", True),
                               ("show", False), ("diff", False), ("dump", False), ("convert", False),
                               ("backups", True), ("check", False)):
            with self.subTest(command or "the program"):
                status, out, _ = self.run_cli(*([command] if command else []), "--help")
                self.assertEqual(status, 0)
                self.assertEqual("PORT is a device path" in out, takes)
                self.assertIn("Exit status:", out)

    def test_usage_errors_exit_2(self):
        for name, args, says in (("no command", [], "a command is needed: ports, read, write, verify, show, diff, "
                                                    "dump, backups, convert, clone, check or report"),
                                 ("unknown command", ["frobnicate"], "unknown command 'frobnicate'"),
                                 ("unknown after an option", ["--model", "350", "wirte", "a.351"],
                                  "unknown command 'wirte'"),
                                 ("unknown option before the command", ["--nope", "show"],
                                  "unknown option '--nope' for show"),
                                 ("missing -o", ["read"], "read needs --output OUT"),
                                 ("missing file", ["diff", "a.351"], "diff needs B"),
                                 ("one file too many", ["show", "a.351", "b.351"],
                                  "show takes no more arguments: 'b.351' is one too many"),
                                 ("bad speed", ["read", "-o", "x", "-s", "1200"],
                                  "--speed takes 9600 or 2400, not '1200'"),
                                 ("a word for a speed", ["read", "-o", "x", "-s", "fast"],
                                  "--speed takes 9600 or 2400, not 'fast'"),
                                 ("bad model", ["--model", "352", "show", "x"], "--model takes 350 or 351, not '352'"),
                                 ("bad format", ["convert", "a", "b", "--to", "xml"],
                                  "--to takes ch-data, yaml or csv, not 'xml'"),
                                 ("unknown option", ["show", "--nope", "x"], "unknown option '--nope' for show"),
                                 ("-p without a port", ["read", "-o", "x", "-p"],
                                  "--port takes one device or COM1/COM2"),
                                 ("one port twice", ["write", "x.351", "-p", "/dev/null", "-p", "/dev/null"],
                                  "/dev/null: the same port given twice"),
                                 ("COM1 and its device", ["--com1", "/dev/null", "write", "x.351", "-p", "COM1",
                                                          "-p", "/dev/null"],
                                  "COM1 and /dev/null: the same port given twice")):
            with self.subTest(name):
                status, out, err = self.run_cli(*args)
                self.assertEqual(status, 2, err)
                self.assertTrue(err.startswith("rz35xc: "), err)
                self.assertIn(says, err.splitlines()[0])
                self.assertNotIn("required", err)
                self.assertEqual(out, "")

    def test_unusable_files_exit_3_with_the_reason(self):
        good = file_bytes(self.start_up)
        cases = (
            ("missing", None, "no such file"),
            ("short", good[:1690], "wrong length 1690 (a channel data file is 1694 bytes)"),
            ("signature", b"KT408" + good[5:], "not a channel data file (it does not begin with KT407)"),
            ("checksum", good[:-1] + bytes([good[-1] ^ 1]), "bad checksum"),
            ("directory", "dir", "not a regular file"),
        )
        for name, data, reason in cases:
            path = os.path.join(self.work, name + ".351")
            if data == "dir":
                os.mkdir(path)
            elif data is not None:
                with open(path, "wb") as f:
                    f.write(data)
            for command in (["show", path], ["dump", path], ["diff", path, path], ["write", path]):
                with self.subTest(name=name, command=command[0]):
                    status, out, err = self.run_cli(*command)
                    self.assertEqual(status, 3, err)
                    self.assertEqual(err, "rz35xc: %s: %s\n" % (path, reason))
                    self.assertEqual(out, "")


if __name__ == "__main__":
    unittest.main()
