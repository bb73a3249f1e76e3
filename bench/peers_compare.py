#!/usr/bin/env python3
"""Whole-process times of Zarvo2D beside FreeFEM's, run alternately in one sitting.

Each case runs ours and the peer one after the other, --reps times, after one run of each that
is not counted (it fills the page cache and our settings folder). Both are pinned to the same
core (--cpu, by taskset) and run on one thread (OMP_NUM_THREADS=1, OPENBLAS_NUM_THREADS=1). The
figures are the medians of the wall times of the whole processes; the ratio is ours over the
peer's, beside the range of the middle half of the ratios of the runs made one after the other.
The processor times (user and system) follow in the same form.
Each case also prints both results beside the closed form, so that a ratio of two runs that
solve different things shows (ours is probed a little inside the Lame ring's inner arc, where
the closed form is given at our point, the peer's at the arc).

Cases (the peer's scripts are the FreeFEM scripts of the shared peers folder):
  empty             an empty script: ours `zarvo2d_gui -s` on a script that only ends the program,
                    on the offscreen platform; FreeFEM on a script of one declaration
  empty-window      the same script asking for the view once, which makes the main window
  steady-1e4/-1e5   steady heat, P2, in the wall of a cylinder (axisymmetric), through a problem
                    file: inner wall at 100, convection to 20 outside
  transient-1e4/-1e5  transient heat in a strip, BDF2, 100 fixed steps
  lame-1e5          the Lame quarter ring in plane strain, P2, under an inner pressure
  steady-1e4-mumps  steady-1e4 solved by MUMPS beside ours with the automatic choice (CHOLMOD for
                    its symmetric matrix) instead of FreeFEM

Usage: bench/peers_compare.py [--build build-rel] [--reps 5] [--cpu 3] [case ...]
"""

import argparse
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = os.environ.get("ZARVO_PEERS", os.path.join(HERE, "..", "..", "shared", "peers"))
if not os.path.isdir(PEERS):
    PEERS = "/work/shared/peers"
FREEFEM_SCRIPTS = os.path.join(PEERS, "freefem")

# --- problem files of ours ---------------------------------------------------------------------

DOCUMENT = """<?xml version="1.0" encoding="UTF-8"?>
<problem:document xmlns:problem="XMLProblem" version="3.1">
  <geometry>
    <nodes>
{nodes}
    </nodes>
    <edges>
{edges}
    </edges>
    <labels>
{labels}
    </labels>
  </geometry>
  <problem coordinate_type="{coordinates}" mesh_type="triangle">
    <fields>
{field}
    </fields>
    <couplings/>
    <problem_config>{config}</problem_config>
  </problem>
  <config/>
</problem:document>
"""


def geometry(nodes, edges, labels):
    """nodes: (x, y); edges: (start, end, angle); labels: (x, y, area)."""
    return dict(
        nodes="\n".join('      <node id="%d" x="%r" y="%r"/>' % (i, x, y)
                        for i, (x, y) in enumerate(nodes)),
        edges="\n".join('      <edge id="%d" start="%d" end="%d" angle="%r"/>' % (i, s, e, a)
                        for i, (s, e, a) in enumerate(edges)),
        labels="\n".join('      <label id="%d" x="%r" y="%r" area="%r"/>' % (i, x, y, area)
                         for i, (x, y, area) in enumerate(labels)))


def boundary(index, kind, name, edges, values):
    return ('          <boundary type="%s" id="%d" name="%s">\n'
            '            <boundary_edges>\n%s\n            </boundary_edges>\n'
            '            <boundary_types>\n%s\n            </boundary_types>\n'
            '          </boundary>') % (
                kind, index, name,
                "\n".join('              <boundary_edge id="%d"/>' % e for e in edges),
                "\n".join('              <boundary_type key="%s" value="%s"/>' % kv
                          for kv in values))


