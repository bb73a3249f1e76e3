#!/usr/bin/env python3
"""What more threads buy: the same problem solved with number_of_threads 1 and N, alternately,
beside FreeFEM on one thread.

Each case runs ours with 1 thread, ours with N threads and the peer one after the other, --reps
times, after one run of each that is not counted (it fills the page cache). The figures are the
medians of the whole processes' wall times, of the solve's own time (problem.elapsed_time()) and
of the processes' peak resident memory; the ratio is the 1-thread time over the N-thread time,
given with its spread (the lowest and highest ratio of the runs taken in the same round). The
machine's load averages before and after are printed: on a machine shared with other work the
N-thread times are the noisier. The peer runs on one thread (OMP_NUM_THREADS=1,
OPENBLAS_NUM_THREADS=1); ours gets no such variables, its threads are its own setting.

Cases (problem files of bench/peers_compare.py):
  steady-1e6     steady heat, P2, in the wall of a cylinder (axisymmetric): about 1.2e6 DOFs
  transient-1e5  transient heat in a strip, BDF2, 100 fixed steps: about 1e5 DOFs

Usage: bench/threads_compare.py [--build build-rel] [--reps 5] [--threads 8] [case ...]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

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
                       points=[(0.15, 0.05), (0.2, 0.05)],
                       peer=("case1_cylinder_ff.edp", ["-n", "520"]), peer_keys=["T015", "T02"]),
    "transient-1e5": dict(problem=peers_compare.CASES["transient-1e5"]["problem"], field="heat",
                          key="T", points=[(0.01, 0.005), (0.02, 0.005)],
                          peer=peers_compare.CASES["transient-1e5"]["peer"],
                          peer_keys=["T", "T_x002"]),
}



def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(peers_compare.HERE, "..", "build-rel"),
                        help="our build folder (its bin/zarvo2d_gui runs)")
    parser.add_argument("--freefem", default=shutil.which("FreeFem++-nw") or "FreeFem++-nw")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("cases", nargs="*", default=list(CASES))
    args = parser.parse_args()
    compare(args)


def measured(command, env):
    """The wall time, the RESULT line and the peak resident memory (MiB, GNU time's) of one
    process."""
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-f", "MAXRSS %M"] + command, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("failed (%d): %s\n%s%s" % (done.returncode, " ".join(command), done.stdout,
                                            done.stderr[-3000:]))
    memory = None
    for line in done.stderr.splitlines():
        if line.startswith("MAXRSS "):
            memory = int(line.split()[1]) / 1024.0
    return seconds, peers_compare.result_line(done.stdout), memory


def compare(args):
    program = os.path.abspath(os.path.join(args.build, "bin", "zarvo2d_gui"))
    if not os.access(program, os.X_OK):
        sys.exit("no program at " + program)
    folder = tempfile.mkdtemp(prefix="zarvo-threads-")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=os.path.join(folder, "home"))
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS"):
        env.pop(name, None)
    os.makedirs(env["HOME"])
    peer_env = dict(env, OMP_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1")
    many = args.threads
    runs = ("1", str(many), "peer")

    print("load averages before: %.1f %.1f %.1f; %d runs of each, medians" % (
        os.getloadavg() + (args.reps,)))
    for name in args.cases:
        case = CASES[name]
        problem = os.path.join(folder, name + ".z2d")
        with open(problem, "w") as f:
            f.write(case["problem"])
        commands = {}
        for threads in (1, many):
            script = os.path.join(folder, "%s-%d.py" % (name, threads))
            with open(script, "w") as f:
                f.write(SOLVE_SCRIPT.format(threads=threads, problem=problem, field=case["field"],
                                            key=case["key"], points=case["points"]))
            commands[str(threads)] = ([program, "-s", script], env)
        edp, peer_args = case["peer"]
        commands["peer"] = ([args.freefem, "-nw", "-ne", "-v", "0",
                             os.path.join(peers_compare.FREEFEM_SCRIPTS, edp)] + peer_args,
                            peer_env)
        walls = {who: [] for who in runs}
        solves = {who: [] for who in runs}
        memory = {who: [] for who in runs}
        results = {}
        for rep in range(args.reps + 1):
            for who in runs:
                seconds, result, mib = measured(*commands[who])
                if result is None:
                    sys.exit("no result from %s" % " ".join(commands[who][0]))
                results[who] = result
                if rep > 0:
                    walls[who].append(seconds)
                    memory[who].append(mib)
                    if "solve" in result:
                        solves[who].append(result["solve"])
        ratios = [one / other for one, other in zip(walls["1"], walls[str(many)])]
        median = statistics.median
        print("\n%s (load now %.1f)" % (name, os.getloadavg()[0]))
        print("  %-10s %9s %9s %9s %9s  %s" % ("run", "DOFs", "wall s", "solve s", "MiB",
                                              "answer"))
        for who in runs:
            result = results[who]
            if who == "peer":
                label, dofs = "FreeFEM 1", result.get("ndof", result.get("dofs", 0))
                values = [result[k] for k in case["peer_keys"]]
                solve = "-"
            else:
                label, dofs, values = "ours %s" % who, result["dofs"], result["values"]
                solve = "%.2f" % median(solves[who])
            print("  %-10s %9d %9.2f %9s %9.0f  %s" % (
                label, dofs, median(walls[who]), solve, median(memory[who]),
                " ".join("%.10g" % v for v in values)))
        print("  1 thread / %d threads: %.2f (spread %.2f-%.2f); ours %d / FreeFEM: %.2f" % (
            many, median(walls["1"]) / median(walls[str(many)]), min(ratios), max(ratios), many,
            median(walls[str(many)]) / median(walls["peer"])))
        print("  walls: " + "; ".join("%s %s" % (who, " ".join("%.2f" % t for t in walls[who]))
                                      for who in runs))
        sys.stdout.flush()
    print("load averages after: %.1f %.1f %.1f" % os.getloadavg())
    shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
