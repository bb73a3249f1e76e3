#pragma once

#include <string>

/// A script that builds the square [0, 4 mm]^2 of a magnetic field with the potential 0 on the
/// left side and -B L on the right one (B = 0.01 T) and no surface current on the top and
/// bottom: A = -B x, so the flux density is (0, B) everywhere. Meshing and solving are left to
/// the caller.
inline const std::string uniformFieldScript = R"(
problem = zarvo2d.problem(clear = True)
problem.coordinate_type = "planar"
m = zarvo2d.field("magnetic")
m.analysis_type = "steadystate"
m.add_boundary("Zero", "magnetic_potential", {"magnetic_potential_real": 0})
m.add_boundary("Right", "magnetic_potential", {"magnetic_potential_real": -0.01 * 0.004})
m.add_boundary("Free", "magnetic_surface_current", {"magnetic_surface_current_real": 0})
m.add_material("Air", {"magnetic_permeability": 1})
g = zarvo2d.geometry
g.add_edge(0, 0, 0.004, 0, boundaries = {"magnetic": "Free"})
g.add_edge(0.004, 0, 0.004, 0.004, boundaries = {"magnetic": "Right"})
g.add_edge(0.004, 0.004, 0, 0.004, boundaries = {"magnetic": "Free"})
g.add_edge(0, 0.004, 0, 0, boundaries = {"magnetic": "Zero"})
g.add_label(0.001, 0.001, area = 1e-6, materials = {"magnetic": "Air"})
)";
