# A coil beside iron, run from start to end: open the example problem, mesh and solve it, print
# the results and save a picture of the solution.
import sys

import codrel
import zarvo2d

# The terminal's output, also when the program shows the script's output in its console.
out = sys.__stdout__

try:
    problem_file = codrel.datadir("/resources/examples/coil_and_iron_planar.z2d")
    zarvo2d.open_file(problem_file)
    problem = zarvo2d.problem()
    magnetic = zarvo2d.field("magnetic")

    problem.mesh()
    mesh = magnetic.initial_mesh_info()
    print("Mesh: {0} nodes, {1} elements".format(mesh["nodes"], mesh["elements"]), file=out)

    problem.solve()
    solution = magnetic.solution_mesh_info()
    print("Solved: {0} degrees of freedom".format(solution["dofs"]), file=out)

    # The middle of the coil (0 < x < 10 mm) and of the iron (20 < x < 30 mm).
    for name, x, y in (("coil", 0.005, 0.005), ("iron", 0.025, 0.005)):
        values = magnetic.local_values(x, y)
        print("Point in the {0} ({1} m, {2} m): A = {3:.6e} Wb/m, Hy = {4:.6e} A/m".format(
            name, x, y, values["Ar"], values["Hry"]), file=out)

    energy = magnetic.volume_integrals()["Wm"]
    current = magnetic.volume_integrals([0])["Iextr"]
    print("Magnetic energy: {0:.6e} J/m".format(energy), file=out)
    print("Current in the coil: {0:.6e} A".format(current), file=out)

    # Imported only now: meshing and solving run the problem's start-up script, and every
    # script run drops the modules that the scripts before it imported.
    import os

    picture = os.path.abspath("coil_and_iron_planar.png")
    if hasattr(zarvo2d, "view"):
        zarvo2d.view.post2d.activate()
        zarvo2d.view.zoom_best_fit()
        zarvo2d.view.save_image(picture)
        print("Picture of the view: " + picture, file=out)
    else:
        print("This build cannot save pictures of the view from scripts.", file=out)

finally:
    # Ends the program whatever happened: this script runs without anyone at the window.
    out.flush()
    codrel.quit()
