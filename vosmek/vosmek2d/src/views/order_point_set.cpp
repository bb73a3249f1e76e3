/*
 * Builds the points of an order picture on the reference triangle and square, and connects them by
 * point number. A builder appends points through add_point, whose call order fixes the numbers
 * that the triangle and segment lists use; the constructor then exposes the finished tables
 * through the Quad2D fields. Each point carries one region, so positions where regions meet are
 * stored several times and no triangle mixes regions.
 */
#include "views/order_point_set.h"

namespace Vosmek::Vosmek2D::Views
{

OrderPointSet::OrderPointSet(bool detailed)
{
    // Must run before the loop below, which copies the point counts the builder leaves in
    // sizes[mode][0].
    if (detailed)
        build_detailed();
    else
        build_simple();

    // The triangle has three vertices; its fourth entry is filler that lets both modes share one
    // loop over four.
    const double3 vertices[2][4] = {{{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {0, 0, 0}},
                                    {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}};
    for (int mode = 0; mode < 2; mode++) {
        // Only order 1 is read; order 0 is the same table.
        tables[mode][0] = tables[mode][1] = storage[mode];
        sizes[mode][1] = sizes[mode][0];
        // The pointers lead into this object's own arrays, so a memberwise copy would still refer
        // to its source.
        points[mode] = tables[mode];
        num_points[mode] = sizes[mode];
        num_tables[mode] = 2;
        max_order[mode] = 1;
        order_limit[mode] = 1;
        for (int i = 0; i < 4; i++) {
            ref_vertices[mode][i][0] = vertices[mode][i][0];
            ref_vertices[mode][i][1] = vertices[mode][i][1];
        }
    }
}

// A point's number is the count before the call. There is no bounds check: the detailed
// quadrilateral fills storage exactly (1 + 4 * 19 = 77), so one more point there needs a larger
// max_points.
void OrderPointSet::add_point(int mode, double x, double y, int region)
{
    double3& p = storage[mode][sizes[mode][0]++];
    p[0] = x;
    p[1] = y;
    p[2] = region;
}

void OrderPointSet::build_simple()
{
    const int tri = VOSMEK_MODE_TRIANGLE;
    // The anchor is the triangle's centroid. It goes first to become point 0, and no triangle or
    // segment uses it.
    add_point(tri, -1.0 / 3, -1.0 / 3, anchor_region);
    add_point(tri, -1, -1, horizontal_region);
    add_point(tri, 1, -1, horizontal_region);
    add_point(tri, -1, 1, horizontal_region);
    triangles[tri] = {{1, 2, 3}};
    segments[tri] = {{1, 2, 0}, {2, 3, 1}, {3, 1, 2}};

    // Four triangles around the centre, each with the order across its edge's direction.
    const int quad = VOSMEK_MODE_QUAD;
    add_point(quad, 0, 0, anchor_region);
    // The first corner is repeated at the end so that k + 1 needs no wrap-around.
    const double corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int k = 0; k < 4; k++) {
        const int region = k % 2 == 0 ? horizontal_region : vertical_region;
        add_point(quad, corners[k][0], corners[k][1], region);
        add_point(quad, corners[k + 1][0], corners[k + 1][1], region);
        add_point(quad, 0, 0, region);
        triangles[quad].push_back({3 * k + 1, 3 * k + 2, 3 * k + 3});
    }
    // Each edge after the first starts at the previous triangle's second corner, which has the
    // same position as its own first one: point 2 equals point 4, both (1, -1).
    segments[quad] = {{1, 2, 0}, {2, 5, 1}, {5, 8, 2}, {8, 11, 3}};
}

void OrderPointSet::build_detailed()
{
    const int tri = VOSMEK_MODE_TRIANGLE;
    add_point(tri, -1.0 / 3, -1.0 / 3, anchor_region);
    // The bands of the three edges: five points along the edge, four along its inner side.
    const double bands[3][9][2] = {{{-1, -1},
                                    {-0.5, -1},
                                    {0, -1},
                                    {0.5, -1},
                                    {1, -1},
                                    {0.64, -0.85},
                                    {0.15, -0.85},
                                    {-0.35, -0.85},
                                    {-0.85, -0.85}},
                                   {{1, -1},
                                    {0.5, -0.5},
                                    {0, 0},
                                    {-0.5, 0.5},
                                    {-1, 1},
                                    {-0.85, 0.64},
                                    {-0.35, 0.15},
                                    {0.15, -0.35},
                                    {0.64, -0.85}},
                                   {{-1, 1},
                                    {-1, 0.5},
                                    {-1, 0},
                                    {-1, -0.5},
                                    {-1, -1},
                                    {-0.85, -0.85},
                                    {-0.85, -0.35},
                                    {-0.85, 0.15},
                                    {-0.85, 0.64}}};
    // k is both the edge number and the region. b is one less than the band's first point number:
    // for k = 1, b = 9, the band holds points 10 to 18 and its first triangle is {10, 11, 18}.
    for (int k = 0; k < 3; k++) {
        for (const auto& p : bands[k])
            add_point(tri, p[0], p[1], k);
        const int b = 9 * k;
        const Triangle band[7] = {{b + 1, b + 2, b + 9}, {b + 2, b + 8, b + 9},
                                  {b + 2, b + 3, b + 8}, {b + 3, b + 7, b + 8},
                                  {b + 3, b + 4, b + 7}, {b + 4, b + 6, b + 7},
                                  {b + 4, b + 5, b + 6}};
        triangles[tri].insert(triangles[tri].end(), band, band + 7);
        for (int s = 1; s <= 4; s++)
            segments[tri].push_back({b + s, b + s + 1, k});
    }
    // Numbered 28 to 37, after the anchor and 27 band points. All but the last three repeat
    // positions on the bands' inner sides, now with the element's region.
    const double inside[10][2] = {{-0.85, 0.64},  {-0.85, 0.15}, {-0.85, -0.35}, {-0.85, -0.85},
                                  {-0.35, -0.85}, {0.15, -0.85}, {0.64, -0.85},  {0.15, -0.35},
                                  {-0.35, 0.15},  {-0.35, -0.35}};
    for (const auto& p : inside)
        add_point(tri, p[0], p[1], horizontal_region);
    const Triangle inner[9] = {{28, 29, 37}, {29, 30, 32}, {30, 31, 32}, {29, 32, 37}, {28, 37, 36},
                               {37, 32, 33}, {36, 37, 33}, {36, 33, 35}, {35, 33, 34}};
    triangles[tri].insert(triangles[tri].end(), inner, inner + 9);

    // The quadrilateral: four copies of the block along edge 0, turned about the centre.
    const int quad = VOSMEK_MODE_QUAD;
    add_point(quad, 0, 0, anchor_region);
    // Points 1 to 9 form the edge band; 10 to 13 repeat 6 to 9 for the inside, and 19 is the
    // centre. The first seven triangles below use only band points, the other nine only inside
    // points.
    const double block[19][2] = {{-1, -1},       {-0.5, -1},     {0, -1},        {0.5, -1},
                                 {1, -1},        {-0.85, -0.85}, {-0.25, -0.85}, {0.25, -0.85},
                                 {0.85, -0.85},  {-0.85, -0.85}, {-0.25, -0.85}, {0.25, -0.85},
                                 {0.85, -0.85},  {-0.5, -0.5},   {0, -0.5},      {0.5, -0.5},
                                 {-0.25, -0.25}, {0.25, -0.25},  {0, 0}};
    const Triangle block_triangles[16] = {{1, 2, 6},    {2, 3, 7},    {3, 4, 8},    {4, 5, 9},
                                          {2, 7, 6},    {3, 8, 7},    {4, 9, 8},    {10, 11, 14},
                                          {11, 12, 15}, {12, 13, 16}, {14, 15, 17}, {11, 15, 14},
                                          {15, 16, 18}, {12, 16, 15}, {17, 18, 19}, {15, 18, 17}};
    for (int k = 0; k < 4; k++) {
        const int inside_region = k % 2 == 0 ? horizontal_region : vertical_region;
        for (int i = 0; i < 19; i++) {
            // k quarter turns counter-clockwise: (x, y) -> (-y, x) each.
            double x = block[i][0], y = block[i][1];
            // One turn takes (-1, -1) to (1, -1) and (1, -1) to (1, 1), so the block's edge 0
            // lands on edge 1 in the same direction.
            for (int turn = 0; turn < k; turn++) {
                const double t = x;
                x = -y;
                y = t;
            }
            add_point(quad, x, y, i < 9 ? k : inside_region);
        }
        const int b = 19 * k;
        for (const Triangle& t : block_triangles)
            triangles[quad].push_back({b + t[0], b + t[1], b + t[2]});
        for (int s = 1; s <= 4; s++)
            segments[quad].push_back({b + s, b + s + 1, k});
    }
}

// The extern declarations in the header give these constants external linkage. They are built
// during static initialisation, so static initialisers in other source files cannot rely on them
// being ready.
const OrderPointSet order_point_set_simple(/* detailed = */ false);
const OrderPointSet order_point_set_detailed(/* detailed = */ true);

} // namespace Vosmek::Vosmek2D::Views
