// The egg shell around a body on a grid of unit squares: its layers and edge markers, including
// a concave corner of the body, its refusals, and the weight function that is 1 on the body and 0
// at the shell's outer boundary.
#include "common/egg_shell.h"
#include "exception_message.h"
#include "mesh/element.h"
#include "mesh_builder.h"
#include "weakform/func.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

using namespace Vosmek::Vosmek2D;

namespace
{

/// [0, n] x [0, n] in unit squares; cell (i, j) carries the marker `marker(i, j)`, the outer
/// boundary the marker "outside".
MeshSharedPtr grid(int n, const std::function<std::string(int, int)>& marker)
{
    std::vector<std::array<double, 2>> vertices;
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
            vertices.push_back({double(i), double(j)});
    std::vector<std::vector<int>> elements;
    std::vector<std::string> markers;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            const int a = (n + 1) * j + i;
            elements.push_back({a, a + 1, a + n + 2, a + n + 1});
            markers.push_back(marker(i, j));
        }
    return Testing::build_marked_mesh(vertices, elements, markers,
                                      [](int, int) { return "outside"; });
}

/// The number of edges of the shell's elements per user boundary marker.
std::map<std::string, int> edgeMarkers(const MeshSharedPtr& shell)
{
    std::set<Node*> edges;
    for (int id = 0; id < shell->get_max_element_id(); id++) {
        Element* e = shell->get_element(id);
        if (e->used && e->active)
            for (unsigned int k = 0; k < e->nvert; k++)
                edges.insert(e->en[k]);
    }
    std::map<std::string, int> counts;
    for (Node* edge : edges)
        if (edge->marker != 0)
            counts[shell->get_boundary_markers_conversion().get_user_marker(edge->marker).marker]++;
    return counts;
}

// A 2 x 2 body in the middle of 8 x 8 squares: three layers of 8, 12 and 16 squares (those within
// three edge steps), bounded by the body's 8 edges, 24 edges towards the rest and, where the
// layers reach the domain's sides, 8 edges that keep their marker.
TEST(EggShell, LayersAroundABodyAndTheirEdges)
{
    const MeshSharedPtr mesh = grid(
        8, [](int i, int j) { return (i == 3 || i == 4) && (j == 3 || j == 4) ? "body" : "air"; });
    const MeshSharedPtr shell = get_egg_shell(mesh, {"body"}, 3);
    EXPECT_EQ(shell->get_num_active_elements(), 36);
    const std::map<std::string, int> counts = edgeMarkers(shell);
    EXPECT_EQ(counts.at("Eggshell-1"), 8);
    EXPECT_EQ(counts.at("Eggshell-0"), 24);
    EXPECT_EQ(counts.at("outside"), 8);
    EXPECT_EQ(counts.at("Eggshell-inner"), 36 * 4 / 2 - (8 + 24 + 8) / 2);
    // The shell keeps the identifiers and markers of the mesh; the original is untouched.
    EXPECT_EQ(mesh->get_num_active_elements(), 64);
    for (int id = 0; id < shell->get_max_element_id(); id++)
        EXPECT_EQ(shell->get_element(id)->marker, mesh->get_element(id)->marker);

    ExactSolutionEggShell weight(shell, 3);
    const double tiny = 1e-9;
    EXPECT_NEAR(weight.get_pt_value(5 + tiny, 3.5)->val[0], 1.0, 1e-8);
    EXPECT_NEAR(weight.get_pt_value(3.5, 3 - tiny)->val[0], 1.0, 1e-8);
    EXPECT_NEAR(weight.get_pt_value(7.5, 3 + tiny)->val[0], 0.0, 1e-8);
    EXPECT_NEAR(weight.get_pt_value(6.5, 2 + tiny)->val[0], 0.0, 1e-8);
    const double between = weight.get_pt_value(6.0, 3.5)->val[0];
    EXPECT_GT(between, 0.05);
    EXPECT_LT(between, 0.95);
    EXPECT_THROW(weight.value(1, 1), Vosmek::Exceptions::Exception);
}

// A refined mesh: the shell keeps some sons of a refined element and leaves its other sons out;
// the weight is solved on the kept ones only. A 4 x 4 body of sons has layers of 16, 20 and 24.
TEST(EggShell, RefinedMeshKeepsOnlyTheShellsSons)
{
    const MeshSharedPtr mesh = grid(
        8, [](int i, int j) { return (i == 3 || i == 4) && (j == 3 || j == 4) ? "body" : "air"; });
    mesh->refine_all_elements();
    const MeshSharedPtr shell = get_egg_shell(mesh, {"body"}, 3);
    EXPECT_EQ(shell->get_num_active_elements(), 60);
    EXPECT_EQ(edgeMarkers(shell).at("Eggshell-1"), 16);

    ExactSolutionEggShell weight(shell, 2);
    EXPECT_NEAR(weight.get_pt_value(5 + 1e-9, 3.75)->val[0], 1.0, 1e-8);
    const double between = weight.get_pt_value(5.75, 3.75)->val[0];
    EXPECT_GT(between, 0.05);
    EXPECT_LT(between, 0.95);
}

// An L-shaped body: the square in its inner corner touches the body along two edges, and both
// are the body's boundary.
TEST(EggShell, EveryEdgeOfABodyWithAConcaveCornerBoundsTheShell)
{
    const MeshSharedPtr mesh = grid(8, [](int i, int j) {
        return (i == 3 && (j == 3 || j == 4)) || (i == 4 && j == 3) ? "body" : "air";
    });
    const MeshSharedPtr shell = get_egg_shell(mesh, {"body"}, 2);
    EXPECT_EQ(edgeMarkers(shell).at("Eggshell-1"), 8);
    ExactSolutionEggShell weight(shell, 2);
    EXPECT_NEAR(weight.get_pt_value(4.5, 4 + 1e-9)->val[0], 1.0, 1e-8);
    EXPECT_NEAR(weight.get_pt_value(4 + 1e-9, 4.5)->val[0], 1.0, 1e-8);
}

TEST(EggShell, Refusals)
{
    const MeshSharedPtr mesh =
        grid(3, [](int i, int j) { return i == 1 && j == 1 ? "body" : "air"; });
    EXPECT_THROW(get_egg_shell(mesh, {"body"}, 1), Vosmek::Exceptions::ValueException);
    EXPECT_EQ(Testing::message_of([&] { get_egg_shell(mesh, {"iron"}, 3); }),
              "Marker iron not valid in target_mesh::get_egg_shell.");
    // A body that no element carries: no shell.
    mesh->get_element_markers_conversion().insert_marker("empty");
    EXPECT_EQ(get_egg_shell(mesh, {"empty"}, 3)->get_num_active_elements(), 0);
}

} // namespace
