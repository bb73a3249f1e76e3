mesh_size = 0.166667;

// nodes
Point(1) = {0.0000000000, 0.0000000000, 0, mesh_size};
Point(2) = {1.0000000000, 0.0000000000, 0, mesh_size};
Point(3) = {1.0000000000, 1.0000000000, 0, mesh_size};
Point(4) = {0.0000000000, 1.0000000000, 0, mesh_size};
Point(5) = {0.5000000000, 0.5000000000, 0};

// edges
Line(1) = {1, 2};
Circle(2) = {2, 5, 3};
Line(3) = {3, 4};
Line(4) = {4, 1};

// loops
Line Loop(1) = {1,2,3,4};

Plane Surface(1) = {1};
Recombine Surface {1};

// commands
Mesh.Algorithm = 2;
Mesh.SubdivisionAlgorithm = 1;