def field(field_id, analysis, boundaries, labels, materials, order=2, solver=None):
    material = ('          <material id="1" name="Material">\n'
                '            <material_labels>\n%s\n            </material_labels>\n'
                '            <material_types>\n%s\n            </material_types>\n'
                '          </material>') % (
                    "\n".join('              <material_label id="%d"/>' % l for l in labels),
                    "\n".join('              <material_type key="%s" value="%s"/>' % kv
                              for kv in materials))
    return ('      <field field_id="%s" analysis_type="%s" adaptivity_type="disabled"\n'
            '             linearity_type="linear"%s>\n'
            '        <refinement_edges/>\n        <refinement_labels/>\n'
            '        <polynomial_orders/>\n'
            '        <boundaries>\n%s\n        </boundaries>\n'
            '        <materials>\n%s\n        </materials>\n'
            '        <field_config>\n'
            '          <field_item field_key="SpacePolynomialOrder" field_value="%d"/>\n'
            '          <field_item field_key="TransientInitialCondition" field_value="0"/>\n'
            '        </field_config>\n      </field>') % (
                field_id, analysis, ' matrix_solver="%s"' % solver if solver else "",
                "\n".join(boundaries), material, order)


INSULATED = [("heat_heat_flux", "0"), ("heat_convection_heat_transfer_coefficient", "0"),
             ("heat_convection_external_temperature", "0"), ("heat_radiation_emissivity", "0"),
             ("heat_radiation_ambient_temperature", "0")]


def steady_heat(area, solver=None):
    """The wall 0.1 < r < 0.2, 0 < z < 0.1 of a cylinder: edges 0 bottom, 1 outer, 2 top,
    3 inner."""
    text = DOCUMENT.format(
        coordinates="axisymmetric", config="",
        field=field("heat", "steadystate", [
            boundary(1, "heat_temperature", "Inner", [3], [("heat_temperature", "100")]),
            boundary(2, "heat_heat_flux", "Outer", [1],
                     [("heat_heat_flux", "0"), ("heat_convection_heat_transfer_coefficient", "10"),
                      ("heat_convection_external_temperature", "20"),
                      ("heat_radiation_emissivity", "0"),
                      ("heat_radiation_ambient_temperature", "0")]),
            boundary(3, "heat_heat_flux", "Insulated", [0, 2], INSULATED)], [0],
            [("heat_conductivity", "1"), ("heat_density", "0"), ("heat_specific_heat", "0"),
             ("heat_volume_heat", "0")], solver=solver),
        **geometry([(0.1, 0.0), (0.2, 0.0), (0.2, 0.1), (0.1, 0.1)],
                   [(0, 1, 0), (1, 2, 0), (2, 3, 0), (3, 0, 0)], [(0.15, 0.05, area)]))
    return text


def steady_exact(r):
    r1, r2, k, h, t1, tinf = 0.1, 0.2, 1.0, 10.0, 100.0, 20.0
    return t1 - (t1 - tinf) * math.log(r / r1) / (math.log(r2 / r1) + k / (h * r2))


def transient_heat(fine, coarse):
    """The strip 0 < x < 1, 0 < y < 0.01, finer for x < 0.1: edges 0-4 outer insulated, 5 the
    heated side x = 0, 6 the inner line x = 0.1."""
    height = 0.01
    text = DOCUMENT.format(
        coordinates="planar",
        config="\n      ".join([
            "", '<problem_item problem_key="TimeMethod" problem_value="0"/>',
            '<problem_item problem_key="TimeOrder" problem_value="2"/>',
            '<problem_item problem_key="TimeSteps" problem_value="100"/>',
            '<problem_item problem_key="TimeTotal" problem_value="100"/>', ""]),
        field=field("heat", "transient", [
            boundary(1, "heat_temperature", "Heated", [5], [("heat_temperature", "100")]),
            boundary(2, "heat_heat_flux", "Insulated", [0, 1, 2, 3, 4], INSULATED)], [0, 1],
            [("heat_conductivity", "1"), ("heat_density", "1e6"), ("heat_specific_heat", "1"),
             ("heat_volume_heat", "0")]),
        **geometry([(0.0, 0.0), (0.1, 0.0), (1.0, 0.0), (1.0, height), (0.1, height),
                    (0.0, height)],
                   [(0, 1, 0), (1, 2, 0), (2, 3, 0), (3, 4, 0), (4, 5, 0), (5, 0, 0),
                    (1, 4, 0)],
                   [(0.05, height / 2, fine), (0.5, height / 2, coarse)]))
    return text


