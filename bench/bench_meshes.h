/*
 * Builds quadrilateral meshes in code: vertices go in under explicit ids, elements look their
 * corners up by those ids, and the base counts are then set by hand to the number of elements
 * created. Boundary edges are marked last, because creating the elements is what makes their edge
 * nodes.
 */
#pragma once
// Meshes shared by the benchmarks.

#include "mesh/curved.h"
#include "mesh/mesh.h"
#include "mesh/mesh_file_helpers.h"
#include "mesh/mesh_util.h"

#include <cmath>
#include <memory>

namespace BenchMeshes
{

using namespace Vosmek::Vosmek2D;

/// A disc of radius 1: a square of four quadrilaterals inside four curved quadrilaterals, each
/// refined into 4^refinements.
inline MeshSharedPtr disc(int refinements)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->init(32768);
    // The outer corners lie at distance sqrt(0.5 + 0.5) = 1, so 90 degree arcs between neighbours
    // follow the unit circle.
    const double s = 0.4, c = std::sqrt(0.5);
    const double v[8][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}, {-c, -c}, {c, -c}, {c, c}, {-c, c}};
    for (int k = 0; k < 8; k++)
        MeshFileHelpers::add_base_vertex(*mesh, k, v[k][0], v[k][1]);
    const int q[5][4] = {{0, 1, 2, 3}, {4, 5, 1, 0}, {5, 6, 2, 1}, {6, 7, 3, 2}, {7, 4, 0, 3}};
    for (const auto& e : q)
        mesh->create_quad(1, mesh->get_node(e[0]), mesh->get_node(e[1]), mesh->get_node(e[2]),
                          mesh->get_node(e[3]), nullptr);
    mesh->nbase = mesh->nactive = mesh->ninitial = 5;
    for (int k = 0; k < 4; k++) {
        // The modulo closes the ring: k = 3 joins vertex 7 to vertex 4.
        int a = 4 + k, b = 4 + (k + 1) % 4;
        Node* edge = nullptr;
        auto arc = MeshUtil::load_arc(mesh.get(), k, &edge, a, b, 90.0);
        edge->bnd = 1;
        MeshUtil::assign_curve(edge, arc.release(), a, b);
    }
    // Element 0, the inner square, has no arc and is skipped; the curved maps are updated before
    // any refinement.
    for (int id = 1; id < 5; id++)
        mesh->get_element(id)->cm->update_refmap_coeffs(mesh->get_element(id));
    for (int k = 0; k < refinements; k++)
        mesh->refine_all_elements(0);
    return mesh;
}

/// The unit square in n x n quadrilaterals, with a vertex at the origin.
inline MeshSharedPtr square(int n)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->init(32768);
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
            MeshFileHelpers::add_base_vertex(*mesh, j * (n + 1) + i, static_cast<double>(i) / n,
                                             static_cast<double>(j) / n);
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            // Corners run counter-clockwise from the lower left: n = 2, i = j = 1 gives a = 4 and
            // vertices 4, 5, 8, 7.
            const int a = j * (n + 1) + i;
            mesh->create_quad(1, mesh->get_node(a), mesh->get_node(a + 1),
                              mesh->get_node(a + n + 2), mesh->get_node(a + n + 1), nullptr);
        }
    mesh->nbase = mesh->nactive = mesh->ninitial = n * n;
    mesh->ntopvert = (n + 1) * (n + 1);
    for (int id = 0; id < mesh->get_max_node_id(); id++) {
        Node* node = mesh->get_node(id);
        // An edge with no second element lies on the outline; inner edges have two.
        if (!node->used || node->type != VOSMEK_TYPE_EDGE || node->elem[1] != nullptr)
            continue;
        node->bnd = 1;
        mesh->get_node(node->p1)->bnd = 1;
        mesh->get_node(node->p2)->bnd = 1;
    }
    return mesh;
}

} // namespace BenchMeshes
