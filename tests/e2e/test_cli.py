"""rz35xc as a whole program: each command's output, exit status and files,
against the simulated radio on a pseudo-terminal."""

import fcntl
import os
import pty
import shutil
import signal
import struct
import subprocess
import termios
import tempfile
import time
import unittest

import tmuxlib
from radiolib import IMAGE, Radio, channel, file_bytes, read_memory, write_memory

RZ35XC = os.path.join(tmuxlib.BINARY_DIR, "rz35xc")
TAIL = 1656


def set_rx(image, row, bcd):
    """Puts a channel in use on the receive frequency given as 4 BCD bytes."""
    image[channel(row) + 2] |= 0x80
    image[channel(row) + 3:channel(row) + 7] = bytes(bcd)
    image[channel(row) + 24:channel(row) + 28] = bytes(bcd)


class Cli(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="rz35x-cli-")
        fresh = os.path.join(cls.dir, "fresh.351")
        Radio(fresh).stop()
        cls.start_up = read_memory(fresh)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def setUp(self):
        self.work = tempfile.mkdtemp(dir=self.dir)
        self.radios = []

    def tearDown(self):
        for r in self.radios:
            r.stop()

    def cli_env(self, **settings):
        """The environment of rz35xc: its home and backups in the test's directory."""
        env = dict(os.environ, HOME=self.work, XDG_DATA_HOME=self.work, RZ35X_SERIAL_TIMEOUT_MS="500")
        for name in ("RZ35X_COM1", "RZ35X_COM2", "RZ35X_TRACE"):
            env.pop(name, None)
        env.update(settings)
        return env

    def run_cli(self, *args, stdin=None, env=None, timeout=60, binary=False):
        """Status, standard output and error; bytes with binary (stdin then bytes too)."""
        p = subprocess.run([RZ35XC, *args], input=stdin, capture_output=True, text=not binary,
                           env=self.cli_env(**(env or {})), timeout=timeout)
        return p.returncode, p.stdout, p.stderr

    def path(self, name):
        return os.path.join(self.work, name)

    def text_of(self, name):
        with open(self.path(name), encoding="utf-8", newline="") as f:
            return f.read()

    def file(self, name, image):
        path = os.path.join(self.work, name)
        write_memory(path, image)
        return path

    def radio(self, image, *faults):
        memory = os.path.join(self.work, "radio%d.351" % len(self.radios))
        write_memory(memory, image)
        r = Radio(memory, *faults)
        self.radios.append(r)
        return r

    def mine(self):
        """The file to write: start-up data with channel 05 on 145.0125 MHz."""
        image = bytearray(self.start_up)
        set_rx(image, 5, [0x01, 0x45, 0x01, 0x25])
        return image

    def theirs(self):
        """What the radio holds before: different bytes everywhere a write reaches."""
        image = bytearray(self.start_up)
        for i in range(0, 80):
            image[i] = 0x11
        set_rx(image, 9, [0x01, 0x46, 0x52, 0x00])
        image[1440 + 24 * 4 + 1] = 5
        return image

    # Help and usage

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

    # Files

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

    def test_show_prints_every_channel_stably(self):
        image = self.mine()
        image[channel(7) + 16] = 0  # keeps row 07 blank
        path = self.file("mine.351", image)
        status, out, err = self.run_cli("show", path)
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        self.assertEqual(lines[0], "RZ-351 channel data")
        rows = [l for l in lines if l[:3] in ["%02d " % r for r in range(40)] + ["C  ", "V  "]]
        self.assertEqual(len(rows), 42)
        self.assertEqual(rows[5].split()[:2], ["05", "145.0125"])
        self.assertEqual(rows[7].split()[:3], ["07", "---.----", "---.-"])
        self.assertIn("Option data", lines)
        self.assertTrue(any(l.strip().startswith("Tuning step:") for l in lines))
        self.assertIn("Auto dialer", lines)
        self.assertTrue(all(l == l.rstrip() for l in lines), "no trailing blanks")
        self.assertEqual(self.run_cli("show", path)[1], out, "the same from run to run")

        status, out350, _ = self.run_cli("--model", "350", "show", path)
        self.assertEqual(status, 0)
        self.assertTrue(out350.startswith("RZ-350 channel data"))
        self.assertNotIn("Auto dialer", out350)
        row5 = next(l for l in out350.splitlines() if l.startswith("05 "))
        self.assertIn("----", row5.split("145.0125", 1)[1][:16], "SQL Type shows dashes on the RZ-350")

    def test_show_as_gits_textconv(self):
        repo = os.path.join(self.work, "repo")
        os.mkdir(repo)
        env = dict(os.environ, HOME=self.work, GIT_CONFIG_NOSYSTEM="1")

        def git(*args):
            return subprocess.run(["git", "-C", repo, *args], check=True, capture_output=True, text=True,
                                  env=env).stdout

        git("init", "-q")
        git("config", "diff.rz35x.textconv", RZ35XC + " show")
        with open(os.path.join(repo, ".gitattributes"), "w") as f:
            f.write("*.351 diff=rz35x\n")
        path = os.path.join(repo, "club.351")
        write_memory(path, self.mine())
        git("add", ".")
        git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "plan")
        image = self.mine()
        set_rx(image, 6, [0x01, 0x46, 0x52, 0x00])
        write_memory(path, image)
        changed = [l for l in git("diff").splitlines() if l[:1] in "+-" and not l.startswith(("+++", "---"))]
        self.assertEqual(len(changed), 2, changed)
        self.assertTrue(changed[0].startswith("-06   ---.----"), changed)
        self.assertTrue(changed[1].startswith("+06   146.5200"), changed)

    def test_diff_names_fields_as_the_editor_does(self):
        a = self.file("a.351", self.mine())
        status, out, err = self.run_cli("diff", a, a)
        self.assertEqual((status, out, err), (0, "", ""))

        image = self.mine()
        image[channel(12) + 2] |= 0x80
        set_rx(image, 12, [0x01, 0x46, 0x52, 0x00])
        image[5] ^= 0x40
        image[TAIL + 3] = 0x99
        b = self.file("b.351", image)
        status, out, err = self.run_cli("diff", a, b)
        self.assertEqual(status, 1, err)
        lines = out.splitlines()
        self.assertIn("channel 12 Rx Freq.: ---.---- -> 146.5200", lines)
        self.assertIn("factory data byte 005: %02X -> %02X" % (self.start_up[5], self.start_up[5] ^ 0x40), lines)
        self.assertIn("tail byte 67B: 00 -> 99", lines)
        self.assertFalse(any(l.startswith("channel 11") or l.startswith("channel 13") for l in lines))

        # The tuning step's word in the option block: 0125 is 12.5 kHz.
        image = self.mine()
        image[87:89] = bytes([0x01, 0x25])
        status, out, _ = self.run_cli("diff", a, self.file("c.351", image))
        self.assertEqual((status, out), (1, "option Tuning step: 5KHz -> 12.5KHz\n"))

    def test_dump_prints_the_whole_image(self):
        image = bytearray(self.start_up)
        image[0:3] = bytes([0x12, 0xAB, 0xFF])
        image[IMAGE - 1] = 0x7E
        status, out, err = self.run_cli("dump", self.file("d.351", image))
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        self.assertEqual(len(lines), 106)
        self.assertTrue(lines[0].startswith("000: 12 AB FF "), lines[0])
        self.assertEqual(lines[0][28:30], "  ", "two blanks after the eighth byte")
        self.assertEqual(lines[-1][:5], "690: ")
        self.assertEqual(lines[-1].split("|")[0].split()[8], "7E")
        self.assertTrue(all(len(l) == 58 for l in lines))

    # Formats: every command reads and writes all of them

    def base(self):
        """A radio to land a CSV on: 12.5 kHz steps, dialer M5 five digits long, channel 09 in use."""
        image = bytearray(self.start_up)
        image[87:89] = bytes([0x01, 0x25])
        image[1440 + 24 * 4 + 1] = 5
        set_rx(image, 9, [0x01, 0x46, 0x52, 0x00])
        return image

    def test_convert_between_every_format(self):
        mine = self.mine()
        binary = self.file("mine.351", mine)
        for name, args in (("to YAML", [binary, self.path("a.yaml")]),
                           ("back", [self.path("a.yaml"), self.path("b.351")]),
                           ("to CSV", [binary, self.path("a.csv")]),
                           ("CSV back, on the start-up data", [self.path("a.csv"), self.path("c.351")]),
                           ("CSV on a base", [self.path("a.csv"), self.path("d.351"), "--base",
                                              self.file("base.351", self.base())]),
                           ("--to over the extension", [binary, self.path("e.txt"), "--to", "yaml"]),
                           ("an unknown extension read by content", [self.path("e.txt"), self.path("f.351")])):
            with self.subTest(name):
                status, out, err = self.run_cli("convert", *args)
                self.assertEqual((status, out), (0, ""), err)
        self.assertTrue(self.text_of("a.yaml").startswith("# rz35x radio data"))
        self.assertEqual(read_memory(self.path("b.351")), mine, "binary -> YAML -> binary")
        self.assertEqual(read_memory(self.path("f.351")), mine)
        self.assertEqual(self.text_of("a.csv").split("\r\n")[2][:13], "5,,145.012500")
        self.assertEqual(read_memory(self.path("c.351")), mine, "the CSV's rows on the start-up data")
        expected = bytearray(mine)
        expected[87:89] = bytes([0x01, 0x25])
        expected[1440 + 24 * 4 + 1] = 5
        self.assertEqual(read_memory(self.path("d.351")), expected,
                         "the base's options and dialer, its channel 09 blank as the CSV has none")

        # Writing a CSV from a whole radio says what it leaves out, unless --quiet.
        status, _, err = self.run_cli("convert", binary, self.path("g.csv"))
        self.assertEqual(err, "rz35xc: %s: only the channel table is written (a CSV holds no option, dialer or "
                              "factory data)\n" % self.path("g.csv"))
        self.assertEqual(self.run_cli("-q", "convert", binary, self.path("g.csv"))[2], "")

    def test_convert_through_standard_input_and_output(self):
        mine = self.mine()
        binary = self.file("mine.351", mine)
        self.run_cli("convert", binary, self.path("a.yaml"))
        status, out, err = self.run_cli("convert", binary, "-", "--to", "yaml", binary=True)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(out.decode(), self.text_of("a.yaml"))
        status, out, err = self.run_cli("convert", "-", "-", stdin=out, binary=True)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(out, file_bytes(mine), "standard input by content, standard output a channel data file")
        self.assertFalse([n for n in os.listdir(self.work) if n not in ("mine.351", "a.yaml")],
                         "no temporary file for standard output")
        status, out, err = self.run_cli("show", "-", stdin=self.text_of("a.yaml"))
        self.assertEqual((status, out, err), (0, self.run_cli("show", binary)[1], ""))
        status, _, err = self.run_cli("diff", "-", "-", stdin=self.text_of("a.yaml"))
        self.assertEqual(status, 3)
        self.assertIn("standard input: already read for another argument", err)

    def test_bad_yaml_and_csv_exit_3_with_every_place(self):
        self.run_cli("convert", self.file("mine.351", self.mine()), self.path("a.yaml"))
        yaml = self.text_of("a.yaml")
        at = yaml.index('rx: "130.0000"')
        line = yaml.count("\n", 0, at) + 1
        column = at - yaml.rfind("\n", 0, at) + len("rx: ")
        bad_yaml = self.path("bad.yaml")
        with open(bad_yaml, "w") as f:
            f.write(yaml.replace('rx: "130.0000"', 'rx: "175.0000"', 1))
        bad_csv = self.path("bad.csv")
        with open(bad_csv, "w") as f:
            f.write("Location,Frequency,Tone\n3,145.500000,\n41,145.500000,\n7,145.500000,DTCS\n")
        cases = (
            ("YAML", bad_yaml, ["rz35xc: %s:%d:%d: rx \"175.0000\" is outside the permitted range 130.0000-174.0000"
                                % (bad_yaml, line, column)]),
            ("CSV", bad_csv, ["rz35xc: %s:3: Location 41 is not a memory channel 0-39" % bad_csv,
                              "rz35xc: %s:4: Tone DTCS: this radio has no DTCS" % bad_csv]),
        )
        for name, path, errors in cases:
            for out_name in ("out.351", "-"):
                with self.subTest(name, out=out_name):
                    target = out_name if out_name == "-" else self.path(out_name)
                    status, out, err = self.run_cli("convert", path, target)
                    self.assertEqual((status, out), (3, ""), err)
                    self.assertEqual(err.splitlines(), errors)
                    self.assertFalse(os.path.exists(self.path("out.351")))
            for command in (["show", path], ["write", path]):
                with self.subTest(name, command=command[0]):
                    status, out, err = self.run_cli(*command)
                    self.assertEqual((status, out, err.splitlines()), (3, "", errors))

    def test_show_diff_and_dump_across_formats(self):
        image = self.mine()
        binary = self.file("mine.351", image)
        yaml = self.path("mine.yaml")
        self.run_cli("convert", binary, yaml)
        self.assertEqual(self.run_cli("diff", binary, yaml), (0, "", ""), "a .351 and its YAML do not differ")
        self.assertEqual(self.run_cli("show", yaml), self.run_cli("show", binary))
        self.assertEqual(self.run_cli("dump", yaml), self.run_cli("dump", binary))

        base = self.file("base.351", self.base())
        csv = self.path("mine.csv")
        self.run_cli("-q", "convert", binary, csv)
        status, out, err = self.run_cli("diff", base, csv, "--base", base)
        self.assertEqual(status, 1, err)
        lines = out.splitlines()
        self.assertIn("channel 05 Rx Freq.: ---.---- -> 145.0125", lines)
        self.assertIn("channel 09 Rx Freq.: 146.5200 -> ---.----", lines)
        self.assertEqual([l for l in lines if not l.startswith(("channel 05 ", "channel 09 "))], [],
                         "the options and dialer are the base's")

        # A YAML radio names its model; a channel data file takes --model's.
        self.run_cli("--model", "350", "convert", binary, self.path("350.yaml"))
        status, out, _ = self.run_cli("show", self.path("350.yaml"))
        self.assertTrue(out.startswith("RZ-350 channel data"), out[:40])
        self.assertEqual(self.run_cli("diff", self.path("350.yaml"), binary)[:2], (1, "model: RZ-350 -> RZ-351\n"))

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

    def test_write_a_csv_on_a_base(self):
        csv = self.path("list.csv")
        self.run_cli("-q", "convert", self.file("mine.351", self.mine()), csv)
        base = self.file("y.351", self.base())
        radio = self.radio(self.theirs())
        status, out, err = self.run_cli("write", csv, "--base", base, "-p", radio.path, "--verify")
        self.assertEqual(status, 0, err)
        expected = self.theirs()
        expected[80:TAIL] = self.mine()[80:TAIL]
        expected[87:89] = bytes([0x01, 0x25])
        expected[1440 + 24 * 4 + 1] = 5
        self.radios.remove(radio)
        self.assertEqual(radio.stop(), expected, "the CSV's channels, y's options and dialer")
        status, _, err = self.run_cli("write", csv, "--base", csv, "-p", radio.path)
        self.assertEqual(status, 3)
        self.assertIn("the base must be a channel data file or a YAML radio", err)

    # Transfers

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
                                     ("hang-up", ["--hangup-after=200"], "line error"),
                                     ("bad row", ["--bad-row"], "unusable block")):
            with self.subTest(name):
                bad = self.radio(theirs, *faults)
                target = os.path.join(self.work, "failed.351")
                status, out, err = self.run_cli("read", "-o", target, "-p", bad.path)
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

        # A failed read never replaces an existing file.
        kept = self.file("kept.351", self.mine())
        bad = self.radio(theirs, "--silent")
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

    def test_write_verify_and_all(self):
        mine = self.mine()
        path = self.file("mine.351", mine)
        for name, args, first in (("user part", [], 80), ("all", ["--all"], 0)):
            with self.subTest(name):
                before = self.theirs()
                radio = self.radio(before)
                status, out, err = self.run_cli("write", path, "-p", radio.path, "--verify", *args)
                self.assertEqual(status, 0, err)
                self.assertIn("written and verified", out)
                expected = bytearray(before)
                expected[first:TAIL] = mine[first:TAIL]
                self.radios.remove(radio)
                self.assertEqual(radio.stop(), expected)

    def test_write_all_refuses_a_file_without_factory_data(self):
        image = self.mine()
        image[0:80] = bytes(80)
        path = self.file("zeros.351", image)
        radio = self.radio(self.theirs())
        status, out, err = self.run_cli("write", path, "-p", radio.path, "--all")
        self.assertEqual(status, 3, err)
        self.assertIn("factory part is all zeros", err)
        self.radios.remove(radio)
        self.assertEqual(radio.stop(), self.theirs())
        # Without --all the factory part is not written, so the file is fine.
        radio = self.radio(self.theirs())
        self.assertEqual(self.run_cli("write", path, "-p", radio.path)[0], 0)

    def test_verify_compares_and_changes_nothing(self):
        mine = self.mine()
        path = self.file("mine.351", mine)
        same = bytearray(mine)
        for i in range(0, 80):
            same[i] = 0x11  # the factory part is not compared without --all
        radio = self.radio(same)
        status, out, err = self.run_cli("verify", path, "-p", radio.path)
        self.assertEqual(status, 0, err)
        self.assertIn("  same  ", out)
        status, out, err = self.run_cli("verify", path, "-p", radio.path, "--all")
        self.assertEqual(status, 1, err)
        self.assertIn("factory data byte 000: %02X -> 11" % mine[0], out)

        other = self.radio(self.theirs())
        status, out, err = self.run_cli("verify", path, "-p", other.path)
        self.assertEqual(status, 1, err)
        self.assertIn("channel 09 Rx Freq.: ---.---- -> 146.5200", out.splitlines())
        self.assertIn("channel 05 Rx Freq.: 145.0125 -> ---.----", out.splitlines())
        self.radios.remove(other)
        self.assertEqual(other.stop(), self.theirs(), "verify changes nothing")

    def test_three_radios_at_once_one_refusing(self):
        mine = self.mine()
        path = self.file("mine.351", mine)
        good1 = self.radio(self.theirs())
        refusing = self.radio(self.theirs(), "--refuse=5")
        good2 = self.radio(self.theirs())
        status, out, err = self.run_cli("write", path, "-p", good1.path, "-p", refusing.path, "-p", good2.path)
        self.assertEqual(status, 4, err)
        summary = out.splitlines()
        self.assertEqual(len(summary), 3, out)
        self.assertTrue(good1.path in summary[0] and " written " in summary[0], summary)
        self.assertTrue(refusing.path in summary[1] and "refused" in summary[1], summary)
        self.assertTrue(good2.path in summary[2] and " written " in summary[2], summary)
        self.assertIn("rz35xc: %s: " % refusing.path, err)
        for r in (good1, good2):
            self.radios.remove(r)
            expected = self.theirs()
            expected[80:TAIL] = mine[80:TAIL]
            self.assertEqual(r.stop(), expected)

    def test_repeat_counts_radios_until_q(self):
        path = self.file("mine.351", self.mine())
        radio = self.radio(self.theirs())
        status, out, err = self.run_cli("write", path, "-p", radio.path, "--repeat", stdin="\n\nq\n")
        self.assertEqual(status, 0, err)
        self.assertIn("2 of 2 radios programmed", out)
        self.assertIn("2 programmed, 0 failed so far", err)

        silent = self.radio(self.theirs(), "--silent")
        status, out, err = self.run_cli("write", path, "-p", silent.path, "--repeat", stdin="\n")
        self.assertEqual(status, 4, err)
        self.assertIn("0 of 1 radios programmed", out)
        self.assertIn("failed: attempt 1 on %s (no answer" % silent.path, out)

    def test_wait_and_quiet(self):
        radio = self.radio(self.theirs())
        out_path = os.path.join(self.work, "w.351")
        status, out, err = self.run_cli("-q", "read", "--wait", "-o", out_path, "-p", radio.path, stdin="\n")
        self.assertEqual((status, out), (0, ""), err)
        self.assertNotIn("done", err)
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
        by_id = os.path.join(self.work, "by-id")
        os.mkdir(by_id)
        link = os.path.join(by_id, "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")
        os.symlink(radio.path, link)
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
            self.assertEqual(err, "rz35xc: %s: device busy (held by another program)\n" % radio.path)
        finally:
            os.close(fd)

    def test_signal_cancels_and_leaves_no_file(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                radio = self.radio(self.theirs(), "--pace=2400")
                out_path = os.path.join(self.work, "sig.351")
                p = subprocess.Popen([RZ35XC, "read", "-o", out_path, "-p", radio.path],
                                     env=self.cli_env(RZ35X_SERIAL_TIMEOUT_MS="1000"),
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                time.sleep(1.0)
                p.send_signal(sig)
                _, err = p.communicate(timeout=10)
                self.assertEqual(p.returncode, 128 + sig, err)
                self.assertFalse([n for n in os.listdir(self.work) if n.startswith("sig.351")])
                # The port was given back: its lock can be had.
                fd = os.open(radio.path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
                try:
                    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                finally:
                    os.close(fd)

    def test_ports_lists_adapters_from_by_id(self):
        radio = self.radio(self.theirs())
        by_id = os.path.join(self.work, "by-id")
        os.mkdir(by_id)
        link = os.path.join(by_id, "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")
        os.symlink(radio.path, link)
        env = {"RZ35X_SERIAL_BY_ID": by_id}
        status, out, err = self.run_cli("ports", env=env)
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        at = lines.index(link)
        self.assertEqual(lines[at + 1:at + 6], [
            "    device: " + os.path.realpath(radio.path),
            "    vendor: FTDI",
            "    model: FT232R USB UART",
            "    serial number: A50285BI",
            "    free",
        ])
        fd = os.open(radio.path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            _, out, _ = self.run_cli("ports", env=env)
            self.assertIn("    held by another program", out.splitlines())
        finally:
            os.close(fd)


if __name__ == "__main__":
    unittest.main()
