# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""The Print choice of the File & Quit menu in the whole program."""

import os
import signal
import stat
import time
import unittest

from clilib import wait_until_open
from tmuxlib import Tmux, start_editor, quit_editor, editor_pid


def print_through_menu(t):
    t.keys("F2")
    t.wait_for("Print CH Data(P)")
    t.keys("p")
    t.wait_for("Printing the channel data. Printer ready?")
    t.keys("y")


def pages(data):
    """The listing cut into pages, each a list of lines without CR LF."""
    assert data.endswith(b"\f"), "the listing ends in a form feed"
    return [page.split(b"\r\n")[:-1] for page in data.split(b"\f")[:-1]]


def make_an_edit(t):
    t.keys("Right", "Right", "Right", "Right", "Space")
    t.wait_until(lambda s: s[6][29:32] == "on ", what="BCLO on")


def stuck_fifo(path):
    """A FIFO with a reader that takes nothing, already full: a writer
    blocks on the next byte. Returns the descriptors to close."""
    os.mkfifo(path)
    reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    writer = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
    try:
        while True:
            os.write(writer, b"x" * 4096)
    except BlockingIOError:
        pass
    return reader, writer


def fake_spooler(t, lp_body):
    """lpstat that says the queue is ready, and lp as given, first on PATH."""
    bin_dir = os.path.join(t.workdir, "bin")
    os.mkdir(bin_dir)
    scripts = {
        "lpstat": "#!/bin/sh\necho \"printer $2 is idle.  enabled since today\"\n"
                  "echo \"$4 accepting requests since today\"\n",
        "lp": "#!/bin/sh\n" + lp_body,
    }
    for name, body in scripts.items():
        path = os.path.join(bin_dir, name)
        with open(path, "w") as f:
            f.write(body)
        os.chmod(path, stat.S_IRWXU)
    return {"PATH": bin_dir + ":" + os.environ.get("PATH", "")}


def ends_within(t, seconds):
    """The editor's exit status, which must come within the time."""
    start = time.time()
    status = t.exit_status(timeout=seconds)
    assert time.time() - start <= seconds
    return status


