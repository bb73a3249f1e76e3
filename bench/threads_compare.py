#!/usr/bin/env python3
"""What more threads buy: the same problem solved with number_of_threads 1 and N, alternately.

Each case runs ours with 1 thread and with N threads one after the other, --reps times, after one
run of each that is not counted. The figures are the medians of the whole processes' wall times
and of the solve's own time (problem.elapsed_time()); the ratio is the 1-thread time over the
N-thread time, given with its spread (the lowest and highest ratio of runs taken in the same
round). The machine's load averages before and after are printed: on a machine shared with other
work the N-thread times are the noisier.

Cases (problem files of bench/peers_compare.py):
  steady-1e6     steady heat, P2, in the wall of a cylinder (axisymmetric): about 1.2e6 DOFs
  transient-1e5  transient heat in a strip, BDF2, 100 fixed steps: about 1e5 DOFs

Usage: bench/threads_compare.py [--build build-rel] [--reps 5] [--threads 8] [case ...]
"""

import argparse
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peers_compare  # noqa: E402

# The script ours runs: opens the problem, solves it on the given threads, prints one RESULT line
# (the solve's time among it) and ends.
SOLVE_SCRIPT = """import sys
import codrel
import zarvo2d
out = sys.__stdout__
try:
    zarvo2d.options.number_of_threads = {threads!r}
    zarvo2d.open_file({problem!r})
    problem = zarvo2d.problem()
    problem.solve()
    field = zarvo2d.field({field!r})
    values = [field.local_values(x, y) for (x, y) in {points!r}]
    result = {{"dofs": field.solution_mesh_info()["dofs"], "solve": problem.elapsed_time(),
               "values": [v[{key!r}] for v in values]}}
    print("RESULT " + repr(result).replace("'", '"'), file=out)
except Exception:
    import traceback
    traceback.print_exc(file=out)
finally:
    out.flush()
    codrel.quit()
"""

CASES = {
    "steady-1e6": dict(problem=peers_compare.steady_heat(9.6e-8), field="heat", key="T",
                       points=[(0.15, 0.05), (0.2, 0.05)]),
    "transient-1e5": dict(problem=peers_compare.CASES["transient-1e5"]["problem"], field="heat",
                          key="T", points=[(0.01, 0.005), (0.02, 0.005)]),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(peers_compare.HERE, "..", "build-rel"),
                        help="our build folder (its bin/zarvo2d_gui runs)")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("cases", nargs="*", default=list(CASES))
    args = parser.parse_args()

    program = os.path.abspath(os.path.join(args.build, "bin", "zarvo2d_gui"))
    if not os.access(program, os.X_OK):
        sys.exit("no program at " + program)
    folder = tempfile.mkdtemp(prefix="zarvo-threads-")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=os.path.join(folder, "home"))
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS"):
        env.pop(name, None)
    counts = (1, args.threads)

    print("load averages before: %.1f %.1f %.1f" % os.getloadavg())
    print("%-14s %8s %10s %10s %10s %10s %16s %s" % (
        "case", "DOFs", "1 wall s", "N wall s", "1 solve s", "N solve s", "ratio (spread)",
        "values (1 thread | N threads)"))
    for name in args.cases:
        case = CASES[name]
        problem = os.path.join(folder, name + ".z2d")
        with open(problem, "w") as f:
            f.write(case["problem"])
        commands = {}
        for threads in counts:
            script = os.path.join(folder, "%s-%d.py" % (name, threads))
            with open(script, "w") as f:
                f.write(SOLVE_SCRIPT.format(threads=threads, problem=problem, field=case["field"],
                                            key=case["key"], points=case["points"]))
            commands[threads] = [program, "-s", script]
        walls = {threads: [] for threads in counts}
        solves = {threads: [] for threads in counts}
        results = {}
        for rep in range(args.reps + 1):
            for threads in counts:
                seconds, result = peers_compare.timed(commands[threads], env)
                if result is None:
                    sys.exit("no result from %s" % " ".join(commands[threads]))
                results[threads] = result
                if rep > 0:
                    walls[threads].append(seconds)
                    solves[threads].append(result["solve"])
        ratios = [one / many for one, many in zip(walls[1], walls[args.threads])]
        print("%-14s %8d %10.2f %10.2f %10.2f %10.2f %5.2f (%.2f-%.2f) %s | %s" % (
            name, results[1]["dofs"], statistics.median(walls[1]),
            statistics.median(walls[args.threads]), statistics.median(solves[1]),
            statistics.median(solves[args.threads]),
            statistics.median(walls[1]) / statistics.median(walls[args.threads]), min(ratios),
            max(ratios), results[1]["values"], results[args.threads]["values"]))
        sys.stdout.flush()
    print("load averages after: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
