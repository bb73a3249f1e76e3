# Draws the pictures of the examples browser: opens each example of the data folder, meshes and
# solves it and saves its post-processor view beside the example's page. Run it in the program
# under xvfb-run; the screen size makes the window's view 640 x 480 pixels, the picture's size:
#
#     xvfb-run -a -s "-screen 0 1745x678x24" env QT_QPA_PLATFORM=xcb \
#         ZARVO_PICTURES=resources/examples build-test/bin/zarvo2d_gui -s scripts/draw_example_pictures.py
#
# ZARVO_PICTURES is the folder that receives <group>/<name>/<name>.png (the source tree's
# resources/examples); ZARVO_PICTURE_EXAMPLES, if set, names the examples to draw (comma
# separated, as in the table below). A model far smaller than its air box is drawn through a region
# around it, so that it shows large beside the colour bar.
import os
import sys

import codrel
import zarvo2d

out = sys.__stdout__

# name: (group, region (x1, y1, x2, y2) or None for the whole model, contour variable or None,
# number of contours[, (field, scalar variable, component[, (range min, range max)]) or None[,
# (width, height) of the picture]]). The magnetic examples draw flux lines, the contours of the potential. A range of its
# own keeps a corner's stress peak from taking the whole colour bar.
LINES = "magnetic_potential_lines_real"
EXAMPLES = {
    "solenoid_actuator": ("Magnetic field", (-0.002, -0.034, 0.03, 0.028), LINES, 12),
    "inductor_iron_core": ("Magnetic field", (-0.024, -0.019, 0.024, 0.019), LINES, 12),
    "permanent_magnet_yoke": ("Magnetic field", (-0.038, -0.028, 0.018, 0.028), LINES, 12),
    "eddy_currents_plate": ("Magnetic field", (-0.06, -0.03, 0.06, 0.045), LINES, 12),
    "heat_sink": ("Heat transfer", None, "heat_temperature", 12),
    "transient_cooling": ("Heat transfer", None, "heat_temperature", 10),
    "capacitor_dielectric": ("Electrostatic field", None, "electrostatic_potential", 10),
    "busbar_bend": ("Current field", None, "current_potential_real", 12),
    "plate_with_hole": ("Structural analysis", None, None, 0),
    "induction_heating_billet": ("Heat transfer", (-0.01, -0.03, 0.08, 0.13), "heat_temperature",
                                 10, ("heat", "heat_temperature", "scalar")),
    "thermal_stress_plate": ("Structural analysis", None, None, 0,
                             ("elasticity", "elasticity_von_mises_stress", "scalar",
                              (1.25e8, 1.75e8))),
    # A long channel is drawn in a picture of its own shape: whole (the cylinder and its wake), or
    # from the heater to its outlet (the layer behind the heater), so that the colour bar stands
    # beyond its end and covers none of it.
    "cylinder_channel": ("Incompressible flow", None, None, 0, None, (900, 360)),
    "dielectric_window": ("TM waves", None, None, 0,
                          ("rf_tm", "rf_tm_magnetic_field_real", "scalar"), (900, 360)),
    "fuse_heating": ("Heat transfer", None, "heat_temperature", 10,
                     ("heat", "heat_temperature", "scalar")),
    "heated_channel": ("Heat transfer", (0.02, 0.0, 0.1, 0.01), "heat_temperature", 10,
                       ("heat", "heat_temperature", "scalar"), (900, 360)),
}

try:
    target = os.environ.get("ZARVO_PICTURES", os.getcwd())
    chosen = [name for name in os.environ.get("ZARVO_PICTURE_EXAMPLES", "").split(",") if name]
    for name, (group, region, contours, count, *rest) in EXAMPLES.items():
        shown = [rest[0]] if rest and rest[0] else []
        size = rest[1] if len(rest) > 1 else (0, 0)
        if chosen and name not in chosen:
            continue
        zarvo2d.open_file(codrel.datadir("/resources/examples/{0}/{1}.z2d".format(group, name)))
        problem = zarvo2d.problem()
        problem.mesh()
        problem.solve()

        # The body as it is, its colours inside its outline (not drawn deformed).
        zarvo2d.view.config.workspace_parameters["scalar_view_deform"] = False
        post = zarvo2d.view.post2d
        post.activate()
        if shown:
            post.field = shown[0][0]
            post.scalar_view_parameters["variable"] = shown[0][1]
            post.scalar_view_parameters["component"] = shown[0][2]
            if len(shown[0]) > 3:
                post.scalar_view_parameters["auto_range"] = False
                post.scalar_view_parameters["range_min"] = shown[0][3][0]
                post.scalar_view_parameters["range_max"] = shown[0][3][1]
        post.scalar = True
        post.scalar_view_parameters["color_bar"] = True
        post.contours = contours is not None
        if contours:
            post.contour_view_parameters["variable"] = contours
            post.contour_view_parameters["count"] = count
            post.contour_view_parameters["width"] = 1.0
        post.refresh()
        if region:
            zarvo2d.view.zoom_region(*region)
        else:
            zarvo2d.view.zoom_best_fit()
        folder = os.path.join(target, group, name)
        os.makedirs(folder, exist_ok=True)
        picture = os.path.join(folder, name + ".png")
        zarvo2d.view.save_image(picture, *size)
        print("Drawn: " + picture, file=out)
finally:
    out.flush()
    codrel.quit()
