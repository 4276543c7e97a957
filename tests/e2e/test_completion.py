"""The bash completion of rz35xc, run against the built program: commands
and options as its --help gives them, data files by extension, and the
ports that "rz35xc ports" finds after -p."""

import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

import tmuxlib

COMPLETION = os.path.join(tmuxlib.SOURCE_DIR, "data", "completion", "rz35xc")
RZ35XC = os.path.join(tmuxlib.BINARY_DIR, "rz35xc")


@unittest.skipUnless(os.path.exists(RZ35XC), "rz35xc is not built in this tree yet")
class Completion(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="rz35x-completion-")
        self.by_id = os.path.join(self.work, "by-id")
        os.mkdir(self.by_id)
        for name in ("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "usb-Prolific_PL2303-if00-port0"):
            os.symlink("/dev/null", os.path.join(self.by_id, name))
        for name in ("a.351", "B.350", "club.YAML", "plan.csv", "notes.txt"):
            open(os.path.join(self.work, name), "w").close()
        os.mkdir(os.path.join(self.work, "plans"))

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def complete(self, *words):
        """What Tab offers for the last of words, as bash splits them (an
        "=" is a word of its own)."""
        script = ". %s\nCOMP_WORDS=(%s)\nCOMP_CWORD=%d\n_rz35xc\nprintf '%%s\\n' \"${COMPREPLY[@]}\"\n" % (
            shlex.quote(COMPLETION), " ".join(shlex.quote(w) for w in (RZ35XC,) + words), len(words))
        env = dict(os.environ, RZ35X_SERIAL_BY_ID=self.by_id)
        result = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], cwd=self.work, env=env,
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        return sorted(line for line in result.stdout.splitlines() if line)

    def test_commands(self):
        for case, words, expected in [
            ("all of them", ("",), ["convert", "diff", "dump", "ports", "read", "show", "verify", "write"]),
            ("by prefix", ("d",), ["diff", "dump"]),
            ("after a global option", ("--model", "350", "s"), ["show"]),
        ]:
            with self.subTest(case):
                offered = self.complete(*words)
                for name in expected:
                    self.assertIn(name, offered)
                self.assertFalse([w for w in offered if w.startswith("-")], offered)

    def test_options(self):
        for case, words, present, absent in [
            ("global", ("--",), ["--help", "--version", "--model", "--com1", "--com2", "--quiet"], ["--verify"]),
            ("write's and the global ones", ("write", "--"), ["--verify", "--repeat", "--all", "--port", "--model"], []),
            ("read's", ("read", "-"), ["-o", "--output", "-p", "-s", "--wait"], ["--repeat"]),
        ]:
            with self.subTest(case):
                offered = self.complete(*words)
                for option in present:
                    self.assertIn(option, offered)
                for option in absent:
                    self.assertNotIn(option, offered)

    def test_values_of_options(self):
        ports = ["COM1", "COM2"] + sorted(os.path.join(self.by_id, n) for n in os.listdir(self.by_id))
        for case, words, expected in [
            ("ports after -p", ("write", "a.351", "-p", ""), ports),
            ("ports after --port", ("read", "--port", "CO"), ["COM1", "COM2"]),
            ("speeds", ("read", "-s", ""), ["2400", "9600"]),
            ("formats after --to", ("convert", "a.351", "x", "--to", ""), ["ch-data", "csv", "yaml"]),
            ("models after --model=", ("--model", "=", ""), ["350", "351"]),
            ("a device after --com1=", ("--com1", "=", "/dev/nul"), ["/dev/null"]),
        ]:
            with self.subTest(case):
                offered = self.complete(*words)
                for value in expected:
                    self.assertIn(value, offered)
                if case != "ports after -p":
                    self.assertEqual(offered, expected)

    def test_file_names(self):
        data = ["B.350", "a.351", "by-id", "club.YAML", "plan.csv", "plans"]
        for case, words, expected in [
            ("data files and directories for show", ("show", ""), data),
            ("and for the second file of diff", ("diff", "a.351", ""), data),
            ("by prefix", ("write", "pl"), ["plan.csv", "plans"]),
            ("any file for read's output", ("read", "-o", ""), sorted(data + ["notes.txt"])),
            ("nothing for ports", ("ports", ""), []),
            ("nothing for backups", ("backups", ""), []),
            ("data files for --base", ("write", "plan.csv", "--base", ""), data),
            ("both files of convert", ("convert", "a.351", ""), data),
        ]:
            with self.subTest(case):
                self.assertEqual(self.complete(*words), sorted(expected))


if __name__ == "__main__":
    tmuxlib.main()
