# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc show as a whole program: the text of a radio's file, and git's textconv."""

import os
import unittest

from clilib import CliCase, RZ35XC, channel, write_memory, set_rx


class CliShow(CliCase):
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

    def test_a_file_is_what_it_holds_whatever_its_name(self):
        path = self.file("radio.yaml", self.mine())
        status, out, err = self.run_cli("show", path)
        self.assertEqual(status, 0, err)
        self.assertEqual(out, self.run_cli("show", self.file("mine.351", self.mine()))[1])
        self.assertEqual(err, "rz35xc: %s: named like a YAML radio but holds a channel data file, "
                              "and is read as one\n" % path)
        self.assertEqual(self.run_cli("-q", "show", path)[:3:2], (0, ""), "-q silences the note")

    def test_show_as_gits_textconv(self):
        git = self.git_repo()
        repo = git.path
        git("config", "diff.rz35x.textconv", RZ35XC + " show")
        with open(os.path.join(repo, ".gitattributes"), "w") as f:
            f.write("*.351 diff=rz35x\n")
        path = os.path.join(repo, "club.351")
        write_memory(path, self.mine())
        git("add", ".")
        git("commit", "-qm", "plan")
        image = self.mine()
        set_rx(image, 6, [0x01, 0x46, 0x52, 0x00])
        write_memory(path, image)
        changed = [l for l in git("diff").splitlines() if l[:1] in "+-" and not l.startswith(("+++", "---"))]
        self.assertEqual(len(changed), 2, changed)
        self.assertTrue(changed[0].startswith("-06   ---.----"), changed)
        self.assertTrue(changed[1].startswith("+06   146.5200"), changed)

    def test_yaml_rows_as_gits_diff_driver(self):
        """The recipe for YAML radios: every changed line of git diff names
        its row, for a change of each key of a row, and the file keeps its
        own layout."""
        git = self.git_repo()
        repo = git.path
        git("config", "diff.rz35x-yaml.textconv", RZ35XC + " show --yaml-rows")
        with open(os.path.join(repo, ".gitattributes"), "w") as f:
            f.write("radios/*.yaml diff=rz35x-yaml\n")
        os.mkdir(os.path.join(repo, "radios"))
        path = os.path.join(repo, "radios", "club.yaml")
        status, yaml, err = self.run_cli("convert", self.file("mine.351", self.mine()), "-", "--to", "yaml")
        self.assertEqual(status, 0, err)
        row = ('  - row: "07"\n    blank: false\n    rx: "145.5000"\n    tx: "145.5000"\n    tx_off: off\n'
               '    decoder: off\n    decoder_tone: "100.0"\n    squelch: "045"\n    squelch_type: 2\n'
               '    bclo: off\n    scan_skip: off\n    battery_save: off\n    priority: off\n'
               '    priority_ch: "VFO"\n    encoder: off\n    encoder_tone: "88.5"\n    power: Hi\n    ani: off\n')
        at = yaml.index('  - row: "CAL"')
        base = yaml[:at] + row + yaml[at:]
        with open(path, "w") as f:
            f.write(base)
        git("add", ".")
        git("commit", "-qm", "club")

        for key, old, new in [
            ("row", 'row: "07"', 'row: "08"'),
            ("blank", "blank: false", "blank: true"),
            ("rx", 'rx: "145.5000"', 'rx: "145.6000"'),
            ("tx", 'tx: "145.5000"', 'tx: "145.6000"'),
            ("tx_off", "tx_off: off", "tx_off: on"),
            ("decoder", 'decoder: off\n    decoder_tone: "100.0"', 'decoder: "100.0"'),
            ("decoder_tone", 'decoder_tone: "100.0"', 'decoder_tone: "103.5"'),
            ("squelch", 'squelch: "045"', 'squelch: "046"'),
            ("squelch_code", 'squelch: "045"\n    squelch_type: 2', 'squelch: noise\n    squelch_code: "045"'),
            ("squelch_type", "squelch_type: 2", "squelch_type: 3"),
            ("bclo", "bclo: off", "bclo: on"),
            ("scan_skip", "scan_skip: off", "scan_skip: on"),
            ("battery_save", "battery_save: off", "battery_save: on"),
            ("priority", "priority: off", "priority: on"),
            ("priority_ch", 'priority_ch: "VFO"', 'priority_ch: "01"'),
            ("encoder", 'encoder: off\n    encoder_tone: "88.5"', 'encoder: "88.5"'),
            ("encoder_tone", 'encoder_tone: "88.5"', 'encoder_tone: "100.0"'),
            ("power", "power: Hi", "power: Low"),
            ("ani", "ani: off", "ani: on"),
        ]:
            with self.subTest(key=key):
                self.assertIn(old, row)
                with open(path, "w") as f:
                    f.write(base.replace(row, row.replace(old, new)))
                changed = [l for l in git("diff").splitlines()
                           if l[:1] in "+-" and not l.startswith(("+++", "---"))]
                self.assertEqual(len(changed), 2, changed)
                for line in changed:
                    self.assertTrue(line[1:].startswith(('  - {row: "07", ', '  - {row: "08", ')), line)
                self.assertIn(new.split("\n")[-1].strip(), changed[1])
        # The file itself keeps its layout: git stores what was written.
        git("checkout", "--", ".")
        with open(path) as f:
            self.assertEqual(f.read(), base)


if __name__ == "__main__":
    unittest.main()
