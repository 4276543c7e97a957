#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""rz35xc against fleets of radios paced at the real bit rate, beside a
minimal C program doing the same exchange with one thread a port (the floor
of this machine), measured in the same run:

- write, read and verify of 64, 256 and 512 radios at once, each as a ratio
  to one radio's time, and the floor's own ratios;
- 64 radios written with 8 000 backups already kept, against none;
- `rz35xc backups` with 20 000 backups kept;
- CPU time per radio written, and rz35xc's peak memory at each size.

The radios are tests/bench/radio_peers.c, a light process of its own that
plays many radios on pseudo-terminals; the floor is tests/bench/fleet_floor.c.
Both are compiled here with cc. Run by hand after a build:

    python3 tests/bench/cli_bench.py [BUILD_DIR] [--radios 64,256,512] [--repeat N] [--quick]

Each wall time is the best of --repeat runs (other work on the machine only
ever makes a run slower). --quick measures 1 and 8 radios and small stores,
to see that the benchmark itself works.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
BPS = 9600


class Bench:
    def __init__(self, build, work, repeat):
        self.rz35xc = os.path.join(build, "rz35xc")
        self.work = work
        self.repeat = repeat
        self.peers = os.path.join(work, "radio_peers")
        self.floor = os.path.join(work, "fleet_floor")
        self.measured = os.path.join(work, "measured_run")
        self.usage = os.path.join(work, "usage")
        for name, out in (("radio_peers.c", self.peers), ("fleet_floor.c", self.floor),
                          ("measured_run.c", self.measured)):
            subprocess.run(["cc", "-O2", "-Wall", "-Wextra", "-Werror", "-pthread", "-o", out,
                            os.path.join(here, name)], check=True)
        # A fresh radio's memory is what every radio starts with and what is written.
        sim = subprocess.Popen([os.path.join(build, "rz35x-radio-sim"), "--memory=%s/plan.351" % work],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        sim.stdout.readline()
        sim.send_signal(signal.SIGTERM)
        sim.wait()
        self.plan = os.path.join(work, "plan.351")

    def start_radios(self, count):
        threads = str(max(1, min(16, count // 8)))
        p = subprocess.Popen([self.peers, str(count), str(BPS), self.plan, threads], stdout=subprocess.PIPE)
        paths = [p.stdout.readline().decode().strip() for _ in range(count)]
        p.stdout.close()
        if not all(paths):
            sys.exit("radio_peers did not start %d radios" % count)
        return p, paths

    def run(self, args, env=None):
        """Wall seconds, CPU seconds (user + sys), peak memory (kB), user and
        sys seconds of one run."""
        begin = time.monotonic()
        # Through measured_run: a child of this process would have this
        # process's memory counted in its peak.
        status = subprocess.run([self.measured, self.usage, *args], env=env, stdout=subprocess.DEVNULL).returncode
        wall = time.monotonic() - begin
        if status != 0:
            sys.exit("%s failed with status %d" % (" ".join(args[:3]), status))
        with open(self.usage) as f:
            user, system, peak = f.read().split()
        user, system = float(user), float(system)
        return wall, user + system, int(peak), user, system

    def best(self, make_args, prepare=lambda: None):
        """The best of the repeats, as run() gives it."""
        runs = []
        for _ in range(self.repeat):
            env = prepare()
            runs.append(self.run(make_args(), env))
        return min(runs)

    def fresh_store(self, backups=0):
        """An XDG_DATA_HOME whose backup store holds that many backups."""
        home = tempfile.mkdtemp(dir=self.work, prefix="home-")
        if backups:
            fill_store(os.path.join(home, "rz35x", "backups"), backups, self.plan)
        return dict(os.environ, XDG_DATA_HOME=home)

    def fleet(self, count):
        """rz35xc's write, read and verify of count radios, and the floor's."""
        p, paths = self.start_radios(count)
        ports = [a for path in paths for a in ("-p", path)]
        reads = os.path.join(self.work, "read-{n}.351")
        try:
            out = {}
            out["write"] = self.best(lambda: [self.rz35xc, "-q", "write", self.plan, "-s", str(BPS), *ports],
                                     self.fresh_store)
            out["read"] = self.best(lambda: [self.rz35xc, "-q", "read", "-o", reads, "-s", str(BPS), *ports],
                                    self.fresh_store)
            out["verify"] = self.best(lambda: [self.rz35xc, "-q", "verify", self.plan, "-s", str(BPS), *ports],
                                      self.fresh_store)
            for mode in ("write", "read", "verify"):
                out["floor " + mode] = self.best(lambda: [self.floor, mode, str(BPS), self.plan, *paths])
            return out
        finally:
            p.send_signal(signal.SIGTERM)
            p.wait()
            for n in range(1, count + 1):
                try:
                    os.remove(reads.replace("{n}", str(n)))
                except FileNotFoundError:
                    pass

    def write_with_store(self, count, backups):
        p, paths = self.start_radios(count)
        ports = [a for path in paths for a in ("-p", path)]
        try:
            return self.best(lambda: [self.rz35xc, "-q", "write", self.plan, "-s", str(BPS), *ports],
                             lambda: self.fresh_store(backups))
        finally:
            p.send_signal(signal.SIGTERM)
            p.wait()

    def list_store(self, backups):
        env = self.fresh_store(backups)
        return self.best(lambda: [self.rz35xc, "backups"], lambda: env)


def fill_store(directory, count, plan):
    """count backups of the plan's bytes, as a shop's months of reads leave
    them: a file each, named by the second it was made, and the index."""
    os.makedirs(directory, mode=0o700)
    with open(plan, "rb") as f:
        data = f.read()
    start = time.time() - count * 600  # one every ten minutes, up to now
    lines = ["# rz35x backups: FILE<TAB>KEY=VALUE...; sequence= gives the order they were made\n"]
    taken = set()
    for n in range(count):
        stamp = time.strftime("%Y%m%d-%H%M%S", time.localtime(start + n * 600))
        name = stamp + "-RZ351.351"
        # A clock put back an hour gives a second twice.
        number = 2
        while name in taken:
            name = "%s-RZ351-%d.351" % (stamp, number)
            number += 1
        taken.add(name)
        fd = os.open(os.path.join(directory, name), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        os.write(fd, data)
        os.close(fd)
        kind = ("read", "before-write", "read-back")[n % 3]
        lines.append("%s\tsequence=%d\tkind=%s\tport=ttyUSB%d\n" % (name, n + 1, kind, n % 64))
    fd = os.open(os.path.join(directory, ".rz35x-backups"), os.O_WRONLY | os.O_CREAT, 0o600)
    os.write(fd, "".join(lines).encode())
    os.close(fd)


def machine():
    model = "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%d cores (%s), load %.1f %.1f %.1f" % ((os.cpu_count() or 0, model) + os.getloadavg())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--radios", default="64,256,512")
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--quick", action="store_true")
    a = parser.parse_args()
    sizes = [8] if a.quick else [int(n) for n in a.radios.split(",")]
    kept, listed = (200, 500) if a.quick else (8000, 20000)
    store_fleet = 8 if a.quick else 64

    print("machine: %s" % machine())
    work = tempfile.mkdtemp(prefix="rz35x-cli-bench-")
    try:
        b = Bench(os.path.abspath(a.build), work, a.repeat)
        one = b.fleet(1)
        print("one radio at %d bps: write %.2f s, read %.2f s, verify %.2f s; floor write %.2f s, read %.2f s"
              % (BPS, one["write"][0], one["read"][0], one["verify"][0], one["floor write"][0],
                 one["floor read"][0]))
        print("| radios at once | write / one | floor | read / one | floor | verify / one | floor |"
              " CPU per radio written | peak memory |")
        print("|---|---|---|---|---|---|---|---|---|")
        written = []
        ratios = {}
        for n in sizes:
            f = b.fleet(n)
            r = ratios[n] = {k: f[k][0] / one[k][0] for k in f}
            print("| %d | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.0f ms | %.1f MB |"
                  % (n, r["write"], r["floor write"], r["read"], r["floor read"], r["verify"], r["floor verify"],
                     1000 * f["write"][1] / n, f["write"][2] / 1024), flush=True)
            written.append((n, f["write"], f["floor write"]))
        # Most of a radio's CPU is the kernel's, for the bytes themselves: the floor tells how much.
        print("CPU per radio written, user + sys: "
              + "; ".join("%d: %.0f + %.0f ms (floor %.0f + %.0f ms)"
                          % (n, 1000 * w[3] / n, 1000 * w[4] / n, 1000 * fl[3] / n, 1000 * fl[4] / n)
                          for n, w, fl in written))
        none = b.write_with_store(store_fleet, 0)
        full = b.write_with_store(store_fleet, kept)
        print("%d radios written: %.2f s with no backups kept, %.2f s with %d kept, ratio %.3f"
              % (store_fleet, none[0], full[0], kept, full[0] / none[0]))
        wall, cpu, peak = b.list_store(listed)[:3]
        print("rz35xc backups with %d backups kept: %.3f s (CPU %.3f s, peak %.1f MB)"
              % (listed, wall, cpu, peak / 1024))
        goals = []
        for mode in ("write", "read", "verify"):
            if 256 in ratios:
                goals.append(("%s of 256 within 1.10 of one" % mode, ratios[256][mode], ratios[256][mode] <= 1.10))
            if 512 in ratios:
                over = ratios[512][mode] / ratios[512]["floor " + mode]
                goals.append(("%s of 512 within 1.10 of the floor's ratio" % mode, over, over <= 1.10))
        goals.append(("%d kept within 1.10 of none" % kept, full[0] / none[0], full[0] / none[0] <= 1.10))
        goals.append(("backups of %d under a second" % listed, wall, wall < 1))
        for n, w, _ in written:
            goals.append(("CPU per radio written at %d at most 55 ms" % n, 1000 * w[1] / n, w[1] / n <= 0.055))
            if n == 256:
                goals.append(("memory at 256 at most 16 MB", w[2] / 1024, w[2] / 1024 <= 16))
        for what, value, met in goals:
            print("goal %s: %.3f, %s" % (what, value, "met" if met else "not met"))
        print("machine at the end: %s" % machine())
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