def transient_exact(x):
    # A semi-infinite solid heated at x = 0; the far end at x = 1 is out of reach at t = 100 s.
    return 100.0 * math.erfc(x / (2.0 * math.sqrt(1e-6 * 100.0)))


LAME = dict(a=0.1, b=0.2, p=1e7, E=2e11, nu=0.3)


def lame_ring(area):
    """The quarter ring 0.1 < r < 0.2: edges 0 on y = 0, 1 the outer arc, 2 on x = 0, 3 the inner
    arc."""
    # The traction of the pressure on the inner arc, where r = a.
    pressure = ("%r * x / %r" % (LAME["p"], LAME["a"]), "%r * y / %r" % (LAME["p"], LAME["a"]))
    text = DOCUMENT.format(
        coordinates="planar", config="",
        field=field("elasticity", "steadystate", [
            boundary(1, "elasticity_free_fixed", "Symmetry y", [0],
                     [("elasticity_force_x", "0"), ("elasticity_displacement_y", "0")]),
            boundary(2, "elasticity_free_free", "Outer", [1],
                     [("elasticity_force_x", "0"), ("elasticity_force_y", "0")]),
            boundary(3, "elasticity_fixed_free", "Symmetry x", [2],
                     [("elasticity_displacement_x", "0"), ("elasticity_force_y", "0")]),
            boundary(4, "elasticity_free_free", "Inner", [3],
                     [("elasticity_force_x", pressure[0]), ("elasticity_force_y", pressure[1])])],
            [0], [("elasticity_young_modulus", "%r" % LAME["E"]),
                  ("elasticity_poisson_ratio", "%r" % LAME["nu"]),
                  ("elasticity_volume_force_x", "0"), ("elasticity_volume_force_y", "0"),
                  ("elasticity_alpha", "0"), ("elasticity_temperature_difference", "0"),
                  ("elasticity_temperature_reference", "0")]),
        **geometry([(0.1, 0.0), (0.2, 0.0), (0.0, 0.2), (0.0, 0.1)],
                   [(0, 1, 0), (1, 2, 90), (2, 3, 0), (0, 3, 90)], [(0.1, 0.1, area)]))
    return text


def lame_exact(r):
    a, b, p, E, nu = LAME["a"], LAME["b"], LAME["p"], LAME["E"], LAME["nu"]
    return (1 + nu) / E * a * a * p / (b * b - a * a) * ((1 - 2 * nu) * r + b * b / r)


# The script ours runs: opens the problem, solves it, prints one RESULT line and ends.
SOLVE_SCRIPT = """import sys
import codrel
import zarvo2d
out = sys.__stdout__
try:
    zarvo2d.open_file({problem!r})
    problem = zarvo2d.problem()
    problem.solve()
    field = zarvo2d.field({field!r})
    values = [field.local_values(x, y) for (x, y) in {points!r}]
    result = {{"dofs": field.solution_mesh_info()["dofs"],
               "values": [v[{key!r}] if {key!r} in v else sorted(v) for v in values]}}
    print("RESULT " + repr(result).replace("'", '"'), file=out)
except Exception:
    import traceback
    traceback.print_exc(file=out)
finally:
    out.flush()
    codrel.quit()
"""

EMPTY_SCRIPT = "import codrel\ncodrel.quit()\n"
# An empty script that asks for the view once, which makes the main window with its views and
# panels (as every script run did before a run without a display made them on demand).
WINDOW_SCRIPT = "import codrel, zarvo2d\nzarvo2d.view.zoom_in()\ncodrel.quit()\n"

# --- cases ---------------------------------------------------------------------------------------

