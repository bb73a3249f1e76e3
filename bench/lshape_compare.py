#!/usr/bin/env python3
"""hp-adaptivity on the L-shaped domain: our engine beside deal.II's, alternately in one sitting.

Ours is bench_lshape_hp_bench (HP_ANISO from order 2, the single-element criterion, until the
exact relative energy error is below the target); the peer is the shared peers' lshape_adapt in
its hp mode (Kelly estimate, Legendre decay, deal.II's step-27 marking) to the same target. Both
run on one thread (DEAL_II_NUM_THREADS=1, OPENBLAS_NUM_THREADS=1, our thread count 1), pinned to
the same core (--cpu, by taskset), one after the other, --reps times each.

The figures are alike on both sides: the time until the solution that reaches the target is
available, its exact error left out (it only checks the method), in a process that has already
done one run (ours runs once untimed before it is timed; the peer evaluates its graded quadrature
check before its repetitions). Our first run of the process, which also builds the tables of
shape functions and quadratures, is printed beside. Medians; the ratio is ours over the peer's,
with the lowest and highest ratio of a run of ours over the peer's run after it.

Usage: bench/lshape_compare.py [--build build-rel] [--peer /tmp/zarvo-peers] [--reps 5]
                               [--cpu 3] [target ...]   (targets: 1e-3, 1e-6)
"""

import argparse
import json
import os
import statistics
import sys

from pinned_runs import pinned_output, result_fields

HERE = os.path.dirname(os.path.abspath(__file__))
EXPONENTS = {"1e-3": 3, "1e-6": 6}


def ours(build, cpu, target):
    """(seconds per run after the first, seconds of the first run, DOFs, exact error)."""
    program = os.path.join(build, "bin", "bench_lshape_hp_bench")
    out = pinned_output(cpu, [program, "--benchmark_filter=error_exp:%d/threads:1/" %
                              EXPONENTS[target], "--benchmark_format=json"])
    run = json.loads(out)["benchmarks"][0]
    return run["real_time"], run["first_run_s"], int(run["DOFs"]), run["error"]


def peer(folder, cpu, target, reps):
    """(median seconds over the peer's repetitions, DOFs, exact error) of its last cycle."""
    program = os.path.join(folder, "lshape_adapt")
    last = {}
    for fields in result_fields(pinned_output(cpu, [program, "hp", str(reps), "1000000", target])):
        last[fields["rep"]] = fields
    times = [float(f["t_cumulative"]) for f in last.values()]
    final = list(last.values())[-1]
    return statistics.median(times), int(final["dofs"]), float(final["rel_energy_err"])


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build-rel"))
    parser.add_argument("--peer", default="/tmp/zarvo-peers",
                        help="folder of the peer programs (the shared peers' build.sh)")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=3)
    parser.add_argument("targets", nargs="*", default=["1e-3", "1e-6"])
    args = parser.parse_args()
    for target in args.targets:
        if target not in EXPONENTS:
            sys.exit("unknown target %s (1e-3 or 1e-6)" % target)

    print("load average: %.1f %.1f %.1f" % os.getloadavg())
    print("%-6s %10s %10s %10s %7s %13s %14s %14s" %
          ("target", "ours s", "first s", "peer s", "ratio", "(low-high)", "DOFs ours/peer",
           "error ours/peer"))
    for target in args.targets:
        mine, firsts, theirs = [], [], []
        for _ in range(args.reps):
            seconds, first, dofs, error = ours(args.build, args.cpu, target)
            mine.append(seconds)
            firsts.append(first)
            # One repetition of the peer's per call, after its own check: warm as ours.
            peer_seconds, peer_dofs, peer_error = peer(args.peer, args.cpu, target, 1)
            theirs.append(peer_seconds)
        a, b = statistics.median(mine), statistics.median(theirs)
        # The spread: the ratios of the runs taken one after the other, ours over the peer's.
        pairs = [m / t for m, t in zip(mine, theirs)]
        print("%-6s %10.4f %10.4f %10.4f %7.2f  (%4.2f-%5.2f) %7d/%-6d %7.2e/%.2e" %
              (target, a, statistics.median(firsts), b, a / b, min(pairs), max(pairs), dofs,
               peer_dofs, error, peer_error))
    print("load average: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
