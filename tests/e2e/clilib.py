# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc as a whole program in tests: where it is, the environment it runs
in, and a test case with a work directory, simulated radios and the images
the tests write and expect."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import tmuxlib
from radiolib import IMAGE, Radio, channel, dialer, file_bytes, read_memory, write_memory  # noqa: F401 (re-exported)

RZ35XC = os.path.join(tmuxlib.BINARY_DIR, "rz35xc")
# Where the tail block begins: the radio neither sends nor takes it.
TAIL = 1656
# A USB adapter's name in /dev/serial/by-id, its serial number A50285BI.
FTDI = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"
# What a probe that saw an answer says, and a transfer that then got none.
POWER_CYCLE = "a radio that answers once a power-up must be turned off and on before the next transfer"
# rz35xc's serial time-out: a run that gets its answers never waits one out,
# so it is far past any stall of a busy machine. A run that ends by waiting
# one out on a simulated radio that echoes and then stays silent passes
# SILENCE, still past a stall of the radio before its echo; on a port with
# nothing on it, where no byte can come however long the wait, IDLE_PORT.
SERIAL_TIMEOUT_MS = "10000"
SILENCE = {"RZ35X_SERIAL_TIMEOUT_MS": "500"}
IDLE_PORT = {"RZ35X_SERIAL_TIMEOUT_MS": "50"}
# What the PC sends to begin every transfer.
WAKE_UP = b"ARE YOU READY ?"


def set_rx(image, row, bcd):
    """Puts a channel in use on the receive frequency given as 4 BCD bytes."""
    image[channel(row) + 2] |= 0x80
    image[channel(row) + 3:channel(row) + 7] = bytes(bcd)
    image[channel(row) + 24:channel(row) + 28] = bytes(bcd)


def sent_back(image):
    """What a read of a radio holding image gets: the radio sends no tail block."""
    read = bytearray(image)
    read[TAIL:] = bytes(IMAGE - TAIL)
    return read


def held_by_program(pid):
    """How rz35xc names a process that holds a port: "python3 (process 4242)"."""
    with open("/proc/%d/comm" % pid) as f:
        return "%s (process %d)" % (f.read().strip(), pid)


class GitRepo:
    """A git repository of a test's own: no system or user configuration
    but a name to commit as. Called, runs git in it: what git printed."""

    def __init__(self, path, home, **settings):
        os.mkdir(path)
        self.path = path
        self.env = dict(os.environ, HOME=home, GIT_CONFIG_NOSYSTEM="1", **settings)
        self("init", "-q")
        self("config", "user.name", "t")
        self("config", "user.email", "t@example.org")

    def __call__(self, *args):
        return subprocess.run(["git", "-C", self.path, *args], check=True, capture_output=True, text=True,
                              env=self.env).stdout