# The area limits below give our mesher's P2 meshes about the peer's DOFs (measured once).
CASES = {
    "empty": dict(script=EMPTY_SCRIPT),
    "empty-window": dict(script=WINDOW_SCRIPT),
    "steady-1e4": dict(peer=("case1_cylinder_ff.edp", ["-n", "50"]), problem=steady_heat(1.03e-5),
                       field="heat", key="T", points=[(0.15, 0.05), (0.2, 0.05)],
                       exact=[steady_exact(0.15), steady_exact(0.2)], peer_keys=["T015", "T02"]),
    "steady-1e5": dict(peer=("case1_cylinder_ff.edp", ["-n", "150"]),
                       problem=steady_heat(1.15e-6), field="heat", key="T",
                       points=[(0.15, 0.05), (0.2, 0.05)],
                       exact=[steady_exact(0.15), steady_exact(0.2)], peer_keys=["T015", "T02"]),
    "transient-1e4": dict(peer=("case3_transient_ff.edp",
                                ["-steps", "100", "-hf", "7e-4", "-hc", "7e-3"]),
                          problem=transient_heat(1.39e-6, 1.39e-4), field="heat", key="T",
                          points=[(0.01, 0.005), (0.02, 0.005)],
                          exact=[transient_exact(0.01), transient_exact(0.02)],
                          peer_keys=["T", "T_x002"]),
    "transient-1e5": dict(peer=("case3_transient_ff.edp",
                                ["-steps", "100", "-hf", "2.2e-4", "-hc", "2.2e-3"]),
                          problem=transient_heat(1.36e-7, 1.36e-5), field="heat", key="T",
                          points=[(0.01, 0.005), (0.02, 0.005)],
                          exact=[transient_exact(0.01), transient_exact(0.02)],
                          peer_keys=["T", "T_x002"]),
    "steady-1e4-mumps": dict(baseline=steady_heat(1.03e-5), peer_name="CHOLMOD",
                             problem=steady_heat(1.03e-5, solver="mumps"), field="heat", key="T",
                             points=[(0.15, 0.05), (0.2, 0.05)],
                             exact=[steady_exact(0.15), steady_exact(0.2)]),
    "lame-1e5": dict(peer=("lame_ring_ff.edp", ["-n", "200"]), problem=lame_ring(5.7e-6),
                     field="elasticity", key="dx", points=[(0.1005, 1e-6), (0.2 - 1e-9, 1e-9)],
                     exact=[lame_exact(0.1005), lame_exact(0.2)], peer_keys=["ur_a", "ur_b"]),
}


def result_line(text):
    for line in text.splitlines():
        if line.startswith("RESULT "):
            return json.loads(line[len("RESULT "):])
    return None


