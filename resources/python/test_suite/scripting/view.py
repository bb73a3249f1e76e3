# The view settings of a solved problem from a script.

import unittest

import zarvo2d

from .particle_tracing import uniform_field


class View(unittest.TestCase):
    def setUp(self):
        uniform_field()
        self.post2d = zarvo2d.view.post2d

    def test_shared_objects(self):
        self.assertIs(zarvo2d.view.mesh, zarvo2d.__View__.mesh)
        self.assertIs(zarvo2d.__View__().post2d, self.post2d)

    def test_dictionaries(self):
        self.post2d.vector_view_parameters["scale"] = 1.5
        self.assertEqual(self.post2d.vector_view_parameters["scale"], 1.5)
        self.post2d.contour_view_parameters["width"] = 5
        self.assertEqual(self.post2d.contour_view_parameters["width"], 5.0)
        with self.assertRaises(IndexError):
            self.post2d.scalar_view_parameters["steps"] = 2
        with self.assertRaises(KeyError):
            self.post2d.scalar_view_parameters["nothing"] = 1
        with self.assertRaises(ValueError):
            self.post2d.vector_view_parameters["type"] = "dart"

    def test_field_and_steps(self):
        self.assertEqual(self.post2d.field, "magnetic")
        self.post2d.time_step = 0
        self.assertEqual(self.post2d.adaptivity_step, 0)
        with self.assertRaises(IndexError):
            self.post2d.time_step = 1
        with self.assertRaises(ValueError):
            self.post2d.field = "heat"