def traced_events(path):
    """The whole lines of a serial trace written so far, as (port, event);
    none before the file is made."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")[:-1]
    except FileNotFoundError:
        return []
    return [(words[0], words[2]) for words in (line.split(" ", 2) for line in lines) if len(words) == 3]


def step_begun(events, port, step):
    """Whether the transfer on port has visibly begun its "read" (a block
    taken after the request) or its "write" (a block sent): told by what
    follows the last wake-up it sent."""
    sent = bytes(int(event.split()[1], 16) for p, event in events if p == port and event.startswith("sent 0x"))
    wake_up = sent.rfind(WAKE_UP)
    after = sent[wake_up + len(WAKE_UP):] if wake_up >= 0 else b""
    if step == "read":
        return after.startswith(b"R") and b"Y" in after
    return after[:1] not in (b"", b"R")


def wait_for_trace(trace, ready, what, timeout=20):
    """Waits until ready(events) holds for the serial trace: a busy machine
    may take its time to get there, and a stop before it would test
    something else."""
    deadline = time.monotonic() + timeout
    while True:
        events = traced_events(trace)
        if ready(events):
            return
        if time.monotonic() > deadline:
            raise AssertionError("no %s within %d s; the trace ends:\n%s" % (
                what, timeout, "\n".join("%s %s" % e for e in events[-10:])))
        time.sleep(0.05)


def wait_for_step(trace, ports, step, timeout=20):
    """Waits until the serial trace shows step begun on each of ports."""
    wait_for_trace(trace, lambda events: all(step_begun(events, port, step) for port in ports),
                   "%s begun on %s" % (step, " ".join(ports)), timeout)


def wait_until_open(pid, path, timeout=20):
    """Waits until process pid has the file at path open, seen from /proc:
    opening a port here would make its holders two."""
    deadline = time.monotonic() + timeout
    fds = "/proc/%d/fd" % pid
    while True:
        try:
            names = os.listdir(fds)
        except FileNotFoundError:
            raise AssertionError("process %d ended before it opened %s" % (pid, path))
        for name in names:
            try:
                if os.readlink(os.path.join(fds, name)) == path:
                    return
            except OSError:
                pass
        if time.monotonic() > deadline:
            raise AssertionError("process %d did not open %s within %d s" % (pid, path, timeout))
        time.sleep(0.05)


def wait_for_process(pid, ready, what, timeout=20):
    """Waits until ready(fields) holds for the fields of /proc/PID/status."""
    deadline = time.monotonic() + timeout
    while True:
        with open("/proc/%d/status" % pid) as f:
            fields = dict(line.split(":\t", 1) for line in f.read().splitlines() if ":\t" in line)
        if ready(fields):
            return
        if time.monotonic() > deadline:
            raise AssertionError("process %d: no %s within %d s (%s)" % (pid, what, timeout, fields.get("State")))
        time.sleep(0.05)


def wait_until_taken(pid, sig, timeout=20):
    """Waits until process pid has taken sig: it is pending no more."""
    bit = 1 << (sig - 1)
    wait_for_process(pid, lambda f: not (int(f["SigPnd"], 16) | int(f["ShdPnd"], 16)) & bit,
                     "%s taken" % signal.Signals(sig).name, timeout)


def stop_by_signal(p, sig, timeout=10):
    """Sends sig to a running rz35xc and waits for it: its output and error.
    ThreadSanitizer's runtime can drop a handled signal under load, so under
    it (scripts/test sets TSAN_OPTIONS) the signal goes again each second."""
    deadline = time.monotonic() + timeout
    again = "TSAN_OPTIONS" in os.environ
    while True:
        p.send_signal(sig)
        try:
            return p.communicate(timeout=1 if again else timeout)
        except subprocess.TimeoutExpired:
            if not again or time.monotonic() > deadline:
                raise


class CliCase(unittest.TestCase):
    """Each test in a directory of its own (its HOME and backups too), with
    the radios it starts stopped at its end."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="rz35x-%s-" % cls.__name__.lower())
        fresh = os.path.join(cls.dir, "fresh.351")
        Radio(fresh).stop()
        cls.start_up = read_memory(fresh)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def setUp(self):
        self.work = tempfile.mkdtemp(dir=self.dir)
        self.backups = os.path.join(self.work, "rz35x", "backups")
        self.radios = []

    def tearDown(self):
        for r in self.radios:
            r.stop()

    def cli_env(self, **settings):
        """The environment of rz35xc: its home and backups in the test's
        directory, and no USB adapters of the machine's own."""
        env = dict(os.environ, HOME=self.work, XDG_DATA_HOME=self.work, RZ35X_SERIAL_TIMEOUT_MS=SERIAL_TIMEOUT_MS,
                   RZ35X_SERIAL_BY_ID=os.path.join(self.work, "no-by-id"))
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

    def git_repo(self, **settings):
        """A new git repository in the test's directory; settings join git's environment."""
        return GitRepo(self.path("repo"), self.work, **settings)

    def text_of(self, name):
        with open(self.path(name), encoding="utf-8", newline="") as f:
            return f.read()

    def file(self, name, image):
        path = os.path.join(self.work, name)
        write_memory(path, image)
        return path

    def adapters(self, links):
        """A by-id directory holding name -> device links, made in their order."""
        by_id = self.path("by-id")
        os.makedirs(by_id, exist_ok=True)
        for name, device in links.items():
            os.symlink(device, os.path.join(by_id, name))
        return by_id

    def radio(self, image, *faults):
        memory = os.path.join(self.work, "radio%d.351" % len(self.radios))
        write_memory(memory, image)
        r = Radio(memory, *faults)
        self.radios.append(r)
        return r

    def stop(self, radio):
        """Ends a radio before the test does; what its memory holds."""
        self.radios.remove(radio)
        return radio.stop()

    def backup_names(self):
        """The backups made so far, not the hidden index beside them."""
        return sorted(n for n in os.listdir(self.backups) if not n.startswith(".")) \
            if os.path.isdir(self.backups) else []

    def image_with(self, row, bcd):
        """Start-up data with one channel in use."""
        image = bytearray(self.start_up)
        set_rx(image, row, bcd)
        return image

    def mine(self):
        """The file to write: start-up data with channel 05 on 145.0125 MHz."""
        return self.image_with(5, [0x01, 0x45, 0x01, 0x25])

    def theirs(self):
        """What the radio holds before: different bytes everywhere a write reaches."""
        image = self.image_with(9, [0x01, 0x46, 0x52, 0x00])
        for i in range(0, 80):
            image[i] = 0x11
        image[dialer(4) + 1] = 5
        return image

    def base(self):
        """A radio to land a CSV on: 12.5 kHz steps, dialer M5 five digits long, channel 09 in use."""
        image = self.image_with(9, [0x01, 0x46, 0x52, 0x00])
        image[87:89] = bytes([0x01, 0x25])
        image[dialer(4) + 1] = 5
        return image
