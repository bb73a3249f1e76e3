#!/usr/bin/env python3
"""One-thread Poisson assembly, order 1: our triangles beside deal.II's Q1 squares, alternately.

Ours is bench_assembly_bench's BM_PoissonAssembly/order:1/threads:1 (the unit square cut into
224 x 224 squares, each halved into two triangles: 100 352 elements, 49 729 DOFs, the matrix and
the right-hand side of -lap u = f with f = sin(3x) cos(2y)), and beside it our bilinear squares
(BM_PoissonAssemblySquares, the same mesh uncut). The peer is the shared peers' assembly_only
(Q1 on 224 x 224 cells, 50 625 DOFs with the boundary's, its 2 x 2 Gauss rule, a sine source,
the serial loop). Both run on one thread (DEAL_II_NUM_THREADS=1, OMP_NUM_THREADS=1, our thread
count 1), pinned to the same core (--cpu, by taskset), one after the other, --reps times each.

Each side times a full assembly into a structure built before the timing (ours: the median of
the benchmark's repetitions; the peer: the median of its serial loops). The ratio is ours over
the peer's per DOF, each side's time divided by its own DOF count; medians over the rounds, and
beside them the least times of all rounds and their ratio.

Usage: bench/assembly_compare.py [--build build-rel] [--peer /tmp/zarvo-peers] [--reps 5]
                                 [--cpu 3]
"""

import argparse
import json
import os
import statistics

from pinned_runs import pinned_output, result_fields

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = {"triangles": "BM_PoissonAssembly/order:1/threads:1",
         "squares": "BM_PoissonAssemblySquares/order:1/threads:1"}


def ours(build, cpu, case):
    """(median and least seconds of one assembly over the benchmark's repetitions, DOFs)."""
    program = os.path.join(build, "bin", "bench_assembly_bench")
    out = pinned_output(cpu, [program, "--benchmark_filter=^%s/real_time$" % CASES[case],
                              "--benchmark_repetitions=5", "--benchmark_format=json"])
    runs = [run for run in json.loads(out)["benchmarks"] if run.get("run_type") == "iteration"]
    # real_time is in the benchmark's unit, milliseconds.
    times = [run["real_time"] / 1000 for run in runs]
    return statistics.median(times), min(times), int(runs[0]["DOFs"])


def peer(folder, cpu):
    """(median and least seconds of the serial assembly over 5 loops, DOFs)."""
    program = os.path.join(folder, "assembly_only")
    for fields in result_fields(pinned_output(cpu, [program, "1", "224", "5", "1"])):
        return (float(fields["serial_median"]), float(fields["serial_min"]), int(fields["dofs"]))
    raise RuntimeError("the peer printed no RESULT line")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build-rel"))
    parser.add_argument("--peer", default="/tmp/zarvo-peers",
                        help="folder of the peer programs (the shared peers' build.sh)")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=3)
    args = parser.parse_args()

    print("load average: %.1f %.1f %.1f" % os.getloadavg())
    times = {case: [] for case in CASES}
    least = {case: [] for case in CASES}
    ratios = {case: [] for case in CASES}
    dofs = {}
    theirs, theirs_least = [], []
    for _ in range(args.reps):
        for case in CASES:
            seconds, fastest, dofs[case] = ours(args.build, args.cpu, case)
            times[case].append(seconds)
            least[case].append(fastest)
            peer_seconds, peer_fastest, peer_dofs = peer(args.peer, args.cpu)
            theirs.append(peer_seconds)
            theirs_least.append(peer_fastest)
            ratios[case].append((seconds / dofs[case]) / (peer_seconds / peer_dofs))
    # On a shared machine a core also runs other programs: the least times are those with the
    # fewest interruptions, printed beside the medians.
    print("%-10s %10s %8s %14s %22s %16s" % ("ours", "ours ms", "DOFs", "peer ms (DOFs)",
                                              "ratio per DOF", "least ms, ratio"))
    peer_least = min(theirs_least)
    for case in CASES:
        fastest = min(least[case])
        print("%-10s %10.2f %8d %8.2f (%d) %8.2f [%.2f-%.2f] %6.2f/%.2f %5.2f" %
              (case, 1000 * statistics.median(times[case]), dofs[case],
               1000 * statistics.median(theirs), peer_dofs, statistics.median(ratios[case]),
               min(ratios[case]), max(ratios[case]), 1000 * fastest, 1000 * peer_least,
               (fastest / dofs[case]) / (peer_least / peer_dofs)))
    print("load average: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