def timed(command, env):
    """The wall time, the processor time (user and system, of the process and its children) and
    the RESULT line of one run."""
    before = os.times()
    start = time.perf_counter()
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True)
    seconds = time.perf_counter() - start
    after = os.times()
    if done.returncode != 0:
        sys.exit("failed (%d): %s\n%s%s" % (done.returncode, " ".join(command), done.stdout,
                                            done.stderr[-3000:]))
    processor = (after.children_user - before.children_user
                 + after.children_system - before.children_system)
    return seconds, processor, result_line(done.stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build-rel"),
                        help="our build folder (its bin/zarvo2d_gui runs)")
    parser.add_argument("--freefem", default=shutil.which("FreeFem++-nw") or "FreeFem++-nw")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=None,
                        help="the core both run on (taskset); none: not pinned")
    parser.add_argument("cases", nargs="*", default=list(CASES))
    args = parser.parse_args()

    program = os.path.abspath(os.path.join(args.build, "bin", "zarvo2d_gui"))
    if not os.access(program, os.X_OK):
        sys.exit("no program at " + program)
    folder = tempfile.mkdtemp(prefix="zarvo-peers-")
    env = dict(os.environ, OMP_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1",
               QT_QPA_PLATFORM="offscreen", HOME=os.path.join(folder, "home"))
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    os.makedirs(env["HOME"])
    pin = ["taskset", "-c", str(args.cpu)] if args.cpu is not None else []

    print("load: " + open("/proc/loadavg").read().split(" ")[0:3].__str__()
          + ", pinned to core %s, %d runs of each, medians" % (args.cpu, args.reps))
    for name in args.cases:
        case = CASES[name]
        if "script" in case:
            script = os.path.join(folder, name + ".py")
            open(script, "w").write(case["script"])
            peer_script = os.path.join(folder, "empty.edp")
            open(peer_script, "w").write("int nothing = 0;\n")
            ours = pin + [program, "-s", script]
            peer = pin + [args.freefem, "-nw", "-ne", "-v", "0", peer_script]
        else:
            problem = os.path.join(folder, name + ".z2d")
            open(problem, "w").write(case["problem"])
            script = os.path.join(folder, name + ".py")
            open(script, "w").write(SOLVE_SCRIPT.format(problem=problem, field=case["field"],
                                                        key=case["key"],
                                                        points=case["points"]))
            ours = pin + [program, "-s", script]
            if "baseline" in case:
                # The peer is ours on another problem file.
                baseline = os.path.join(folder, name + "-baseline.z2d")
                open(baseline, "w").write(case["baseline"])
                baseline_script = os.path.join(folder, name + "-baseline.py")
                open(baseline_script, "w").write(SOLVE_SCRIPT.format(
                    problem=baseline, field=case["field"], key=case["key"],
                    points=case["points"]))
                peer = pin + [program, "-s", baseline_script]
            else:
                edp, peer_args = case["peer"]
                peer = pin + [args.freefem, "-nw", "-ne", "-v", "0",
                              os.path.join(FREEFEM_SCRIPTS, edp)] + peer_args
        times = {"ours": [], "peer": []}
        processor = {"ours": [], "peer": []}
        results = {}
        for run in range(args.reps + 1):
            for who, command in (("ours", ours), ("peer", peer)):
                seconds, cpu, result = timed(command, env)
                results[who] = result
                if run > 0:
                    times[who].append(seconds)
                    processor[who].append(cpu)
        mine, theirs = statistics.median(times["ours"]), statistics.median(times["peer"])
        peer_name = case.get("peer_name", "FreeFEM")
        # The spread of the ratio: the ratios of the runs made one after the other, lowest and
        # highest of the middle half.
        pairs = sorted(a / b for a, b in zip(times["ours"], times["peer"]))
        quarter = len(pairs) // 4
        line = "%-14s ours %8.3f s  %s %8.3f s  ratio %5.2f (%.2f-%.2f)" % (
            name, mine, peer_name, theirs, mine / theirs, pairs[quarter],
            pairs[len(pairs) - 1 - quarter])
        if "script" not in case:
            dofs = results["ours"]["dofs"], results["peer"]["dofs"]
            line += "  DOFs %d / %d" % dofs
            print(line)
            peer_values = (results["peer"]["values"] if "baseline" in case
                           else [results["peer"][k] for k in case["peer_keys"]])
            print("%14s ours %s  %s %s  exact %s" % (
                "", ["%.6g" % v for v in results["ours"]["values"]], peer_name,
                ["%.6g" % v for v in peer_values], ["%.6g" % v for v in case["exact"]]))
        else:
            print(line)
        print("%14s ours %s" % ("", " ".join("%.3f" % t for t in times["ours"])))
        print("%14s peer %s" % ("", " ".join("%.3f" % t for t in times["peer"])))
        # Processor time, which a loaded machine stretches less than the wall time.
        cpu_pairs = sorted(a / b for a, b in zip(processor["ours"], processor["peer"]))
        print("%14s processor time: ours %.3f s  %s %.3f s  ratio %5.2f (%.2f-%.2f)" % (
            "", statistics.median(processor["ours"]), peer_name,
            statistics.median(processor["peer"]),
            statistics.median(processor["ours"]) / statistics.median(processor["peer"]),
            cpu_pairs[quarter], cpu_pairs[len(cpu_pairs) - 1 - quarter]))
        sys.stdout.flush()
    shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
