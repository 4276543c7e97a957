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

    def test_usage_errors_exit_2(self):
        for name, args, says in (("no command", [], "A subcommand is required"),
                                 ("unknown command", ["frobnicate"], "unknown command 'frobnicate'"),
                                 ("unknown after an option", ["--model", "350", "wirte", "a.351"],
                                  "unknown command 'wirte'"),
                                 ("missing -o", ["read"], "--output is required"),
                                 ("bad speed", ["read", "-o", "x", "-s", "1200"], "1200"),
                                 ("bad model", ["--model", "352", "show", "x"], "352"),
                                 ("unknown option", ["show", "--nope", "x"], "--nope"),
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
