// Neighbour search across hanging nodes, in one mesh and over the regions of a traversal state,
// and the merging of several meshes' subdivisions of one edge.

#include "common/exceptions.h"
#include "discrete_problem/multimesh_dg_neighbor_tree.h"
#include "discrete_problem/neighbor_tree_node.h"
#include "mesh_builder.h"
#include "neighbor_search/neighbor_search.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

using namespace Vosmek::Vosmek2D;
using Vosmek::Vosmek2D::Testing::build_mesh;

namespace
{

using Search = NeighborSearch<double>;

/// Two unit squares side by side: element 0 = [0, 1] x [0, 1] (vertices 0, 1, 4, 5), element 1 =
/// [1, 2] x [0, 1] (vertices 1, 2, 3, 4). Edge 1 of element 0 (upwards along x = 1) is edge 3 of
/// element 1 (downwards).
MeshSharedPtr two_squares()
{
    return build_mesh({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}},
                      {{0, 1, 4, 5}, {1, 2, 3, 4}});
}

std::vector<unsigned int> path(const Transformations& t)
{
    return std::vector<unsigned int>(t.transf, t.transf + t.num_levels);
}

std::array<double, 2> vertex(const Element* e, int i)
{
    return {e->vn[i]->x, e->vn[i]->y};
}

/// The end points of the piece of edge `edge` of `e` that the halvings of `t` lead to.
std::array<std::array<double, 2>, 2> piece(const Element* e, int edge, const Transformations& t)
{
    double lo = 0, hi = 1;
    for (unsigned int k = 0; k < t.num_levels; k++) {
        const double mid = (lo + hi) / 2;
        if (t.transf[k] == static_cast<unsigned int>(edge))
            hi = mid;
        else
            lo = mid;
    }
    const auto a = vertex(e, edge), b = vertex(e, e->next_vert(edge));
    auto at = [&](double t) {
        return std::array<double, 2>{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
    };
    return {at(lo), at(hi)};
}

/// Checks that each segment's central piece and neighbour piece are the same segment of the
/// plane, running as the orientation says.
void expect_matching_pieces(const Search& s)
{
    for (int k = 0; k < s.n_neighbors; k++) {
        SCOPED_TRACE(k);
        const auto c =
            piece(s.get_central_element(), s.get_active_edge(), s.central_transformations[k]);
        const auto& info = s.neighbor_edges[k];
        const auto n = piece(s.neighbors[k], info.local_num_of_edge, s.neighbor_transformations[k]);
        const int first = info.orientation == 0 ? 0 : 1;
        EXPECT_DOUBLE_EQ(c[0][0], n[first][0]);
        EXPECT_DOUBLE_EQ(c[0][1], n[first][1]);
        EXPECT_DOUBLE_EQ(c[1][0], n[1 - first][0]);
        EXPECT_DOUBLE_EQ(c[1][1], n[1 - first][1]);
    }
}

TEST(NeighborSearch, SameSizeNeighbourHasNoTransformations)
{
    MeshSharedPtr mesh = two_squares();
    Search s(mesh->get_element(0), mesh);
    s.set_active_edge(1);
    EXPECT_EQ(s.get_neighborhood_type(), Search::SameSize);
    ASSERT_EQ(s.n_neighbors, 1);
    EXPECT_EQ(s.neighbors[0], mesh->get_element(1));
    EXPECT_EQ(s.neighbor_edges[0].local_num_of_edge, 3);
    EXPECT_EQ(s.neighbor_edges[0].orientation, 1);
    EXPECT_TRUE(s.central_transformations[0].empty());
    EXPECT_TRUE(s.neighbor_transformations[0].empty());
}

TEST(NeighborSearch, FourSmallerNeighboursWithTwoEntryPaths)
{
    MeshSharedPtr mesh = two_squares();
    Element* big = mesh->get_element(0);
    Element* right = mesh->get_element(1);
    mesh->refine_element_id(1);
    // The sons of element 1 at its left edge: son 0 at (1, 0), son 3 at (1, 1).
    mesh->refine_element_id(right->sons[0]->id);
    mesh->refine_element_id(right->sons[3]->id);

    Search s(big, mesh);
    s.set_active_edge(1);
    EXPECT_EQ(s.get_neighborhood_type(), Search::Smaller);
    ASSERT_EQ(s.n_neighbors, 4);
    // Along the edge from (1, 0) to (1, 1): sons 1 (first half) and 2 (second half) of the big
    // element, each halved once more.
    const std::vector<std::vector<unsigned int>> expected = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(path(s.central_transformations[k]), expected[k]);
        EXPECT_TRUE(s.neighbor_transformations[k].empty());
        EXPECT_TRUE(s.neighbors[k]->active);
        double x, y;
        s.neighbors[k]->get_center(x, y);
        EXPECT_DOUBLE_EQ(x, 1.125);
        EXPECT_DOUBLE_EQ(y, 0.125 + 0.25 * k);
    }
    expect_matching_pieces(s);
}

