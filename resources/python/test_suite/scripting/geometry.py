# Geometry of a new problem built from a script.

import unittest

import zarvo2d


class Geometry(unittest.TestCase):
    def setUp(self):
        zarvo2d.problem(clear=True)
        self.geometry = zarvo2d.geometry

    def test_square_and_label(self):
        self.geometry.add_edge(0, 0, 1, 0)
        self.geometry.add_edge(1, 0, 1, 1)
        self.geometry.add_edge(1, 1, 0, 1)
        self.geometry.add_edge(0, 1, 0, 0)
        self.geometry.add_label(0.5, 0.5)
        self.assertEqual(self.geometry.nodes_count(), 4)
        self.assertEqual(self.geometry.edges_count(), 4)
        self.assertEqual(self.geometry.labels_count(), 1)

    def test_shared_nodes(self):
        self.geometry.add_edge(0, 0, 1, 0)
        self.geometry.add_edge(1, 0, 0, 0, angle=90)
        self.assertEqual(self.geometry.nodes_count(), 2)
        self.assertEqual(self.geometry.edges_count(), 2)
