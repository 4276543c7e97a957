#!/usr/bin/env python3
"""rz35xc write against paced simulated radios (the real bit rate): the time
of one write, of four at once, and their ratio. Four radios should take about
as long as one. Run by hand after a build:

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


def timed_write(directory, radios, bps):
    started = [start_radio(directory, n, bps) for n in range(radios)]
    try:
        args = [rz35xc, "-q", "write", os.path.join(directory, "radio0.351"), "-s", str(bps)]
        for _, path in started:
            args += ["-p", path]
        begin = time.monotonic()
        status = subprocess.run(args).returncode
        seconds = time.monotonic() - begin
        if status != 0:
            sys.exit("rz35xc write failed with status %d" % status)
        return seconds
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
        for bps in (9600,):
            one = timed_write(directory, 1, bps)
            four = timed_write(directory, 4, bps)
            print("paced at %d bps: one write %.2f s, four at once %.2f s, ratio %.2f" % (bps, one, four, four / one))
    finally:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
