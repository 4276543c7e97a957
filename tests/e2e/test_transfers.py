# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""Write CH Data and Read CH Data in tmux, with COM1 on the simulated radio."""

import os
import shutil
import tempfile
import unittest

import tmuxlib
from tmuxlib import Tmux, start_editor, quit_editor
from radiolib import Radio, channel, dialer, read_from_radio, read_memory, write_memory


class Transfers(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="rz35x-e2e-radio-")
        # A radio fresh from the factory holds the editor's start-up data.
        fresh = os.path.join(self.dir, "fresh.351")
        Radio(fresh).stop()
        self.start_up = read_memory(fresh)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def editor_file(self):
        """A channel data file for the editor: start-up data with channel 05
        in use (the editor encodes it back to the very same bytes)."""
        image = bytearray(self.start_up)
        image[channel(5) + 2] |= 0x80
        path = os.path.join(self.dir, "mine.351")
        write_memory(path, image)
        return path, image

    def radio_file(self):
        """The radio's memory: different bytes everywhere the write reaches."""
        image = bytearray(self.start_up)
        for i in range(0, 80):
            image[i] = 0x11
        image[channel(9) + 2] |= 0x80
        image[dialer(4) + 1] = 5
        path = os.path.join(self.dir, "radio.351")
        write_memory(path, image)
        return path, image

    def test_write_leaves_the_encoded_image_in_the_radio(self):
        mine, image = self.editor_file()
        for name, args, keys, first in (
                ("user write", [], ["F4", "w"], 80),
                ("write of all data", ["/KESTRAL"], ["F8", "F2"], 0)):
            with self.subTest(name):
                memory, before = self.radio_file()
                radio = Radio(memory)
                try:
                    with Tmux() as t:
                        start_editor(t, "--com1=" + radio.path, *args, mine)
                        t.keys(*keys)
                        t.wait_for("Writing the channel data into radio")
                        self.assertIn("[COM1:9600bps]", t.line(9))
                        t.keys("Space")
                        t.wait_for("Press the space bar again.")
                        t.keys("Space")
                        t.wait_for("Data output complete.")
                        t.keys("Enter")
                        if first == 0:
                            t.keys("Escape")
                        t.wait_for("F1/Help Info(H)", line=25)
                        self.assertEqual(quit_editor(t), 0, "a write is no save, and changes nothing")
                finally:
                    radio.stop()
                after = read_memory(memory)
                expected = bytearray(before)
                expected[first:1656] = image[first:1656]
                self.assertEqual(after[:80], expected[:80], "factory bytes")
                self.assertEqual(after, expected)

    def test_read_shows_the_radio_data(self):
        mine, _ = self.editor_file()
        memory, image = self.radio_file()
        # Channel 12 in use on 146.5200 MHz, written straight into the radio's file.
        block = channel(12)
        image[block + 2] |= 0x80
        image[block + 3:block + 7] = bytes([0x01, 0x46, 0x52, 0x00])
        image[block + 24:block + 28] = bytes([0x01, 0x46, 0x52, 0x00])
        write_memory(memory, image)
        radio = Radio(memory)
        try:
            with Tmux() as t:
                start_editor(t, "--com1=" + radio.path, mine)
                read_from_radio(t)
                t.wait_for("Data input complete.")
                t.keys("Enter")
                screen = t.wait_for("F1/Help Info(H)", line=25)
                self.assertIn("File:noname.351", screen[2])
                rows = {line[1:3]: line for line in screen[6:23]}
                self.assertEqual(rows["12"][5:13], "146.5200")
                self.assertEqual(rows["09"][5:13], "130.0000", "the radio's channel 09 is in use")
                self.assertEqual(rows["05"][5:13], "---.----", "the editor's channel 05 is gone")
                self.assertEqual(quit_editor(t, unsaved=False), 0)
        finally:
            radio.stop()

    def test_identification_of_the_wrong_length(self):
        # A time-out shorter than the radio's own quiet spell: the second
        # wake-up string finds the radio still waiting for a command.
        line_error = "Error in RS232C line. Data transfer unabled."
        cases = (
            ("write, short: both attempts fall short", ["F4", "w"], "KT40", line_error),
            ("read, short: both attempts fall short", ["F4", "r"], "KT40", line_error),
            ("write, long: the sixth byte comes where the echo is due", ["F4", "w"], "KT4071", line_error),
            ("read, long: the first five are another radio", ["F4", "r"], "KT4080", "Wrong Radio!"),
        )
        mine, _ = self.editor_file()
        for name, keys, ident, message in cases:
            with self.subTest(name):
                memory, before = self.radio_file()
                radio = Radio(memory, "--ident=" + ident)
                try:
                    with Tmux() as t:
                        start_editor(t, "--com1=" + radio.path, mine,
                                     env={"RZ35X_SERIAL_TIMEOUT_MS": "300"})
                        t.keys(*keys)
                        t.wait_for("the radio,")
                        t.keys("Space")
                        t.wait_for("Press the space bar again.")
                        t.keys("Space")
                        screen = t.wait_until(lambda s: any(line_error in l or "Wrong Radio!" in l for l in s),
                                              what="the end of the transfer")
                        self.assertTrue(any(message in l for l in screen), "\n".join(screen))
                        t.keys("Enter")
                        t.wait_for("F1/Help Info(H)", line=25)
                        self.assertIn("mine.351", t.line(3), "a failed read keeps the data")
                        self.assertEqual(quit_editor(t), 0)
                finally:
                    radio.stop()
                self.assertEqual(read_memory(memory), before, "the radio took no block")

    def test_ports_from_options_and_environment(self):
        # name, arguments, environment ("RADIO" is the simulated radio's line)
        nowhere = os.path.join(self.dir, "no-such-port")
        # USB adapters by name, in a by-id directory of the test's own.
        by_id = os.path.join(self.dir, "by-id")
        usb = {"RZ35X_SERIAL_BY_ID": by_id}
        cases = (
            ("COM1 from the environment", [], {"RZ35X_COM1": "RADIO"}),
            ("--com1 before the environment", ["--com1=RADIO"], {"RZ35X_COM1": nowhere}),
            ("COM2 from the environment", ["/C2"], {"RZ35X_COM1": nowhere, "RZ35X_COM2": "RADIO"}),
            ("--com2 before the environment", ["/C2", "--com2=RADIO"],
             {"RZ35X_COM1": nowhere, "RZ35X_COM2": nowhere}),
            ("COM1 the first USB adapter", [], dict(usb, A="RADIO", B=nowhere)),
            ("COM2 the second USB adapter", ["/C2"], dict(usb, A=nowhere, B="RADIO")),
        )
        for name, args, env in cases:
            with self.subTest(name):
                memory, _ = self.radio_file()
                radio = Radio(memory)
                shutil.rmtree(by_id, ignore_errors=True)
                os.mkdir(by_id)
                # Made in the other order: their names decide.
                for key, name_of_link in (("B", "usb-Prolific_USB-Serial-if00-port0"),
                                          ("A", "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")):
                    if key in env:
                        os.symlink(env.pop(key).replace("RADIO", radio.path), os.path.join(by_id, name_of_link))
                try:
                    with Tmux() as t:
                        start_editor(t, *[a.replace("RADIO", radio.path) for a in args],
                                     env={k: v.replace("RADIO", radio.path) for k, v in env.items()})
                        t.keys("F4", "r")
                        t.wait_for("Reading the channel data from radio")
                        self.assertIn("[COM2:9600bps]" if "/C2" in args else "[COM1:9600bps]", t.line(9))
                        t.keys("Space")
                        t.wait_for("Press the space bar again.")
                        t.keys("Space")
                        t.wait_for("Data input complete.")
                        t.keys("Enter")
                        t.wait_for("F1/Help Info(H)", line=25)
                finally:
                    radio.stop()

    def test_trace_of_a_read(self):
        memory, _ = self.radio_file()
        radio = Radio(memory)
        try:
            with Tmux() as t:
                trace = os.path.join(self.dir, "trace.txt")
                start_editor(t, "--com1=" + radio.path, "--trace=" + trace,
                             env={"RZ35X_TRACE": os.path.join(self.dir, "unused.txt")})
                read_from_radio(t)
                t.wait_for("Data input complete.")
                # The port stays open after the transfer; its bytes are in the file already.
                with open(trace) as f:
                    lines = f.read().splitlines()
                self.assertTrue(all(line.startswith(radio.path + " ") for line in lines), lines[:3])
                events = [line.split(" ", 2)[2] for line in lines]
                self.assertEqual(events[0], "open at 9600 bps 8N1, DTR and RTS raised")
                self.assertIn("received 0x51 'Q'", events)
                self.assertNotIn("close", events)
                t.keys("Enter")
                t.wait_for("F1/Help Info(H)", line=25)
                self.assertEqual(quit_editor(t, unsaved=False), 0)
            with open(trace) as f:
                self.assertEqual(f.read().splitlines()[-1].split(" ", 2)[2], "close")
            self.assertFalse(os.path.exists(os.path.join(self.dir, "unused.txt")), "--trace wins")
        finally:
            radio.stop()

if __name__ == "__main__":
    tmuxlib.main()
