# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""CSV lists and YAML radios as users' tools make them, through rz35xc:
spreadsheets' separators, encodings and line ends, hand-written YAML and
its slips, the model of a *.350 file, a CSV without --base, the round
trips, and the examples the documents show."""

import os
import re
import shutil
import subprocess
import unittest

import tmuxlib
from clilib import CliCase, channel, read_memory
from test_manual_pages import plain

CHANNELS = (channel(0), channel(40))  # the 40 memory channels of the image


def rows_of(yaml):
    """The YAML's channel rows by name, each its text."""
    rows = {}
    for chunk in yaml.split("\n  - row: ")[1:]:
        name = chunk.split("\n", 1)[0].strip('"')
        rows[name] = chunk
    return rows


class TextForms(CliCase):
    def run_cli(self, *args, stdin=None):
        """Status and the output as text, whatever bytes the files held."""
        status, out, err = super().run_cli(*args, stdin=stdin, binary=True)
        return status, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")

    def write(self, name, data):
        path = self.path(name)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8"))
        return path

    def start_up_yaml(self):
        start = self.file("start.351", self.start_up)
        status, yaml, err = self.run_cli("convert", start, "-", "--to", "yaml")
        self.assertEqual(status, 0, err)
        return yaml

    def from_yaml(self, name, yaml):
        path = self.path(name)
        status, _, err = self.run_cli("convert", self.write(name + ".yaml", yaml), path)
        self.assertEqual(status, 0, err)
        return path

    def base(self):
        """A radio's file unlike the start-up data in its option, dialer,
        factory and CAL data, as the editor could write it."""
        yaml = self.start_up_yaml()
        yaml = re.sub(r"tuning_step: .*", "tuning_step: 12.5 kHz", yaml)
        yaml = re.sub(r"ref_freq: \d+", "ref_freq: 77", yaml)
        yaml = yaml.replace('M1: ""', 'M1: "0123"')
        at = yaml.index('row: "CAL"')
        yaml = yaml[:at] + re.sub(r'rx: "[0-9.]+"', 'rx: "150.0000"', yaml[at:], count=1)
        return self.from_yaml("base.351", yaml)

    def plan(self):
        """The base with a 16-channel plan and a blank row unlike start-up's."""
        with open(self.path("base.351.yaml")) as f:
            yaml = f.read()
        row = yaml[yaml.index('  - row: "00"'):yaml.index('  - row: "CAL"')]
        rows = ""
        for n in range(16):
            rows += row.replace('row: "00"', 'row: "%02d"' % n).replace(
                'rx: "130.0000"', 'rx: "145.%04d"' % (n * 250)).replace('tx: "130.0000"', 'tx: "145.%04d"' % (n * 250))
        rows += row.replace('row: "00"', 'row: "20"').replace("blank: false", "blank: true").replace(
            'rx: "130.0000"', 'rx: "150.0000"')
        return self.from_yaml("plan.351", yaml.replace(row, rows))

    def test_lists_as_spreadsheets_save_them(self):
        plain = ("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Power,RZPriority\r\n"
                 "0,Club,146.0125000,-,0.6,Tone,100,88.5,5.0W,5\r\n"
                 "5,,146.52,,,TSQL,,88.50,0.5W,\r\n"
                 ",,,,,,,,,\r\n,,,,,,,,,\r\n")
        semicolons = plain.replace(",", ";").replace("146.0125000", "146,0125000").replace("88.50", "88,50")
        cases = (
            ("CRLF, trailing empty rows, 0 and 100", plain.encode()),
            ("a byte order mark", b"\xef\xbb\xbf" + plain.encode()),
            ("semicolons and decimal commas", semicolons.encode()),
            ("tabs", plain.replace(",", "\t").encode()),
            ("UTF-16 with its mark", plain.encode("utf-16")),
            ("lone CRs", plain.replace("\r\n", "\r").encode()),
        )
        for name, data in cases:
            with self.subTest(name):
                path = self.write("list.csv", data)
                status, out, err = self.run_cli("convert", path, "-", "--to", "yaml")
                self.assertEqual(status, 0, err)
                rows = rows_of(out)
                self.assertIn('rx: "146.0125"', rows["00"])
                self.assertIn('tx: "145.4125"', rows["00"])
                self.assertIn('encoder: "100.0"', rows["00"])
                self.assertIn('priority_ch: "05"', rows["00"])
                self.assertIn('decoder: "88.5"', rows["05"])
                self.assertIn("power: Low", rows["05"])
                self.assertNotIn("01", rows, "a row not in the list is left out: blank as at start-up")
                self.assertIn("Name in one row left out", err)

    def test_faults_of_a_list_with_line_and_column(self):
        cases = (
            ("only a header", "Location,Frequency\r\n", ["list.csv:1:1: no channel rows under the header"]),
            ("lone CRs are rows, not one header", "Location,Frequency\r3,146.52\r3,146.55\r",
             ["list.csv:3:1: Location 3 is given twice (first on line 2)"]),
            ("no comment lines", "Location,Frequency\n#1 Club,146.52\n",
             ["list.csv:2:1: Location #1 Club is not a memory channel 0-39"]),
            ("a column twice", "Location,Frequency,Frequency\n1,146.52,146.55\n",
             ["list.csv:1:20: column Frequency is given twice (first at column 10)"]),
            ("no Location", "Channel,Frequency\n1,146.52\n",
             ["list.csv:1:1: the header has no Location column (found: Channel, Frequency)"]),
            ("a point for power", "Location,Frequency,Power\n1,146.52,.\n",
             ["list.csv:2:10: Power . is not a power in watts"]),
            ("Power and RZPower disagree", "Location,Frequency,Power,RZPower\n1,146.52,5.0W,Low\n",
             ["list.csv:2:10: Location 1: Power 5.0W (Hi) and RZPower Low disagree; delete one of the two columns "
              "and the other one counts"]),
            ("an unterminated quote", "Location,Name,Frequency\n1,\"Club,146.52\n",
             ["list.csv:2:3: the quote opened here is never closed"]),
            ("a stray quote", "Location,Name,Frequency\n1,Cl\"ub,146.52\n",
             ["list.csv:2:5: a quote inside a field that does not begin with one (quote the whole field and "
              "double the quote)"]),
            ("a frequency as written", "Location,Frequency\n1,146.01251\n",
             ["list.csv:2:3: Frequency 146.01251 is off the channel raster (multiples of 5 kHz or 12.5 kHz)"]),
            ("DTCS stays an error", "Location,Frequency,Tone\n1,146.52,DTCS\n",
             ["list.csv:2:10: Tone DTCS: this radio has no DTCS"]),
        )
        for name, text, errors in cases:
            with self.subTest(name):
                path = self.write("list.csv", text)
                status, out, err = self.run_cli("convert", path, self.path("out.351"))
                self.assertEqual(status, 3, err)
                self.assertEqual(err.splitlines(), ["rz35xc: %s/%s" % (self.work, e) for e in errors])
                self.assertFalse(os.path.exists(self.path("out.351")))

    def test_what_the_radio_cannot_keep_is_noted_and_q_silences_it(self):
        path = self.write("list.csv", "Location,Name,Frequency,Mode,Skip\n1,Club,146.52,NFM,P\n2,Home,146.55,FM,S\n")
        base = self.base()
        status, _, err = self.run_cli("convert", path, self.path("out.351"), "--base", base)
        self.assertEqual(status, 0, err)
        self.assertEqual(err.splitlines(), [
            "rz35xc: %s:2:3: Name in 2 rows left out: the radio keeps no channel names" % path,
            "rz35xc: %s:2:15: Mode NFM in one row read as FM: the radio has one deviation for all channels, in "
            "its factory data" % path,
            "rz35xc: %s:2:19: Skip P in one row read as no skip: the radio's priority scan is the RZPriority "
            "column" % path,
        ])
        status, _, err = self.run_cli("-q", "convert", path, self.path("quiet.351"), "--base", base)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(read_memory(self.path("quiet.351")), read_memory(self.path("out.351")))

    def test_a_list_without_base_says_what_is_start_up_data(self):
        path = self.write("list.csv", "Location,Frequency\n1,146.52\n")
        start_up_note = ("rz35xc: %s: a CSV holds the 40 memory channels only; the option, dialer, factory, CAL "
                         "and VFO data are the editor's start-up data (--base FILE takes them from a radio's "
                         "file)" % path)
        for command in (["convert", path, self.path("out.351")], ["show", path]):
            with self.subTest(command[0]):
                status, _, err = self.run_cli(*command)
                self.assertEqual((status, err.splitlines()), (0, [start_up_note]))
                status, _, err = self.run_cli(*command, "--base", self.base())
                self.assertEqual((status, err), (0, ""))

        # diff and verify: only the memory channels count, the rest is no
        # difference however unlike the start-up data it is.
        base = self.base()
        status, _, _ = self.run_cli("convert", path, self.path("same.351"), "--base", base)
        self.assertEqual(status, 0)
        compared = "rz35xc: %s: a CSV without --base holds the memory channels only; only they are compared" % path
        status, out, err = self.run_cli("diff", path, self.path("same.351"))
        self.assertEqual((status, out, err.splitlines()), (0, "", [compared]))
        status, out, _ = self.run_cli("diff", path, self.path("same.351"), "--base", base)
        self.assertEqual((status, out), (0, ""))
        status, out, _ = self.run_cli("diff", path, base)
        self.assertEqual(status, 1)
        self.assertTrue(all(line.startswith("channel ") for line in out.splitlines()), out)

        radio = self.radio(read_memory(self.path("same.351")))
        status, out, err = self.run_cli("verify", path, "-p", radio.path)
        self.assertEqual(status, 0, out + err)
        self.assertIn(compared, err.splitlines())
        self.assertEqual(self.run_cli("-q", "convert", path, self.path("start_up_rest.351"))[0], 0)
        status, out, _ = self.run_cli("-q", "verify", self.path("start_up_rest.351"), "-p", radio.path)
        self.assertEqual(status, 1, "a whole file is compared whole")

    def test_hand_written_yaml_and_its_slips(self):
        self.base()
        with open(self.path("base.351.yaml")) as f:
            yaml = f.read()
        lines = yaml.split("\n")
        tx = next(i for i, l in enumerate(lines) if l.startswith("    tx:")) + 1
        rx = next(i for i, l in enumerate(lines) if l.startswith("    rx:")) + 1
        slips = (
            ("a tab for indenting", yaml.replace("    tx:", "\ttx:", 1), "%d:1: a tab is used for indenting; use spaces" % tx),
            ("an unclosed quote", re.sub(r'rx: "([0-9.]+)"', r'rx: "\1', yaml, count=1),
             '%d:9: the quote " opened here is not closed on its line' % rx),
            ("a missing colon", yaml.replace("    tx:", "    tx", 1),
             '%d:5: no colon after the key (write it as "key: value")' % tx),
            ("a second document", yaml + "---\nmodel: RZ-350\n",
             '%d:1: a second document begins here (after "---"); a radio\'s file holds one' % len(lines)),
        )
        for name, text, error in slips:
            with self.subTest(name):
                path = self.write("hand.yaml", text)
                status, out, err = self.run_cli("convert", path, self.path("out.351"))
                self.assertEqual((status, err.splitlines()), (3, ["rz35xc: %s:%s" % (path, error)]))

        # Rows left out are blank as at start-up; a blank row may be just two keys.
        short = re.sub(r'\n  - row: "(?!CAL|VFO)\d\d"\n(    .*\n)*', "\n", yaml)
        short = short.replace("channels:\n", 'channels:\n  - row: "12"\n    blank: true\n')
        path = self.write("short.yaml", short)
        status, out, err = self.run_cli("convert", path, self.path("short.351"))
        self.assertEqual(status, 0, err)
        status, out, _ = self.run_cli("diff", self.path("base.351"), self.path("short.351"))
        self.assertEqual(status, 1)
        self.assertTrue(out and all(l.startswith("channel 00 ") for l in out.splitlines()), "only row 00, in use in the base, is blank now:\n" + out)

    def test_a_350_file_is_an_rz350_unless_model_says_otherwise(self):
        path = self.file("start.351", self.start_up)
        for name, options, model in (("radio.350", [], "RZ-350"), ("RADIO.350", [], "RZ-350"),
                                     ("radio.351", [], "RZ-351"), ("radio.350", ["--model", "351"], "RZ-351"),
                                     ("radio.351", ["--model", "350"], "RZ-350")):
            with self.subTest(name, options=options):
                shutil.copy(path, self.path(name))
                status, out, err = self.run_cli(*options, "convert", self.path(name), "-", "--to", "yaml")
                self.assertEqual(status, 0, err)
                self.assertIn("\nmodel: %s\n" % model, out)
                status, out, _ = self.run_cli(*options, "show", self.path(name))
                self.assertTrue(out.startswith(model + " channel data"), out[:40])

    def test_round_trips(self):
        """.351 -> YAML -> .351 byte for byte; .351 -> CSV -> .351 with --base
        keeps every byte outside the memory channels."""
        start = self.file("start.351", self.start_up)
        files = [start, self.base()]
        plan = self.plan()
        shutil.copy(plan, self.path("plan.350"))
        files += [plan, self.path("plan.350")]
        for path in files:
            with self.subTest(os.path.basename(path)):
                yaml = path + ".yaml"
                back = path + ".back" + path[-4:]
                self.assertEqual(self.run_cli("convert", path, yaml)[0], 0)
                self.assertEqual(self.run_cli("convert", yaml, back)[0], 0)
                with open(path, "rb") as a, open(back, "rb") as b:
                    self.assertEqual(a.read(), b.read())
                csv = path + ".csv"
                back = path + ".csv" + path[-4:]
                self.assertEqual(self.run_cli("-q", "convert", path, csv)[0], 0)
                status, _, err = self.run_cli("convert", csv, back, "--base", path)
                self.assertEqual(status, 0, err)
                before, after = read_memory(path), read_memory(back)
                self.assertEqual(before[:CHANNELS[0]], after[:CHANNELS[0]])
                self.assertEqual(before[CHANNELS[1]:], after[CHANNELS[1]:])
        with open(plan + ".yaml") as f:
            self.assertEqual(f.read().count("  - row: "), 16 + 1 + 2, "16 rows, the odd blank one, CAL and VFO")

    def test_the_documents_examples_are_read(self):
        with open(os.path.join(tmuxlib.SOURCE_DIR, "docs", "yaml.md")) as f:
            blocks = re.findall(r"```yaml\n(.*?)```", f.read(), re.S)
        whole = [b for b in blocks if b.startswith(("#", "model:"))]
        self.assertTrue(whole, "docs/yaml.md shows a whole document")
        documents = list(whole)
        for fragment in (b for b in blocks if b.startswith("  - row:")):
            documents.append(whole[0].replace("channels:\n", "channels:\n" + fragment, 1))
        self.assertGreater(len(documents), len(whole), "and a row written short")
        for text in documents:
            path = self.write("example.yaml", text)
            status, _, err = self.run_cli("convert", path, self.path("example.351"))
            self.assertEqual((status, err), (0, ""), text)

        examples = 0
        for page in ("rz35x.1", "rz35xc.1"):
            with open(os.path.join(tmuxlib.MAN_DIR, page)) as f:
                roff = f.read()
            for block in re.findall(r"\.EX\n(.*?)\.EE", roff, re.S):
                text = "\n".join(plain(line) for line in block.split("\n"))
                if not text.startswith(("Location", "model:")):
                    continue
                examples += 1
                path = self.write("example.csv" if text.startswith("Location") else "example.yaml", text)
                status, out, err = self.run_cli("-q", "convert", path, "-", "--to", "yaml")
                self.assertEqual((status, err), (0, ""), text)
                self.assertIn('rx: "146.0125"', out)
        self.assertGreater(examples, 0, "the manual shows a list")

    def test_git_diff_names_the_row_as_the_readme_says(self):
        if not shutil.which("git"):
            self.skipTest("no git")
        with open(os.path.join(tmuxlib.SOURCE_DIR, "README.md")) as f:
            readme = f.read()
        commands = [l for l in readme.splitlines() if "rz35x-yaml" in l and l.startswith(("git ", "echo "))]
        self.assertEqual(len(commands), 2, commands)
        # The recipe names rz35xc as the installed program.
        git = self.git_repo(PATH=tmuxlib.BINARY_DIR + os.pathsep + os.environ["PATH"])
        repo = git.path
        os.mkdir(os.path.join(repo, "radios"))
        for command in commands:
            subprocess.run(command, shell=True, cwd=repo, env=git.env, check=True)
        status, yaml, _ = self.run_cli("convert", self.base(), "-", "--to", "yaml")
        self.assertEqual(status, 0)
        other = "other.yaml"  # not a radio's file: git shows its lines as they are
        for name in ("radios/club.yaml", other):
            with open(os.path.join(repo, name), "w") as f:
                f.write(yaml)
        git("add", "-A")
        git("commit", "-qm", "club")
        at = yaml.index('  - row: "CAL"')
        changed = yaml[:at] + yaml[at:].replace("bclo: off", "bclo: on", 1)
        for name in ("radios/club.yaml", other):
            with open(os.path.join(repo, name), "w") as f:
                f.write(changed)
        def changed_lines(name):
            return [l for l in git("diff", name).splitlines() if l[:1] in "+-" and not l.startswith(("+++", "---"))]

        changed = changed_lines("radios/club.yaml")
        self.assertEqual([l[:17] for l in changed], ['-  - {row: "CAL",', '+  - {row: "CAL",'], changed)
        self.assertIn("bclo: on", changed[1])
        self.assertEqual(changed_lines(other), ["-    bclo: off", "+    bclo: on"])


if __name__ == "__main__":
    unittest.main()
