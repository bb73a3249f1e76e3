#pragma once
// Small meshes for the space tests, filled the way the mesh readers fill them, and a point
// evaluator of a space's functions from its assembly lists.

#include "mesh/mesh.h"
#include "mesh_builder.h"
#include "shapeset/shapeset.h"
#include "space/space.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vosmek::Vosmek2D::SpaceTesting
{

using Point = std::array<double, 2>;
/// The user marker of a boundary edge from its two end points.
using EdgeMarkerFn = std::function<std::string(const Point&, const Point&)>;

/// A mesh of the given vertices and elements (3 or 4 vertex indices, counter-clockwise). Boundary
/// edges get the marker `edge_marker` names (default "bnd"), elements their entry of
/// `element_markers` (default "area").
inline MeshSharedPtr build_mesh(const std::vector<Point>& vertices,
                                const std::vector<std::vector<int>>& elements,
                                const std::vector<std::string>& element_markers = {},
                                const EdgeMarkerFn& edge_marker = nullptr)
{
    auto marker = [&](int p1, int p2) -> std::string {
        if (!edge_marker)
            return "bnd";
        return edge_marker(vertices[p1], vertices[p2]);
    };
    return Testing::build_marked_mesh(vertices, elements, element_markers, marker);
}

/// Sides of the square [0, 2]^2: "bottom", "right", "top", "left".
inline std::string square_side(const Point& a, const Point& b)
{
    if (a[1] == 0 && b[1] == 0)
        return "bottom";
    if (a[0] == 2 && b[0] == 2)
        return "right";
    if (a[1] == 2 && b[1] == 2)
        return "top";
    return "left";
}

/// [0, 2]^2 in four unit squares, elements 0..3 row by row from the bottom left.
inline MeshSharedPtr quad_2x2(const std::vector<std::string>& element_markers = {})
{
    return build_mesh({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
                      {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}}, element_markers,
                      square_side);
}

/// [0, 2]^2 in four triangles around the centre (vertex 4).
inline MeshSharedPtr triangles_4()
{
    return build_mesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}},
                      {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}, {}, square_side);
}

/// The reference coordinates of (x, y) in a straight-edged parallelogram or triangle.
inline void reference_coordinates(const Element* e, double x, double y, double& xi, double& eta)
{
    const Node* v0 = e->vn[0];
    const Node* v1 = e->vn[1];
    const Node* v2 = e->vn[e->is_triangle() ? 2 : 3];
    double a = (v1->x - v0->x) / 2, b = (v2->x - v0->x) / 2;
    double c = (v1->y - v0->y) / 2, d = (v2->y - v0->y) / 2;
    double rx = x - v0->x - a - b, ry = y - v0->y - c - d;
    double det = a * d - b * c;
    xi = (d * rx - b * ry) / det;
    eta = (a * ry - c * rx) / det;
}

inline bool contains(const Element* e, double xi, double eta)
{
    constexpr double tol = 1e-12;
    if (e->is_triangle())
        return xi >= -1 - tol && eta >= -1 - tol && xi + eta <= tol;
    return std::abs(xi) <= 1 + tol && std::abs(eta) <= 1 + tol;
}

/// Values at (x, y) of the function sum_k coefficients[dof_k] * coef_k * phi_k (plus the lift
/// terms, DOF -1) on every active element that contains the point.
inline std::vector<double> values_at(const Space<double>& space,
                                     const std::vector<double>& coefficients, double x, double y,
                                     int component = 0)
{
    std::vector<double> values;
    MeshSharedPtr mesh = space.get_mesh();
    Shapeset* shapeset = space.get_shapeset();
    AsmList al;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        if (!e->used || !e->active)
            continue;
        double xi, eta;
        reference_coordinates(e, x, y, xi, eta);
        if (!contains(e, xi, eta))
            continue;
        space.get_element_assembly_list(e, &al);
        double value = 0;
        for (unsigned k = 0; k < al.cnt; k++) {
            double phi = shapeset->get_fn_value(al.idx[k], xi, eta, component, e->get_mode());
            double c = al.dof[k] >= 0 ? coefficients[al.dof[k]] : 1.0;
            value += c * al.coef[k] * phi;
        }
        values.push_back(value);
    }
    return values;
}

} // namespace Vosmek::Vosmek2D::SpaceTesting
