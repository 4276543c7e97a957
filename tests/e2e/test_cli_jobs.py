# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

"""Jobs and plans per port: verify -p PORT=FILE, and --job (CSV or YAML:
port or adapter serial, plan, label) for write and verify, the label in
summaries, JSON and the job log, and a faulty job refused before any radio
is touched."""

import json
import os
import re
import unittest

from clilib import CliCase, FTDI


class Jobs(CliCase):
    def test_verify_takes_a_plan_per_port(self):
        taxi, supervisor = self.mine(), self.image_with(3, [0x01, 0x46, 0x00, 0x00])
        taxi_path, sup_path = self.file("taxi.351", taxi), self.file("sup.351", supervisor)
        a, b = self.radio(taxi), self.radio(supervisor)
        status, out, err = self.run_cli("verify", taxi_path, "-p", a.path, "-p", "%s=%s" % (b.path, sup_path))
        self.assertEqual(status, 0, err)
        self.assertEqual([line.split()[-3] for line in out.splitlines()], ["same", "same"], out)
        # Each radio compared with its own plan: the other way round both differ.
        status, out, _ = self.run_cli("verify", "-p", "%s=%s" % (a.path, sup_path), "-p", "%s=%s" % (b.path, taxi_path))
        self.assertEqual(status, 1)
        self.assertEqual([line.split()[-3] for line in out.splitlines() if re.match(r"\d{4}-", line)],
                         ["differs", "differs"], out)

    def test_a_job_names_ports_plans_and_labels(self):
        taxi, supervisor = self.mine(), self.image_with(3, [0x01, 0x46, 0x00, 0x00])
        os.makedirs(self.path("plans"))
        self.file("plans/taxi.351", taxi)
        self.file("plans/sup.351", supervisor)
        a, b = self.radio(self.theirs()), self.radio(self.theirs())
        by_id = self.adapters({FTDI: b.path})
        env = {"RZ35X_SERIAL_BY_ID": by_id}
        log = self.path("job.log")
        # The plans are beside the job; the second radio by its adapter's serial number.
        csv_job = self.path("plans/job.csv")
        with open(csv_job, "w") as f:
            f.write("port,plan,label\n%s,taxi.351,unit 7\nA50285BI,sup.351,\"unit 8, supervisor\"\n" % a.path)
        status, out, err = self.run_cli("--log", log, "write", "--job", csv_job, "--verify", env=env)
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        self.assertRegex(lines[0], r"  %s +111111   unit 7 +\S+/plans/taxi\.351 +written and verified" % re.escape(a.path))
        self.assertRegex(lines[1], r"  A50285BI +111111   unit 8, supervisor +\S+/plans/sup\.351 +written and verified")
        with open(log) as f:
            self.assertEqual(f.read(), out, "the log has the labels too")

        yaml_job = self.path("plans/job.yaml")
        with open(yaml_job, "w") as f:
            f.write("- port: %s\n  plan: taxi.351\n  label: unit 7\n- port: A50285BI\n  plan: sup.351\n" % a.path)
        status, out, err = self.run_cli("--json", "verify", "--job", yaml_job, env=env)
        self.assertEqual(status, 0, err)
        records = [json.loads(line) for line in out.splitlines()][:2]
        self.assertEqual([(r["label"], r["outcome"], os.path.basename(r["file"])) for r in records],
                         [("unit 7", "same", "taxi.351"), (None, "same", "sup.351")])
        self.assertEqual(self.stop(a)[80:1656], taxi[80:1656])
        self.assertEqual(self.stop(b)[80:1656], supervisor[80:1656])

    def test_a_faulty_job_touches_no_radio(self):
        plan = self.file("plan.351", self.mine())
        radio = self.radio(self.theirs())
        for name, text, reason in (
                ("a port twice", "%s,plan.351\n%s,plan.351\n" % (radio.path, radio.path), "the same port given twice"),
                ("a plan that is not there", "%s,plan.351\n%s,gone.351\n" % (radio.path, "COM2"), "no plan "),
                ("a line without a plan", "%s\n" % radio.path, "no plan for"),
                ("an empty job", "port,plan,label\n", "names no port")):
            with self.subTest(name):
                job = self.path("job.csv")
                with open(job, "w") as f:
                    f.write(text)
                status, out, err = self.run_cli("write", "--job", job)
                self.assertEqual((status, out), (2, ""), err)
                self.assertIn(reason, err)
        for args in (["write", plan, "--job", job], ["verify", "--job", job, "-p", radio.path]):
            with self.subTest(" ".join(args[:2])):
                status, _, err = self.run_cli(*args)
                self.assertEqual(status, 2, err)
                self.assertIn("--job: names every port and its plan", err)
        self.assertEqual(self.backup_names(), [], "no radio was read")
        self.assertEqual(self.stop(radio), self.theirs())


if __name__ == "__main__":
    unittest.main()