TEST(NeighborSearch, NeighbourThreeLevelsUp)
{
    MeshSharedPtr mesh = two_squares();
    // Down to the element [0.875, 1] x [0, 0.125]: son 1 (at (1, 0)) three times.
    Element* e = mesh->get_element(0);
    for (int level = 0; level < 3; level++) {
        mesh->refine_element_id(e->id);
        e = e->sons[1];
    }
    Search s(e, mesh);
    s.set_active_edge(1);
    EXPECT_EQ(s.get_neighborhood_type(), Search::Larger);
    ASSERT_EQ(s.n_neighbors, 1);
    EXPECT_EQ(s.neighbors[0], mesh->get_element(1));
    EXPECT_TRUE(s.central_transformations[0].empty());
    // Element 1's edge 3 runs from (1, 1) down to (1, 0); the piece [0, 0.125] on x = 1 is its
    // last eighth: the son at its second vertex (vertex 0) three times.
    EXPECT_EQ(path(s.neighbor_transformations[0]), (std::vector<unsigned int>{0, 0, 0}));
    expect_matching_pieces(s);

    // Seen from the large element the same edge has four neighbours of three sizes.
    Search back(mesh->get_element(1), mesh);
    back.set_active_edge(3);
    EXPECT_EQ(back.n_neighbors, 4);
    expect_matching_pieces(back);
}

TEST(NeighborSearch, TrianglesAcrossHangingNodes)
{
    // The square [0, 1]^2 as two triangles sharing the diagonal (0, 0)-(1, 1).
    MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}});
    Element* lower = mesh->get_element(0);
    mesh->refine_element_id(1);
    Search s(lower, mesh);
    s.set_active_edge(2); // from (1, 1) to (0, 0)
    ASSERT_EQ(s.n_neighbors, 2);
    expect_matching_pieces(s);

    Search up(mesh->get_element(1)->sons[0], mesh);
    int diagonal = -1;
    for (int edge = 0; edge < 3; edge++)
        if (!up.get_central_element()->en[edge]->bnd &&
            up.get_central_element()->get_neighbor(edge) == nullptr)
            diagonal = edge;
    ASSERT_GE(diagonal, 0);
    up.set_active_edge(diagonal);
    ASSERT_EQ(up.n_neighbors, 1);
    EXPECT_EQ(up.neighbors[0], lower);
    EXPECT_EQ(up.neighbor_transformations[0].num_levels, 1u);
    expect_matching_pieces(up);
}

TEST(NeighborSearch, Failures)
{
    MeshSharedPtr mesh = two_squares();
    Search s(mesh->get_element(0), mesh);
    try {
        s.set_active_edge(3);
        FAIL() << "a boundary edge was searched";
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_STREQ(e.what(), "The given edge isn't inner");
    }

    mesh->refine_element_id(0);
    try {
        Search inactive(mesh->get_element(0), mesh);
        FAIL() << "an inactive element was accepted";
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_STREQ(e.what(),
                     "You must pass an active element to the NeighborSearch constructor.");
    }
}

