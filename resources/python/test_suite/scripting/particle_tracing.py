# Particle tracing from a script: an electron in a uniform magnetic field circles with the radius
# m v / (q B).

import unittest

import zarvo2d

FLUX_DENSITY = 0.01  # T, along y
SIDE = 0.004  # m


def uniform_field():
    """The square [0, SIDE]^2 with A = -B x: the flux density is (0, B) everywhere."""
    problem = zarvo2d.problem(clear=True)
    problem.coordinate_type = "planar"
    magnetic = zarvo2d.field("magnetic")
    magnetic.analysis_type = "steadystate"
    magnetic.add_boundary("Zero", "magnetic_potential", {"magnetic_potential_real": 0})
    magnetic.add_boundary("Right", "magnetic_potential",
                          {"magnetic_potential_real": -FLUX_DENSITY * SIDE})
    magnetic.add_boundary("Free", "magnetic_surface_current",
                          {"magnetic_surface_current_real": 0})
    magnetic.add_material("Air", {"magnetic_permeability": 1})
    geometry = zarvo2d.geometry
    geometry.add_edge(0, 0, SIDE, 0, boundaries={"magnetic": "Free"})
    geometry.add_edge(SIDE, 0, SIDE, SIDE, boundaries={"magnetic": "Right"})
    geometry.add_edge(SIDE, SIDE, 0, SIDE, boundaries={"magnetic": "Free"})
    geometry.add_edge(0, SIDE, 0, 0, boundaries={"magnetic": "Zero"})
    geometry.add_label(SIDE / 4, SIDE / 4, area=1e-6, materials={"magnetic": "Air"})
    problem.solve()


class ParticleTracing(unittest.TestCase):
    def setUp(self):
        uniform_field()
        self.tracing = zarvo2d.particle_tracing
        self.tracing.include_relativistic_correction = False
        self.tracing.maximum_number_of_steps = 300

    def test_electron_radius(self):
        speed = 1e6
        self.tracing.initial_position = [SIDE / 2, SIDE / 2]
        self.tracing.initial_velocity = [speed, 0]
        self.tracing.solve()
        x, y, z = self.tracing.positions()
        radius = self.tracing.mass * speed / (self.tracing.charge * FLUX_DENSITY)
        self.assertAlmostEqual((max(x[0]) - min(x[0])) / 2, radius, delta=0.01 * radius)
        self.assertAlmostEqual(max(z[0]) / 2, radius, delta=0.01 * radius)
        self.assertEqual(len(self.tracing.times()[0]), 301)

    def test_refused_settings(self):
        with self.assertRaises(IndexError):
            self.tracing.number_of_particles = 0
        with self.assertRaises(IndexError):
            self.tracing.initial_position = [2 * SIDE, 0]
        with self.assertRaises(ValueError):
            self.tracing.custom_force = [1, 2]
        self.assertEqual(self.tracing.number_of_particles, 1)
