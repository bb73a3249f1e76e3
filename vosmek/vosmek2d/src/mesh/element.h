#pragma once

namespace Vosmek::Vosmek2D
{

class CurvMap;
class Node;

/// A triangle or quadrilateral of a mesh: a leaf of the refinement tree (`active`) with its
/// vertex and edge nodes, or an inner element of the tree with its sons.
///
/// Plain record stored in the element array of its mesh; `id` is its index there. Vertices run
/// counter-clockwise; edge i joins vertex i and vertex `next_vert(i)`.
class Element
{
public:
    Element() : en{} {}

    int id = 0;
    bool active = false; ///< a leaf of its refinement tree
    bool used = false;   ///< the slot holds a live element
    Element* parent = nullptr;
    bool visited = false; ///< scratch flag of mesh algorithms
    Node* vn[4] = {};     ///< vertex nodes; `nvert` of them are used
    union {
        Node* en[4];      ///< active elements: edge nodes, en[i] between vn[i] and vn[next_vert(i)]
        Element* sons[4]; ///< refined elements: sons, null in unused slots
    };
    int marker = 0;        ///< internal element (area) marker
    CurvMap* cm = nullptr; ///< curved map, null when all edges are straight; owned by the element
    double area = 0.0;
    bool center_set = false;
    double x_center = 0.0, y_center = 0.0;
    double diameter = 0.0;
    int iro_cache = 0; ///< integration order of the inverse reference map, 0 when not known
    unsigned nvert : 30;

    bool is_triangle() const { return nvert == 3; }
    bool is_quad() const { return nvert == 4; }
    /// Element mode as the shapesets and quadratures number it: 0 triangle, 1 quadrilateral.
    int get_mode() const { return is_triangle() ? 0 : 1; }

    int next_vert(int i) const { return (i < static_cast<int>(nvert) - 1) ? i + 1 : 0; }
    int prev_vert(int i) const { return (i > 0) ? i - 1 : static_cast<int>(nvert) - 1; }
};

} // namespace Vosmek::Vosmek2D
