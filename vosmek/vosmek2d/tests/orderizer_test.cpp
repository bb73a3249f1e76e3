/*
 * Checks how an Orderizer turns a space's polynomial orders into vertices, triangles, edges and
 * labels, and how it writes them as VTK files. The tests build a small mesh, store orders on its
 * elements, call assign_dofs and then hand the space to process_space or to an export; a changed
 * space that skips assign_dofs is refused. After process_space the tests read the picture through
 * pointers from the orderizer, with x, y and the order in each vertex. Elements follow one another
 * in the vertex array, so a point index plus the element's offset finds a vertex. The last test
 * checks the reference point sets directly.
 */
#include "common/exceptions.h"
#include "mesh_builder.h"
#include "space/space_h1.h"
#include "temp_file.h"
#include "views/order_point_set.h"
#include "views/orderizer.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace Vosmek::Vosmek2D::Views
{
namespace
{

using Testing::build_mesh;

using Testing::two_triangles;

// The null argument leaves the space without essential boundary conditions. The given order is the
// starting order of the elements, which tests then change one by one with store_element_order.
SpaceSharedPtr<double> h1_space(const MeshSharedPtr& mesh, int order)
{
    return std::make_shared<H1Space<double>>(mesh, nullptr, order);
}

using Testing::read_file;
using Testing::TempFile;

// Expected pictures of single straight elements, from the layout of the simple point set.
struct ElementPicture {
    // Becomes the suffix of the generated test name, so it must be unique in the list and hold
    // only letters, digits and underscores.
    const char* name;
    // Corners in order round the element; the test joins them as 0, 1, 2 and so on, so the list
    // order fixes which side is the bottom, right, top or left.
    std::vector<std::array<double, 2>> vertices;
    int h, v;
    // Each triangle has its own three vertices, since neighbours may carry different orders, and
    // the label anchor adds one more: 3 + 1 = 4 for a triangle, 4 x 3 + 1 = 13 for a
    // quadrilateral.
    int vertex_count, triangle_count, edge_count;
    const char* label;
    // Anchor position in mesh coordinates, then the size of the label box; in these cases the box
    // is as wide and high as the element.
    double anchor_x, anchor_y, box_w, box_h;
    std::vector<int> triangle_orders; // the order at the vertices of each triangle
};

class StraightElementPicture : public ::testing::TestWithParam<ElementPicture>
{
};

TEST_P(StraightElementPicture, CountsOrdersAndLabel)
{
    const ElementPicture& c = GetParam();
    std::vector<int> element;
    for (size_t i = 0; i < c.vertices.size(); i++)
        element.push_back(static_cast<int>(i));
    auto mesh = build_mesh(c.vertices, {element});
    auto space = h1_space(mesh, 1);
    // Storing an order makes the space stale, so assign_dofs has to follow before process_space
    // will accept it.
    space->store_element_order(0, c.h, c.v);
    space->assign_dofs();

    Orderizer orderizer;
    orderizer.process_space(space);
    // Fatal checks, because the loops below use these expected counts to index the orderizer's
    // arrays.
    ASSERT_EQ(orderizer.get_num_vertices(), c.vertex_count);
    ASSERT_EQ(orderizer.get_num_triangles(), c.triangle_count);
    EXPECT_EQ(orderizer.get_num_edges(), c.edge_count);

    const Orderizer::Vertex* v = orderizer.get_vertices();
    // All three vertices of a triangle must agree, so that it shows a single order: in quad_2_4
    // triangles 0 and 2 carry 2, and triangles 1 and 3 carry 4.
    for (int t = 0; t < c.triangle_count; t++)
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(v[orderizer.get_triangles()[t][k]][2], c.triangle_orders[t])
                << "triangle " << t;

    const int* anchors;
    const char* const* texts;
    const Orderizer::LabelBox* boxes;
    // The call fills the three pointers and returns the number of labels, here one for the single
    // element. An anchor is an index into the vertex array, not a position.
    ASSERT_EQ(orderizer.get_labels(anchors, texts, boxes), 1);
    EXPECT_STREQ(texts[0], c.label);
    EXPECT_NEAR(v[anchors[0]][0], c.anchor_x, 1e-14);
    EXPECT_NEAR(v[anchors[0]][1], c.anchor_y, 1e-14);
    // The anchor vertex carries the horizontal order even where the two differ, so it holds 2 for
    // the label "2|4".
    EXPECT_EQ(v[anchors[0]][2], c.h);
    EXPECT_DOUBLE_EQ(boxes[0][0], c.box_w);
    EXPECT_DOUBLE_EQ(boxes[0][1], c.box_h);
}

// The values are positional and must keep the field order of ElementPicture. The triangle's anchor
// is the mean of its corners: (0 + 2 + 0) / 3 = 2/3 and (0 + 0 + 1) / 3 = 1/3. Equal orders give a
// label with one number, different ones give both.
INSTANTIATE_TEST_SUITE_P(
    Orders, StraightElementPicture,
    ::testing::Values(
        // A triangle: one triangle of its order, the label at its centroid.
        ElementPicture{"triangle_3",
                       {{0, 0}, {2, 0}, {0, 1}},
                       3,
                       3,
                       4,
                       1,
                       3,
                       "3",
                       2.0 / 3,
                       1.0 / 3,
                       2,
                       1,
                       {3}},
        // A quadrilateral: bottom and top show h, right and left v; the label at its centre.
        ElementPicture{"quad_2_4",
                       {{0, 0}, {2, 0}, {2, 1}, {0, 1}},
                       2,
                       4,
                       13,
                       4,
                       4,
                       "2|4",
                       1,
                       0.5,
                       2,
                       1,
                       {2, 4, 2, 4}},
        ElementPicture{"quad_3_3",
                       {{0, 0}, {2, 0}, {2, 1}, {0, 1}},
                       3,
                       3,
                       13,
                       4,
                       4,
                       "3",
                       1,
                       0.5,
                       2,
                       1,
                       {3, 3, 3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Orderizer, CurvedTriangleHasEdgeBandsOnTheCurve)
{
    // One curved triangle of the quarter disc: every edge lies on the boundary, so all twelve
    // band segments are drawn.
    auto mesh = Testing::quarter_disc(1);
    auto space = h1_space(mesh, 4);
    Orderizer orderizer;
    orderizer.process_space(space);
    // These are the sizes of the detailed triangle point set, so a curved element gets that set
    // without edge orders being requested; a straight one would give 4 vertices and 1 triangle.
    EXPECT_EQ(orderizer.get_num_vertices(), 38);
    EXPECT_EQ(orderizer.get_num_triangles(), 30);
    EXPECT_EQ(orderizer.get_num_edges(), 12);

    // The points of the band of the arc (edge 1) lie on the unit circle.
    const Orderizer::Vertex* v = orderizer.get_vertices();
    // Five points along an edge make four segments, hence 3 x 4 = 12 for the element.
    for (int k = 10; k <= 14; k++)
        EXPECT_NEAR(std::hypot(v[k][0], v[k][1]), 1.0, 1e-12) << "point " << k;
    for (int k = 0; k < 38; k++)
        EXPECT_EQ(v[k][2], 4);
}

TEST(Orderizer, EdgeOrdersDrawASharedEdgeOnce)
{
    auto space = h1_space(two_triangles(), 1);
    space->store_element_order(0, 2);
    space->store_element_order(1, 5);
    space->assign_dofs();

    Orderizer orderizer;
    // Asking for edge orders selects the detailed set for straight elements too, hence 38 vertices
    // for each triangle.
    orderizer.process_space(space, /* show_edge_orders = */ true);
    EXPECT_EQ(orderizer.get_num_vertices(), 2 * 38);
    // Twelve band segments per element; the four of the shared diagonal only from one side.
    EXPECT_EQ(orderizer.get_num_edges(), 2 * 12 - 4);

    // Edge bands show the edge's order: the diagonal (edge 2 of element 0) the smaller one, 2,
    // the inside of element 1 its own order.
    const Orderizer::Vertex* v = orderizer.get_vertices();
    // The bands of successive edges start nine points apart: edge 1 at point 10, edge 2 at 10 + 9
    // = 19.
    EXPECT_EQ(v[19][2], space->get_edge_order(space->get_mesh()->get_element(0), 2));
    // Element 1 starts at vertex 38, and its point 28 is the first after the three bands, which
    // take points 1 to 27.
    EXPECT_EQ(v[38 + 28][2], 5);
}

// Each order is clamped to 0..10 before the two are compared. So (11, 31) becomes (10, 10) and
// gives the single number "10", while (-1, 2) becomes (0, 2) and gives "0|2".
TEST(Orderizer, LabelTextsClampOrdersBeyondTheTable)
{
    Orderizer orderizer;
    EXPECT_STREQ(orderizer.get_label_text(0, 0), "0");
    EXPECT_STREQ(orderizer.get_label_text(10, 3), "10|3");
    EXPECT_STREQ(orderizer.get_label_text(12, 3), "10|3");
    EXPECT_STREQ(orderizer.get_label_text(11, 31), "10");
    EXPECT_STREQ(orderizer.get_label_text(-1, 2), "0|2");
}

TEST(Orderizer, RefusesMissingOrStaleSpaces)
{
    Orderizer orderizer;
    // The exception is caught by hand because its message is checked too. FAIL leaves the test at
    // once if nothing is thrown.
    try {
        orderizer.process_space(nullptr);
        FAIL() << "no exception";
    } catch (const Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "Space is nullptr in Orderizer:process_space().");
    }

    auto space = h1_space(two_triangles(), 2);
    // The same orderizer first accepts the space, which shows that a newly built one is up to date
    // and that the later refusal comes from the changed order alone.
    orderizer.process_space(space);
    ASSERT_EQ(orderizer.get_num_triangles(), 2);
    // No assign_dofs follows on purpose: this is what makes the space stale.
    space->store_element_order(0, 3);
    try {
        orderizer.process_space(space);
        FAIL() << "no exception";
    } catch (const Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "The space is not up to date.");
    }
}

// Two triangles of orders 2 and 3; the expected files follow the legacy VTK layout: header,
// points (the anchor at the centroid first, then the corners), then the cells.
const char* const expected_points = "# vtk DataFile Version 2.0\n"
                                    "\n"
                                    "ASCII\n"
                                    "\n"
                                    "DATASET UNSTRUCTURED_GRID\n"
                                    "POINTS 8 float\n"
                                    "0.666667 0.333333 0\n"
                                    "0 0 0\n"
                                    "1 0 0\n"
                                    "1 1 0\n"
                                    "0.333333 0.666667 0\n"
                                    "0 0 0\n"
                                    "1 1 0\n"
                                    "0 1 0\n";

// Element 0 keeps the starting order 2 and only element 1 is raised to 3. The space is returned up
// to date, ready for export.
SpaceSharedPtr<double> orders_2_and_3()
{
    auto space = h1_space(two_triangles(), 2);
    space->store_element_order(1, 3);
    space->assign_dofs();
    return space;
}

TEST(OrderizerVtk, OrdersFile)
{
    TempFile file("orders.vtk");
    Orderizer orderizer;
    orderizer.export_orders_vtk(orders_2_and_3(), file.path.c_str());
    // The text is compared whole, including the space after each value. "CELLS 2 8" counts two
    // cells and eight integers, a 3 and three indices for each. Points 0 and 4 are anchors, so no
    // cell uses them, yet they still have a value in POINT_DATA. Cell type 5 is the VTK triangle.
    EXPECT_EQ(read_file(file.path), std::string(expected_points) + "\n"
                                                                   "CELLS 2 8\n"
                                                                   "3 1 2 3\n"
                                                                   "3 5 6 7\n"
                                                                   "\n"
                                                                   "CELL_TYPES 2\n"
                                                                   "5\n"
                                                                   "5\n"
                                                                   "\n"
                                                                   "POINT_DATA 8\n"
                                                                   "SCALARS Mesh float 1\n"
                                                                   "LOOKUP_TABLE default\n"
                                                                   "2 \n2 \n2 \n2 \n"
                                                                   "3 \n3 \n3 \n3 \n");
}

TEST(OrderizerVtk, MeshFile)
{
    TempFile file("mesh.vtk");
    Orderizer orderizer;
    orderizer.export_mesh_vtk(orders_2_and_3(), file.path.c_str());
    // Six line cells (VTK type 3) of three integers each make 18. The shared diagonal is written
    // twice, as "2 3 1" and "2 5 6", because each element has its own points; the edge count of
    // process_space would include it once. The cell data are zeros, not orders.
    EXPECT_EQ(read_file(file.path), std::string(expected_points) + "\n"
                                                                   "CELLS 6 18\n"
                                                                   "2 1 2\n2 2 3\n2 3 1\n"
                                                                   "2 5 6\n2 6 7\n2 7 5\n"
                                                                   "\n"
                                                                   "CELL_TYPES 6\n"
                                                                   "3\n3\n3\n3\n3\n3\n"
                                                                   "\n"
                                                                   "CELL_DATA 6\n"
                                                                   "SCALARS Mesh float 1\n"
                                                                   "LOOKUP_TABLE default\n"
                                                                   "0 \n0 \n0 \n0 \n0 \n0 \n");
}

TEST(OrderizerVtk, UnwritableFileIsReported)
{
    Orderizer orderizer;
    try {
        // The directory does not exist, so the file cannot be created and the export must throw,
        // naming the path.
        orderizer.export_mesh_vtk(orders_2_and_3(), "/nonexistent-dir/mesh.vtk");
        FAIL() << "no exception";
    } catch (const Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "Could not open /nonexistent-dir/mesh.vtk for writing.");
    }
}

TEST(OrderPointSet, DetailedQuadrilateralBlocksAreQuarterTurns)
{
    // Block k is block 0 turned k times by a quarter: its edge points run along edge k.
    const OrderPointSet& set = order_point_set_detailed;
    // Four blocks of 19 points after point 0 make 1 + 4 x 19 = 77. The check is fatal because the
    // loop below reads up to point 19 x 3 + 10 = 67.
    ASSERT_EQ(set.get_num_points(1, VOSMEK_MODE_QUAD), 77);
    ASSERT_EQ(set.get_num_points(1, VOSMEK_MODE_TRIANGLE), 38);
    EXPECT_EQ(set.get_triangles(VOSMEK_MODE_QUAD).size(), 64u);
    EXPECT_EQ(set.get_triangles(VOSMEK_MODE_TRIANGLE).size(), 30u);
    const double3* p = set.get_points(1, VOSMEK_MODE_QUAD);
    // The first corner is repeated at the end so that corners[k + 1] closes the square for k = 3.
    const double corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int k = 0; k < 4; k++) {
        // Points 1 to 5 of a block run from one corner to the next: for k = 1, point 20 is (1, -1)
        // and point 24 is (1, 1).
        EXPECT_EQ(p[19 * k + 1][0], corners[k][0]);
        EXPECT_EQ(p[19 * k + 1][1], corners[k][1]);
        EXPECT_EQ(p[19 * k + 5][0], corners[k + 1][0]);
        EXPECT_EQ(p[19 * k + 5][1], corners[k + 1][1]);
        // The third component is a selector, not a coordinate: the edge number for a point on the
        // edge, and inside the block 4 or 5 in turn, just as h and v alternate round a
        // quadrilateral.
        EXPECT_EQ(p[19 * k + 1][2], k);
        EXPECT_EQ(p[19 * k + 10][2], k % 2 == 0 ? 4 : 5);
    }
    // Every triangle of every picture is counter-clockwise (or degenerate, never reversed).
    for (const OrderPointSet* s : {&order_point_set_simple, &order_point_set_detailed})
        for (int mode = 0; mode < 2; mode++) {
            const double3* q = s->get_points(1, mode);
            for (const auto& t : s->get_triangles(mode)) {
                // Twice the signed area, from the cross product of two sides: (-1, -1), (1, -1),
                // (1, 1) gives 2 x 2 - 2 x 0 = 4, and swapping the last two corners gives -4.
                const double area = (q[t[1]][0] - q[t[0]][0]) * (q[t[2]][1] - q[t[0]][1]) -
                                    (q[t[2]][0] - q[t[0]][0]) * (q[t[1]][1] - q[t[0]][1]);
                EXPECT_GE(area, 0.0) << t[0] << " " << t[1] << " " << t[2];
            }
        }
}

} // namespace
} // namespace Vosmek::Vosmek2D::Views
