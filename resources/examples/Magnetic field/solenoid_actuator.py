# The solenoid actuator, run from start to end: open the example problem, mesh and solve it, print
# the force on the plunger and the coil's inductance, and save a picture of the field (flux lines
# over the flux density, with the colour bar beside the model).
import sys

import codrel
import zarvo2d

# The terminal's output, also when the program shows the script's output in its console.
out = sys.__stdout__

try:
    problem_file = codrel.datadir("/resources/examples/Magnetic field/solenoid_actuator.z2d")
    zarvo2d.open_file(problem_file)
    problem = zarvo2d.problem()
    magnetic = zarvo2d.field("magnetic")

    problem.mesh()
    mesh = magnetic.initial_mesh_info()
    print("Mesh: {0} nodes, {1} elements".format(mesh["nodes"], mesh["elements"]), file=out)

    problem.solve()
    solution = magnetic.solution_mesh_info()
    print("Solved: {0} degrees of freedom".format(solution["dofs"]), file=out)

    # The middle of the air gap between plunger and stop.
    values = magnetic.local_values(0.002, 0.002)
    print("Flux density in the air gap: {0:.4f} T".format(values["Brz"] if "Brz" in values
                                                           else values["Bry"]), file=out)

    # Label 2 is the plunger; the turns and the current are those of the coil's current density.
    force = magnetic.volume_integrals([2])
    print("Force on the plunger: {0:.3f} N".format(force["Fty"]), file=out)
    turns, current = 500, 1.0
    energy = magnetic.volume_integrals()["Wm"]
    print("Magnetic energy: {0:.6e} J".format(energy), file=out)
    print("Inductance of the coil: {0:.2f} mH".format(2e3 * energy / current ** 2), file=out)

    # Imported only now: meshing and solving run the problem's start-up script, and every
    # script run drops the modules that the scripts before it imported.
    import os

    picture = os.path.abspath("solenoid_actuator.png")
    if hasattr(zarvo2d, "view"):
        post = zarvo2d.view.post2d
        post.activate()
        post.scalar = True
        post.contours = True
        post.scalar_view_parameters["color_bar"] = True
        # Flux lines: the contours of the potential (r A about the axis).
        post.contour_view_parameters["variable"] = "magnetic_potential_lines_real"
        post.contour_view_parameters["count"] = 12
        post.refresh()
        # The actuator, not the air around it.
        zarvo2d.view.zoom_region(-0.002, -0.034, 0.03, 0.028)
        try:
            zarvo2d.view.save_image(picture)
            print("Picture of the field: " + picture, file=out)
        except RuntimeError as refusal:
            # Without a display (nor xvfb-run) the view cannot be drawn.
            print("No picture of the field: " + str(refusal), file=out)
    else:
        print("This build cannot save pictures of the view from scripts.", file=out)

finally:
    # Ends the program whatever happened: this script runs without anyone at the window.
    out.flush()
    codrel.quit()
