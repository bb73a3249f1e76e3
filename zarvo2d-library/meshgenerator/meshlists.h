#pragma once
// The records of the mesh generators' working lists: the Triangle and Gmsh readers fill them, the
// quadrilateral conversions rework them, and the generator base turns them into engine meshes.

/// A mesh edge.
struct MeshEdge {
    MeshEdge() = default;
    MeshEdge(int a, int b, int marker) : node{a, b}, marker(marker) {}

    int node[2] = {-1, -1};      ///< numbers of the edge's two nodes
    int marker = -1;             ///< index of the scene edge it lies on; -1 for none
    bool isActive = true;        ///< working flag of the quadrilateral steps
    bool isUsed = true;          ///< the edge takes part in the mesh
    int neighElem[2] = {-1, -1}; ///< the one or two elements that share it; -1 = none
};

/// A mesh element: a triangle (node[3] = -1) or a quadrilateral, vertices counter-clockwise.
struct MeshElement {
    MeshElement() = default;
    MeshElement(int a, int b, int c, int d, int marker) : node{a, b, c, d}, marker(marker) {}

    int node[4] = {-1, -1, -1, -1};
    int marker = -1;      ///< index of the scene label whose area holds the element
    bool isActive = true; ///< still free to take part in a conversion
    bool isUsed = true;   ///< written into the mesh; an element merged away stays with false
    int neighElem[3] = {-1, -1, -1}; ///< the triangles across its sides (Triangle's numbering)

    bool isTriangle() const { return node[3] == -1; }
};
