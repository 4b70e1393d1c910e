"""The benchmark runner passes a run whose programs all measured, shows their ratio lines together at the end,
and fails a run in which a program exits with an error or one of its cases reports one."""

import json
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "run_benchmarks.py")

# A stand-in benchmark program: prints a ratio line, writes the JSON report it is asked for with the given
# runs and exits with the given status.
PROGRAM = textwrap.dedent("""\
    #!{python}
    import json, sys
    out = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--benchmark_out=")][0]
    with open(out, "w") as report:
        json.dump({{"benchmarks": json.loads({runs!r})}}, report)
    print("\\x1b[mBM_A / BM_B = 1.250")
    sys.exit({status})
""")


class RunBenchmarksTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="kyn run benchmarks é ")
        self.addCleanup(self.folder.cleanup)

    def program(self, name, runs, status=0):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as script:
            script.write(PROGRAM.format(python=sys.executable, runs=json.dumps(runs), status=status))
        os.chmod(path, 0o755)
        return ["--bench", name, self.folder.name, path]

    def run_runner(self, *programs):
        arguments = [a for p in programs for a in p]
        return subprocess.run([sys.executable, RUNNER] + arguments, capture_output=True, text=True)

    def test_cases(self):
        good = [{"name": "BM_A", "real_time": 1.0}]
        cases = [
            ("every program measured", [("good", good, 0)], 0, []),
            ("a case reports an error", [("good", good, 0), ("skipping", [{"name": "BM_C", "error_occurred": True,
                                                                           "error_message": "no fixture"}], 0)],
             1, ["skipping: BM_C: no fixture"]),
            ("a program exits with an error", [("crashing", good, 3), ("good", good, 0)], 1,
             ["crashing: exit status 3"]),
        ]
        for name, programs, status, failures in cases:
            with self.subTest(name):
                result = self.run_runner(*[self.program(p, runs, code) for p, runs, code in programs])
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                ratios = result.stdout.split("== ratios", 1)[1]
                for program, _, _ in programs:
                    self.assertIn(f"{program}: BM_A / BM_B = 1.250", ratios)
                for failure in failures:
                    self.assertIn(failure, result.stdout)
                # Every program ran, also after one that failed.
                for program, _, _ in programs:
                    self.assertIn(f"== {program}\n", result.stdout)


if __name__ == "__main__":
    unittest.main()
