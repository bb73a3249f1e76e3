#pragma once
// Builds small meshes in tests the way the readers fill them: base vertices, elements, boundary
// flags and markers of the edges that have one element, curves, then the counters.

#include "mesh/curved.h"
#include "mesh/mesh.h"
#include "mesh/mesh_file_helpers.h"
#include "mesh/mesh_util.h"
#include "mesh/refmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Vosmek::Vosmek2D::Testing
{

struct CurveSpec {
    int p1, p2;
    double angle;
};

/// The user marker of a boundary edge from the numbers of its two vertices (lower first).
using BoundaryMarkerFn = std::function<std::string(int p1, int p2)>;

/// A mesh of the given vertices and elements (3 or 4 vertex indices each, counter-clockwise),
/// with arcs on the edges `curves` names. Every boundary edge gets the user marker
/// `boundary_marker` gives it, every element its entry of `element_markers` (default "area").
inline MeshSharedPtr build_marked_mesh(const std::vector<std::array<double, 2>>& vertices,
                                       const std::vector<std::vector<int>>& elements,
                                       const std::vector<std::string>& element_markers,
                                       const BoundaryMarkerFn& boundary_marker,
                                       const std::vector<CurveSpec>& curves = {})
{
    auto mesh = std::make_shared<Mesh>();
    mesh->init(1024);
    for (size_t k = 0; k < vertices.size(); k++)
        MeshFileHelpers::add_base_vertex(*mesh, static_cast<int>(k), vertices[k][0],
                                         vertices[k][1]);
    for (size_t k = 0; k < elements.size(); k++) {
        const auto& el = elements[k];
        std::string name = element_markers.empty() ? "area" : element_markers[k];
        int marker = mesh->get_element_markers_conversion().insert_marker(name);
        if (el.size() == 3)
            mesh->create_triangle(marker, mesh->get_node(el[0]), mesh->get_node(el[1]),
                                  mesh->get_node(el[2]), nullptr);
        else
            mesh->create_quad(marker, mesh->get_node(el[0]), mesh->get_node(el[1]),
                              mesh->get_node(el[2]), mesh->get_node(el[3]), nullptr);
    }
    for (int id = 0; id < mesh->get_max_node_id(); id++) {
        Node* node = mesh->get_node(id);
        if (!node->used || node->type != VOSMEK_TYPE_EDGE || node->elem[1] != nullptr)
            continue;
        node->bnd = 1;
        node->marker = mesh->get_boundary_markers_conversion().insert_marker(
            boundary_marker(node->p1, node->p2));
        mesh->get_node(node->p1)->bnd = 1;
        mesh->get_node(node->p2)->bnd = 1;
    }
    mesh->nbase = mesh->nactive = mesh->ninitial = static_cast<int>(elements.size());
    mesh->ntopvert = static_cast<int>(vertices.size());
    for (size_t k = 0; k < curves.size(); k++) {
        Node* edge = nullptr;
        auto arc = MeshUtil::load_arc(mesh.get(), static_cast<int>(k), &edge, curves[k].p1,
                                      curves[k].p2, curves[k].angle);
        MeshUtil::assign_curve(edge, arc.release(), curves[k].p1, curves[k].p2);
    }
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element(id);
        if (e->used && e->cm != nullptr)
            e->cm->update_refmap_coeffs(e);
    }
    return mesh;
}

/// A mesh of the given vertices and elements (3 or 4 vertex indices each, counter-clockwise).
/// Every boundary edge gets the user marker "bnd" unless `edge_markers` names one for it
/// (keyed by the ordered vertex pair); every element the marker "area".
inline MeshSharedPtr
build_mesh(const std::vector<std::array<double, 2>>& vertices,
           const std::vector<std::vector<int>>& elements, const std::vector<CurveSpec>& curves = {},
           const std::vector<std::pair<std::array<int, 2>, std::string>>& edge_markers = {},
           const std::vector<std::string>& element_markers = {})
{
    auto marker = [&](int p1, int p2) {
        std::string name = "bnd";
        for (const auto& em : edge_markers)
            if (std::min(em.first[0], em.first[1]) == p1 &&
                std::max(em.first[0], em.first[1]) == p2)
                name = em.second;
        return name;
    };
    return build_marked_mesh(vertices, elements, element_markers, marker, curves);
}

/// The unit square cut along its diagonal into (0,0)-(1,0)-(1,1) and (0,0)-(1,1)-(0,1).
inline MeshSharedPtr two_triangles()
{
    return build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}});
}

/// The unit square in 2 x 2 quadrilaterals, elements row by row from the bottom left; with
/// `triangles`, each quadrilateral is cut along its diagonal from the lower left corner.
inline MeshSharedPtr unit_square_2x2(bool triangles = false)
{
    std::vector<std::array<double, 2>> v;
    for (int j = 0; j <= 2; j++)
        for (int i = 0; i <= 2; i++)
            v.push_back({0.5 * i, 0.5 * j});
    std::vector<std::vector<int>> elements;
    for (int j = 0; j < 2; j++)
        for (int i = 0; i < 2; i++) {
            const int a = 3 * j + i, b = a + 1, c = a + 4, d = a + 3;
            if (triangles) {
                elements.push_back({a, b, c});
                elements.push_back({a, c, d});
            } else {
                elements.push_back({a, b, c, d});
            }
        }
    return build_mesh(v, elements);
}

/// A quarter disc of radius 1 split into `n` curved triangles (0, 0), (cos a_k, sin a_k),
/// (cos a_k+1, sin a_k+1) with arcs on the outer edges.
inline MeshSharedPtr quarter_disc(int n)
{
    const double pi = std::acos(-1.0);
    std::vector<std::array<double, 2>> vertices = {{0.0, 0.0}};
    std::vector<std::vector<int>> elements;
    std::vector<CurveSpec> curves;
    for (int k = 0; k <= n; k++) {
        double a = pi / 2 * k / n;
        // Exact end points on the axes.
        vertices.push_back({k == n ? 0.0 : std::cos(a), k == 0 ? 0.0 : std::sin(a)});
        if (k > 0) {
            elements.push_back({0, k, k + 1});
            curves.push_back({k, k + 1, 90.0 / n});
        }
    }
    return build_mesh(vertices, elements, curves);
}

/// Area of the active elements integrated with the reference map at the highest order.
inline double integrated_area(const MeshSharedPtr& mesh)
{
    RefMap refmap;
    const Quad2D* quad = refmap.get_quad_2d();
    double area = 0.0;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element(id);
        if (!e->used || !e->active)
            continue;
        refmap.set_active_element(e);
        int mode = e->get_mode();
        int order = quad->get_max_order(mode);
        const double3* pt = quad->get_points(order, mode);
        int np = quad->get_num_points(order, mode);
        if (refmap.is_jacobian_const()) {
            double w = 0.0;
            for (int i = 0; i < np; i++)
                w += pt[i][2];
            area += refmap.get_const_jacobian() * w;
        } else {
            const double* jac = refmap.get_jacobian(order);
            for (int i = 0; i < np; i++)
                area += pt[i][2] * jac[i];
        }
    }
    return area;
}

} // namespace Vosmek::Vosmek2D::Testing
