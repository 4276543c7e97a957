# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The editor in tmux saves and loads the YAML form of the radio and CSV
channel lists, whatever the files are named."""

import os
import tempfile
import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, quit_editor

CSV_LIST = ("\ufeffLocation,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq\r\n"
            "5,\"North, rep\",146.520000,-,0.600000,Tone,100.0,88.5\r\n")


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read()


def message_text(screen):
    """The text inside the message box, its lines joined by blanks."""
    parts = [line.split("\u2551")[1].strip() for line in screen if line.count("\u2551") >= 2]
    return " ".join(p for p in parts if p)


def save_as(t, path):
    """Save CH Data to path, typed over the name the path line opens with."""
    t.keys("F2")
    t.wait_for("Save CH Data(S)")
    t.keys("s")
    t.wait_for(" Save CH Data")
    t.settle()
    t.keys(*["BSpace"] * 70)
    t.type(path)
    t.keys("Enter")


def load_from(t, path):
    t.keys("F2")
    t.wait_for("Load CH Data(L)")
    t.keys("l")
    t.wait_for(" Load CH Data")
    t.settle()
    t.type(path)
    t.keys("Enter")


class Formats(unittest.TestCase):
    def test_yaml_saved_loaded_and_saved_again_as_yaml(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("Right", "Right", "Right", "Right", "Space")     # BCLO of row 00 on
            t.wait_until(lambda s: s[6][29:32] == "on ", what="BCLO on")
            path = os.path.join(t.workdir, "radio.yaml")
            save_as(t, path)
            screen = t.wait_for("F1/Help Info(H)", line=25)
            self.assertIn("radio.yaml", screen[2])
            text = read(path)
            self.assertTrue(text.startswith("# rz35x radio data"), text[:80])
            self.assertIn("bclo: on", text)

            # Changed outside the editor, then loaded: no question (nothing
            # unsaved), the table shows the file's value.
            write(path, text.replace('rx: "130.0000"', 'rx: "145.5000"', 1))
            load_from(t, path)
            t.wait_until(lambda s: s[6][5:13] == "145.5000", what="the loaded receive frequency")

            # A later Save writes YAML again to the same name.
            t.keys("Right", "Right", "Right", "Right", "Space")     # BCLO off
            t.wait_until(lambda s: s[6][29:32] == "off", what="BCLO off")
            t.keys("F2")
            t.wait_for("Save CH Data(S)")
            t.keys("s")
            t.wait_for(path)
            t.keys("Enter")
            t.wait_for("Overwrite?")
            t.keys("y")
            t.wait_for("F1/Help Info(H)", line=25)
            text = read(path)
            self.assertIn('rx: "145.5000"', text)
            self.assertNotIn("bclo: on", text)
            self.assertEqual(quit_editor(t), 0)

    def test_csv_export_keeps_the_file_name_and_the_unsaved_state(self):
        with Tmux() as t:
            start_editor(t)
            t.keys("Right", "Right", "Right", "Right", "Space")
            t.wait_until(lambda s: s[6][29:32] == "on ", what="BCLO on")
            path = os.path.join(t.workdir, "list.csv")
            save_as(t, path)
            t.wait_for("exported as CSV")
            t.keys("Enter")
            screen = t.wait_for("F1/Help Info(H)", line=25)
            self.assertIn("File:noname.351", screen[2])
            lines = read(path).split("\r\n")
            self.assertTrue(lines[0].startswith("Location,Name,Frequency,Duplex,Offset,Tone,"), lines[0])
            self.assertTrue(lines[1].startswith("0,,130.000000,,0.000000,"), lines[1])
            self.assertIn(",Nois,on,off,off,off,Hi", lines[1])
            self.assertFalse(os.path.exists(os.path.join(t.workdir, "noname.351")))

            # Importing a list asks first, as any load over unsaved data does.
            other = os.path.join(t.workdir, "other.csv")
            write(other, CSV_LIST)
            load_from(t, other)
            t.wait_for("Executing load OK?")
            t.keys("y")
            t.wait_for("Loaded the memory channels")
            t.keys("Enter")
            screen = t.wait_until(lambda s: s[11][5:13] == "146.5200", what="row 05 from the list")
            self.assertEqual(screen[6][5:13], "---.----", "row 00 is not in the list")
            self.assertIn("File:noname.351", screen[2])
            self.assertEqual(quit_editor(t, unsaved=True), 0)

    def test_csv_from_the_command_line_replaces_only_the_channel_table(self):
        with Tmux() as t:
            path = os.path.join(t.workdir, "list.csv")
            write(path, CSV_LIST)
            start_editor(t, path, skip_start_screen=False)
            t.keys("Space")
            t.wait_for("Loaded the memory channels")
            t.keys("Enter")
            screen = t.wait_until(lambda s: s[11][5:13] == "146.5200", what="row 05 from the list")
            self.assertEqual(screen[11][52:60], "145.9200", "the shift down")
            self.assertEqual(screen[11][62:67], "100.0", "the encoder tone")
            self.assertEqual(screen[6][5:13], "---.----", "row 00, not in the list, is blank")
            self.assertIn("File:noname.351", screen[2], "a Save never writes over the list")
            # The rest of the radio is in no file: Quit warns of unsaved data.
            self.assertEqual(quit_editor(t, unsaved=True), 0)
            self.assertEqual(read(path), CSV_LIST)

    def test_yaml_from_the_command_line_counts_as_saved(self):
        with tempfile.TemporaryDirectory(prefix="rz35x-yaml-") as d:
            path = os.path.join(d, "radio.yaml")
            with Tmux() as t:
                start_editor(t)
                save_as(t, path)
                # The name is on the path line as soon as it is typed: the
                # main screen back says the save has ended, and a key sent
                # during a long one would be discarded as typed ahead.
                screen = t.wait_for("F1/Help Info(H)", line=25)
                self.assertIn("radio.yaml", screen[2])
                quit_editor(t)
            write(path, read(path).replace('rx: "130.0000"', 'rx: "145.5000"', 1))
            with Tmux() as t:
                start_editor(t, path)
                screen = t.wait_until(lambda s: s[6][5:13] == "145.5000", what="row 00 from the file")
                self.assertIn("radio.yaml", screen[2])
                self.assertEqual(quit_editor(t), 0)

    def test_load_by_content_and_faults_in_the_message_box(self):
        with Tmux() as t:
            start_editor(t)
            yaml_path = os.path.join(t.workdir, "made.yaml")
            save_as(t, yaml_path)
            t.wait_for("F1/Help Info(H)", line=25)
            text = read(yaml_path)

            # YAML under a channel data file's name.
            odd = os.path.join(t.workdir, "odd.351")
            write(odd, text.replace('rx: "130.0000"', 'rx: "150.0000"', 1))
            load_from(t, odd)
            screen = t.wait_until(lambda s: s[6][5:13] == "150.0000", what="the YAML under .351")
            self.assertIn("odd.351", screen[2])

            # A faulty document: its first error, nothing loaded.
            bad = os.path.join(t.workdir, "bad.yaml")
            write(bad, text.replace('rx: "130.0000"', 'rx: "175.0000"', 1))
            load_from(t, bad)
            screen = t.wait_for("bad.yaml:")
            shown = message_text(screen)
            self.assertRegex(shown, r'^bad\.yaml:\d+:9: rx "175\.0000" is outside the permitted range 130\.0000-174\.0000 \[ OK \]$')
            t.keys("Enter")
            t.keys("Escape")
            screen = t.wait_for("F1/Help Info(H)", line=25)
            self.assertEqual(screen[6][5:13], "150.0000", "the model as it was")

            # A faulty list: its first error with the line.
            bad_csv = os.path.join(t.workdir, "bad.csv")
            write(bad_csv, "Location,Frequency\n3,145.500000\n41,145.500000\n")
            load_from(t, bad_csv)
            screen = t.wait_for("bad.csv:3:")
            self.assertRegex(message_text(screen), r"^bad\.csv:3:1: Location 41 is not a memory channel 0-39")
            t.keys("Enter")
            t.keys("Escape")
            t.wait_for("F1/Help Info(H)", line=25)
            self.assertEqual(quit_editor(t), 0)

    def test_star_csv_lists_the_csv_files(self):
        with Tmux() as t:
            write(os.path.join(t.workdir, "list.csv"), CSV_LIST)
            write(os.path.join(t.workdir, "radio.yaml"), "model: RZ-351\n")
            start_editor(t)
            load_from(t, os.path.join(t.workdir, "*.csv"))
            screen = t.wait_for("list.csv")
            self.assertNotIn("radio.yaml", "\n".join(screen))
            t.keys("Escape")
            t.wait_for("F1/Help Info(H)", line=25)
            self.assertEqual(quit_editor(t), 0)


if __name__ == "__main__":
    tmuxlib.main()
