#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc against paced simulated radios (the real bit rate): the time of
one write and of four at once, and of one read and verify against six read
and verified at once, with their ratios. Many radios should take about as
long as one. Run by hand after a build:

    python3 tests/bench/cli_bench.py [BUILD_DIR]
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "build")
rz35xc = os.path.join(build, "rz35xc")
sim = os.path.join(build, "rz35x-radio-sim")


def start_radio(directory, n, bps):
    p = subprocess.Popen([sim, "--memory=%s/radio%d.351" % (directory, n), "--pace=%d" % bps],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    path = p.stdout.readline().decode().strip()
    p.stdout.close()
    return p, path


def timed(directory, radios, bps, *commands):
    """The seconds each command takes on the same radios, in turn."""
    started = [start_radio(directory, n, bps) for n in range(radios)]
    env = dict(os.environ, XDG_DATA_HOME=directory)
    try:
        times = []
        for command in commands:
            args = [rz35xc, "-q", *command, "-s", str(bps)]
            for _, path in started:
                args += ["-p", path]
            begin = time.monotonic()
            status = subprocess.run(args, env=env).returncode
            times.append(time.monotonic() - begin)
            if status != 0:
                sys.exit("rz35xc %s failed with status %d" % (command[0], status))
        return times
    finally:
        for p, _ in started:
            p.send_signal(signal.SIGTERM)
            p.wait()


def main():
    directory = tempfile.mkdtemp(prefix="rz35x-cli-bench-")
    try:
        # A first radio makes the file every write sends (its fresh memory).
        p, _ = start_radio(directory, 0, 9600)
        p.send_signal(signal.SIGTERM)
        p.wait()
        plan = os.path.join(directory, "radio0.351")
        for bps in (9600,):
            # A plain write reads each radio first, for its backup.
            one = timed(directory, 1, bps, ["write", plan])[0]
            four = timed(directory, 4, bps, ["write", plan])[0]
            print("paced at %d bps: one write %.2f s, four at once %.2f s, ratio %.2f" % (bps, one, four, four / one))
            bare = timed(directory, 1, bps, ["write", "--no-backup", plan])[0]
            print("paced at %d bps: one write without the backup %.2f s" % (bps, bare))
            reads = os.path.join(directory, "read-{n}.351")
            one_read, one_verify = timed(directory, 1, bps, ["read", "-o", reads], ["verify", plan])
            six_read, six_verify = timed(directory, 6, bps, ["read", "-o", reads], ["verify", plan])
            print("paced at %d bps: one read %.2f s, six at once %.2f s, ratio %.2f"
                  % (bps, one_read, six_read, six_read / one_read))
            print("paced at %d bps: one verify %.2f s, six at once %.2f s, ratio %.2f"
                  % (bps, one_verify, six_verify, six_verify / one_verify))
    finally:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
