# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The simulated radio for whole-program tests, and channel data files as
bytes: "KT407", the 1688-byte image, the checksum."""

import signal
import subprocess

import tmuxlib

SIGNATURE = b"KT407"
IMAGE = 1688
FILE_SIZE = len(SIGNATURE) + IMAGE + 1


def file_bytes(image):
    return SIGNATURE + bytes(image) + bytes([0xFF ^ (sum(image) & 0xFF)])


def write_memory(path, image):
    with open(path, "wb") as f:
        f.write(file_bytes(image))


def read_memory(path):
    with open(path, "rb") as f:
        data = f.read()
    assert len(data) == FILE_SIZE and data.startswith(SIGNATURE), path
    image = data[len(SIGNATURE):-1]
    assert data[-1] == 0xFF ^ (sum(image) & 0xFF), path
    return bytearray(image)


def channel(row):
    """The image offset of a channel row's 32 bytes."""
    return 96 + 32 * row


def dialer(k):
    """The image offset of dialer memory k's 24 bytes: its number, its
    length, its digits."""
    return 1440 + 24 * k


class Radio:
    """rz35x-radio-sim on a pseudo-terminal, its memory in a file."""

    def __init__(self, memory_path, *faults):
        self.memory = memory_path
        self.process = subprocess.Popen([tmuxlib.RADIO_SIM, "--memory=" + memory_path, *faults],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.path = self.process.stdout.readline().decode().strip()
        self.process.stdout.close()

    def stop(self):
        """Ends the radio; what it keeps in its memory file."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=10)
        return read_memory(self.memory)


def read_from_radio(t):
    """Read CH Data in the editor, through both presses of the space bar."""
    t.keys("F4", "r")
    t.wait_for("Reading the channel data from radio")
    t.keys("Space")
    t.wait_for("Press the space bar again.")
    t.keys("Space")
