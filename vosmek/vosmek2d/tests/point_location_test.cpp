// Point location through the element grid.

#include "common/api.h"
#include "mesh/element_location_grid.h"
#include "mesh/refmap.h"
#include "mesh_builder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::Testing;

namespace
{

/// A disc-like mesh: a square of quadrilaterals and triangles around it with arcs outside, so
/// that curved elements bulge beyond their polygons.
MeshSharedPtr curved_mesh()
{
    const double r = 1.0, s = 0.4;
    const double c = r * std::sqrt(0.5);
    MeshSharedPtr mesh =
        build_mesh({{-s, -s}, {s, -s}, {s, s}, {-s, s}, {-c, -c}, {c, -c}, {c, c}, {-c, c}},
                   {{0, 1, 2, 3}, {4, 5, 1, 0}, {5, 6, 2, 1}, {6, 7, 3, 2}, {7, 4, 0, 3}},
                   {{4, 5, 90.0}, {5, 6, 90.0}, {6, 7, 90.0}, {7, 4, 90.0}});
    return mesh;
}

TEST(PointLocation, GridAgreesWithBruteForceOnARefinedCurvedMesh)
{
    MeshSharedPtr mesh = curved_mesh();
    mesh->refine_all_elements(0);
    mesh->refine_all_elements(0);
    mesh->refine_element_id(mesh->find_element_at_point(0.05, 0.05)->id, 1);
    mesh->refine_element_id(mesh->find_element_at_point(0.9, 0.05)->id, 2);
    mesh->refine_element_id(mesh->find_element_at_point(-0.1, 0.95)->id, 0);

    std::mt19937 random(12345);
    std::uniform_real_distribution<double> coordinate(-1.05, 1.05);
    int found = 0;
    for (int k = 0; k < 10000; k++) {
        double x = coordinate(random), y = coordinate(random);
        double gx1 = 7, gx2 = 7, bx1 = 9, bx2 = 9;
        Element* by_grid = mesh->find_element_at_point(x, y);
        testing::internal::CaptureStdout(); // the brute force warns for points outside the mesh
        Element* brute = RefMap::find_element_at_point(false, mesh, x, y, &bx1, &bx2);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(by_grid, brute) << x << ", " << y;
        if (brute == nullptr) {
            EXPECT_GT(std::hypot(x, y), 1.0 - 1e-12);
            continue;
        }
        found++;
        EXPECT_LE(std::hypot(x, y), 1.0 + 1e-12);
        ASSERT_TRUE(RefMap::is_point_in_element(by_grid, x, y, &gx1, &gx2));
        EXPECT_NEAR(gx1, bx1, 1e-12);
        EXPECT_NEAR(gx2, bx2, 1e-12);
    }
    // The disc covers pi / 4.41 of the sampled square.
    EXPECT_NEAR(found / 10000.0, std::acos(-1.0) / (2.1 * 2.1), 0.02);
}

TEST(PointLocation, GridIsRebuiltOnlyAfterAChange)
{
    MeshSharedPtr mesh = curved_mesh();
    Element* before = mesh->find_element_at_point(0.1, 0.1);
    ElementLocationGrid* grid = mesh->location_grid.get();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(mesh->find_element_at_point(0.2, 0.1), before);
    EXPECT_EQ(mesh->location_grid.get(), grid);
    EXPECT_EQ(grid->get_seq(), mesh->get_seq());

    mesh->refine_element_id(before->id, 0);
    Element* after = mesh->find_element_at_point(0.1, 0.1);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after->active);
    EXPECT_EQ(mesh->location_grid->get_seq(), mesh->get_seq());
}

TEST(PointLocation, PointsBeyondTheBoxOnTheRightOrTopAreNull)
{
    MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}});
    EXPECT_EQ(mesh->find_element_at_point(1.0 + 1e-9, 0.5), nullptr);
    EXPECT_EQ(mesh->find_element_at_point(0.5, 1.0 + 1e-9), nullptr);
    EXPECT_EQ(mesh->find_element_at_point(-1e-9, 0.5), nullptr); // tested against column 0
    EXPECT_NE(mesh->find_element_at_point(1.0, 1.0), nullptr);
}

TEST(PointLocation, CrowdedCellsSplitAndListOverlappingElementsInEverySon)
{
    // 64 x 64 quadrilaterals refined around one corner: cells there hold many elements.
    MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}});
    for (int level = 0; level < 6; level++)
        mesh->refine_all_elements(0);
    mesh->find_element_at_point(0.5, 0.5);
    int splits = 0;
    for (auto& column : mesh->location_grid->m_grid)
        for (auto& cell : column)
            if (!cell->is_leaf)
                splits++;
    // 4096 elements, about 1.6 per cell plus their neighbours: no cell splits...
    EXPECT_EQ(splits, 0);
    // ...until the elements near the origin are refined deeply.
    for (int level = 0; level < 4; level++) {
        std::vector<int> ids;
        for (int id = 0; id < mesh->get_max_element_id(); id++) {
            Element* e = mesh->get_element(id);
            if (e->used && e->active && e->vn[0]->x < 0.015 && e->vn[0]->y < 0.015)
                ids.push_back(id);
        }
        for (int id : ids)
            mesh->refine_element_id(id, 0);
    }
    Element* e = mesh->find_element_at_point(0.001, 0.0012);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(RefMap::is_point_in_element(e, 0.001, 0.0012));
    EXPECT_FALSE(mesh->location_grid->m_grid[0][0]->is_leaf);
    // Every element listed in a son overlaps it.
    const ElementLocationGrid::Cell* cell = mesh->location_grid->m_grid[0][0].get();
    for (int i = 0; i < 2; i++) {
        for (int j = 0; j < 2; j++) {
            for (Element* listed : cell->m_sons[i][j]->element_list) {
                EXPECT_TRUE(cell->m_sons[i][j]->belongs(listed));
            }
        }
    }
}

/// The element identifiers of the cell and its sons, depth first, with a marker where a cell
/// splits.
void list_cell(const ElementLocationGrid::Cell& cell, std::vector<int>& out)
{
    if (cell.is_leaf) {
        for (const Element* e : cell.element_list)
            out.push_back(e->id);
        out.push_back(-1);
        return;
    }
    out.push_back(-2);
    for (const auto& sons : cell.m_sons)
        for (const auto& son : sons)
            list_cell(*son, out);
}

// A mesh large enough for the engine's threads, refined unevenly so that cells split: every
// cell lists the same elements in the same order whatever the number of threads, so a point on
// an edge goes to the same element.
TEST(PointLocation, GridIsTheSameOnAnyNumberOfThreads)
{
    MeshSharedPtr mesh = curved_mesh();
    for (int level = 0; level < 6; level++)
        mesh->refine_all_elements(0);
    for (int id = 0, count = mesh->get_max_element_id(); id < count; id++) {
        Element* e = mesh->get_element(id);
        if (e->used && e->active && e->vn[0]->x > 0.3 && e->vn[0]->y > 0.2)
            mesh->refine_element_id(id, 0);
    }
    // Past the count from which the threads build the grid.
    ASSERT_GT(mesh->get_max_element_id(), 20000);
    const int before = Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
    std::vector<int> lists[2];
    const int threads[2] = {1, 16};
    for (int run = 0; run < 2; run++) {
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads[run]);
        const ElementLocationGrid grid(mesh.get());
        for (const auto& column : grid.m_grid)
            for (const auto& cell : column)
                list_cell(*cell, lists[run]);
    }
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, before);
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_GT(std::count(lists[0].begin(), lists[0].end(), -2), 0);
}

} // namespace