class Print(unittest.TestCase):
    def end_stuck_job(self, t, way_out):
        """A job that cannot go on ends by its time limit (the message, then
        the editor as it was) or by SIGTERM (the .save first, the terminal
        given back)."""
        if way_out == "time limit":
            t.wait_for("Printer not ready!! Please try again.")
            t.keys("Enter")
            t.wait_for("F1/Help Info(H)", line=25)
            self.assertEqual(quit_editor(t, unsaved=True), 0)
        else:
            os.kill(editor_pid(t), signal.SIGTERM)
            self.assertEqual(ends_within(t, 5), 128 + signal.SIGTERM)
            self.assertTrue(os.path.exists(os.path.join(t.workdir, "noname.351.save")))
            self.assertTrue(t.terminal_restored())

    def test_a_printer_that_stops_reading(self):
        for way_out in ("time limit", "SIGTERM"):
            with self.subTest(way_out), Tmux() as t:
                fifo = os.path.join(t.workdir, "printer")
                fds = stuck_fifo(fifo)
                env = {"RZ35X_PRINTER": fifo}
                if way_out == "time limit":
                    env["RZ35X_PRINTER_TIMEOUT_MS"] = "500"
                start_editor(t, env=env)
                make_an_edit(t)
                print_through_menu(t)
                if way_out == "SIGTERM":
                    wait_until_open(editor_pid(t), fifo)
                self.end_stuck_job(t, way_out)
                for fd in fds:
                    os.close(fd)

    def test_a_hanging_lp(self):
        for way_out in ("time limit", "SIGTERM"):
            with self.subTest(way_out), Tmux() as t:
                pid_file = os.path.join(t.workdir, "lp.pid")
                env = fake_spooler(t, "echo $$ > %s.tmp; mv %s.tmp %s; exec sleep 600\n"
                                   % (pid_file, pid_file, pid_file))
                if way_out == "time limit":
                    env["RZ35X_PRINTER_TIMEOUT_MS"] = "500"
                start_editor(t, "--printer=lp:Office", env=env)
                make_an_edit(t)
                print_through_menu(t)
                deadline = time.time() + 10
                while not os.path.exists(pid_file) and time.time() < deadline:
                    time.sleep(0.05)
                with open(pid_file) as f:
                    lp = int(f.read())
                self.end_stuck_job(t, way_out)
                self.assertFalse(os.path.exists("/proc/%d" % lp), "lp was ended")

    def test_into_a_file_named_relative_to_the_start_directory(self):
        with Tmux() as t:
            os.mkdir(os.path.join(t.workdir, "sub"))
            # The option comes before the environment.
            start_editor(t, "--printer=listing.prn", cwd=t.workdir, env={"RZ35X_PRINTER": "env.prn"})
            # Browsing into another directory leaves the destination where it was.
            t.keys("F2")
            t.wait_for("Load CH Data(L)")
            t.keys("l")
            t.wait_for("<sub")
            t.keys("Down", "Enter")
            t.wait_for(t.workdir + "/sub/*.351")
            t.keys("Escape")
            t.wait_for("F1/Help Info(H)", line=25)
            print_through_menu(t)
            # The list is drawn again at the user's position once both jobs are out.
            t.wait_for(" 00  130.0000", line=7)
            t.wait_for("F1/Help Info(H)", line=25)
            path = os.path.join(t.workdir, "listing.prn")
            with open(path, "rb") as f:
                data = f.read()
            self.assertFalse(os.path.exists(os.path.join(t.workdir, "sub", "listing.prn")))
            self.assertFalse(os.path.exists(os.path.join(t.workdir, "env.prn")))
            option_page, channel_page = pages(data)
            self.assertEqual(len(option_page), 35)
            self.assertEqual(len(channel_page), 52)
            self.assertEqual(option_page[2], b"   File Name: noname.351")
            self.assertEqual(channel_page[2], b" File Name: noname.351")
            self.assertNotIn(b"\n", data.replace(b"\r\n", b""), "every line feed comes with CR")
            self.assertEqual(quit_editor(t), 0)

    def test_not_ready_when_the_file_cannot_be_opened(self):
        with Tmux() as t:
            missing = os.path.join(t.workdir, "no-such-dir", "listing.prn")
            start_editor(t, env={"RZ35X_PRINTER": missing})
            print_through_menu(t)
            t.wait_for("Printer not ready!! Please try again.")
            t.keys("Enter")
            t.wait_for("F1/Help Info(H)", line=25)
            self.assertFalse(os.path.exists(os.path.dirname(missing)))
            self.assertEqual(quit_editor(t), 0)

    def test_lp_talking_leaves_the_screen_alone(self):
        with Tmux() as t:
            bin_dir = os.path.join(t.workdir, "bin")
            os.mkdir(bin_dir)
            job = os.path.join(t.workdir, "jobs")
            scripts = {
                "lpstat": "#!/bin/sh\necho \"printer $2 is idle.  enabled since today\"\n"
                          "echo \"$4 accepting requests since today\"\necho noise >&2\n",
                "lp": "#!/bin/sh\ncat >> %s\necho 'request id is Office-1 (0 file(s))'\n"
                      "echo 'lp: SHOUTING ON STDERR' >&2\n" % job,
            }
            for name, body in scripts.items():
                path = os.path.join(bin_dir, name)
                with open(path, "w") as f:
                    f.write(body)
                os.chmod(path, stat.S_IRWXU)
            start_editor(t, "--printer=lp:Office",
                         env={"PATH": bin_dir + ":" + os.environ.get("PATH", "")})
            print_through_menu(t)
            t.wait_for("F1/Help Info(H)", line=25)
            screen = t.settle()
            self.assertFalse(any("request id" in l or "SHOUTING" in l for l in screen),
                             "lp's messages must not reach the screen:\n" + "\n".join(screen))
            with open(job, "rb") as f:
                self.assertEqual([len(p) for p in pages(f.read())], [35, 52])
            self.assertEqual(quit_editor(t), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