TEST(NeighborSearch, MultimeshRegions)
{
    MeshSharedPtr mesh = two_squares();
    Element* e = mesh->get_element(0);

    // The region of son 0 (bottom left): its right edge lies inside the element.
    Search inside(e, mesh);
    inside.set_starting_transformation(1);
    EXPECT_FALSE(inside.activate_edge_multimesh(1));
    ASSERT_EQ(inside.n_neighbors, 1);
    EXPECT_TRUE(inside.is_self_neighbor(0));
    EXPECT_EQ(inside.neighbor_edges[0].local_num_of_edge, 1);
    EXPECT_EQ(inside.neighbor_edges[0].orientation, 0);

    // The region of son 1 (bottom right) meets element 1 along the lower half of its left edge.
    Search border(e, mesh);
    border.set_starting_transformation(2);
    EXPECT_TRUE(border.activate_edge_multimesh(1));
    ASSERT_EQ(border.n_neighbors, 1);
    EXPECT_EQ(border.neighbors[0], mesh->get_element(1));
    EXPECT_TRUE(border.central_transformations[0].empty());
    EXPECT_EQ(path(border.neighbor_transformations[0]), (std::vector<unsigned int>{0}));

    // The lower half (quadrilateral son 4) of the element against element 1 refined into four:
    // the region's right edge meets one son of element 1, edge to edge.
    mesh->refine_element_id(1);
    Search half(e, mesh);
    half.set_starting_transformation(5); // son 4
    EXPECT_TRUE(half.activate_edge_multimesh(1));
    ASSERT_EQ(half.n_neighbors, 1);
    EXPECT_EQ(half.neighbors[0], mesh->get_element(1)->sons[0]);
    EXPECT_TRUE(half.central_transformations[0].empty());
    EXPECT_TRUE(half.neighbor_transformations[0].empty());
}

TEST(MultimeshDGNeighborTree, MeshesWithDifferentSubdivisionsShareSegments)
{
    // Mesh 1: the right square in four, mesh 2: as built. Both over element 0 (same ids).
    MeshSharedPtr fine = two_squares();
    MeshSharedPtr coarse = two_squares();
    fine->refine_element_id(1);

    Search a(fine->get_element(0), fine);
    Search b(coarse->get_element(0), coarse);
    ASSERT_TRUE(a.activate_edge_multimesh(1));
    ASSERT_TRUE(b.activate_edge_multimesh(1));
    ASSERT_EQ(a.n_neighbors, 2);
    ASSERT_EQ(b.n_neighbors, 1);

    unsigned int count = 0;
    std::vector<bool> done;
    fine->get_element(1)->sons[0]->visited = true;
    coarse->get_element(1)->visited = true;
    MultimeshDGNeighborTree<double>::build_segments({&a, &b}, count, done);
    ASSERT_EQ(count, 2u);
    ASSERT_EQ(b.n_neighbors, 2);
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(path(a.central_transformations[k]), path(b.central_transformations[k]));
        EXPECT_EQ(b.central_transformations[k].num_levels, 1u);
        EXPECT_EQ(b.neighbor_transformations[k].num_levels, 1u);
        EXPECT_EQ(b.neighbors[k], coarse->get_element(1));
    }
    expect_matching_pieces(a);
    expect_matching_pieces(b);
    // Only the lower segment has a visited neighbour in both meshes.
    EXPECT_EQ(done, (std::vector<bool>{true, false}));
}

TEST(MultimeshDGNeighborTree, TreeFailures)
{
    NeighborTreeNode root(nullptr, 0);
    const unsigned int first[] = {1}, second[] = {2}, third[] = {3};
    MultimeshDGNeighborTree<double>::insert_into_multimesh_tree(&root, first, 1);
    MultimeshDGNeighborTree<double>::insert_into_multimesh_tree(&root, second, 1);
    try {
        MultimeshDGNeighborTree<double>::insert_into_multimesh_tree(&root, third, 1);
        FAIL();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_STREQ(e.what(), "More than two possible sons in insert_into_multimesh_tree().");
    }
    try {
        MultimeshDGNeighborTree<double>::find_node_by_path(third, 1, &root);
        FAIL();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_STREQ(e.what(),
                     "Transformation of a central element not found in the multimesh tree.");
    }
}

} // namespace
