#!/usr/bin/env python3
"""What adaptivity costs beside one plain solve of its final space, case by case, in one sitting.

Runs bench_adaptivity_cost_bench (see its header for the cases: elasticity, electrostatics, heat
and flow, each by h-, p- and hp-adaptivity to its tolerance) one case per process, --reps times
each, the cases taken in turn so that a change of the machine's load falls on all of them. Each
run times the adaptive solve and then one plain solve of its final space in the same process; the
ratio is adaptive over plain. Printed per case: the medians, the ratio's median with its lowest
and highest run, the steps and DOFs, and the value at the case's point that the adaptive run and
the plain solve computed. The target is a ratio of at most 10.

Usage: bench/adaptivity_compare.py [--build build-rel] [--reps 3] [--cpu 3] [case ...]
       (cases: their numbers in the benchmark, 0 to 12; all by default; --cpu -1 leaves the runs
       unpinned, with the solver's own threads)
"""

import argparse
import json
import os
import statistics
import subprocess
import tempfile

from pinned_runs import one_thread_environment

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = 13


def run(build, cpu, case):
    """The counters and the label of one run of the case."""
    program = os.path.join(build, "bin", "bench_adaptivity_cost_bench")
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [program, "--benchmark_filter=BM_Adaptivity/%d/" % case,
                   "--benchmark_out=" + out.name, "--benchmark_out_format=json"]
        env = dict(os.environ)
        if cpu >= 0:
            command = ["taskset", "-c", str(cpu)] + command
            env = one_thread_environment()
        subprocess.run(command, env=env, check=True, capture_output=True)
        return json.load(out)["benchmarks"][0]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build-rel"))
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--cpu", type=int, default=3)
    parser.add_argument("cases", nargs="*", type=int, default=list(range(CASES)))
    args = parser.parse_args()

    runs = {case: [] for case in args.cases}
    print("load average: %.1f %.1f %.1f" % os.getloadavg())
    for _ in range(args.reps):
        for case in args.cases:
            runs[case].append(run(args.build, args.cpu, case))
    print("%-17s %10s %9s %19s %6s %7s %12s %15s %15s" %
          ("case", "adaptive s", "plain s", "ratio (low-high)", "steps", "DOFs", "estimate %",
           "value", "plain value"))
    for case in args.cases:
        r = runs[case]
        ratios = [x["ratio"] for x in r]
        print("%-17s %10.3f %9.3f %7.1f (%4.1f-%5.1f) %6d %7d %12.3e %15.10g %15.10g" %
              (r[0]["label"], statistics.median(x["adaptive s"] for x in r),
               statistics.median(x["plain s"] for x in r), statistics.median(ratios),
               min(ratios), max(ratios), r[0]["steps"], r[0]["DOFs"], r[0]["error %"],
               r[0]["value"], r[0]["plain value"]))
    print("load average: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
