#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""CPU seconds build/rz35x uses while it sits idle on its main screen.

Runs the editor on a pseudo-terminal of 80 x 25, gets past the start screen,
then reads the process's user and system time from /proc/PID/stat before and
after an idle spell (10 s unless given). Prints figures; fails nothing.

    python3 tests/bench/idle_cpu.py [build/rz35x] [seconds]
"""

import fcntl
import os
import select
import struct
import subprocess
import sys
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BINARY = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build", "rz35x")
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime, stime
    return ticks / os.sysconf("SC_CLK_TCK")


def main():
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def controlling_tty():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
    proc = subprocess.Popen([BINARY], stdin=slave, stdout=slave, stderr=slave,
                            preexec_fn=controlling_tty, env=env, close_fds=True)
    os.close(slave)
    received = 0

    def drain(seconds):
        nonlocal received
        deadline = time.time() + seconds
        while True:
            left = deadline - time.time()
            if left <= 0:
                return
            ready, _, _ = select.select([master], [], [], left)
            if ready:
                try:
                    received += len(os.read(master, 65536))
                except OSError:
                    return

    drain(1.0)
    os.write(master, b" ")  # past the start screen
    drain(1.0)
    before_bytes = received
    start = cpu_seconds(proc.pid)
    drain(SECONDS)
    used = cpu_seconds(proc.pid) - start
    idle_bytes = received - before_bytes

    for key in (b"\x1bOQ", b"q", b"y"):  # F2, Quit, Yes
        os.write(master, key)
        drain(0.4)
    try:
        status = proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        status = "killed (did not quit)"
    drain(0.2)
    os.close(master)

    print("Idle on the main screen for %.0f s:" % SECONDS)
    print("  CPU used                  %.2f s   (goal 0.00 s)" % used)
    print("  bytes sent while idle     %d" % idle_bytes)
    print("  exit status after F2 q y  %s" % status)


if __name__ == "__main__":
    main()
