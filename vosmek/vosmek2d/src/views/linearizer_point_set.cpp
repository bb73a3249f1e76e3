/*
 * Offers fixed points on the reference triangle and square as a quadrature with two orders, the
 * corners and a denser set of midpoints. The constructor stores pointers to the static tables and
 * copies the corner coordinates, so a function evaluated with this set yields its values in table
 * order. The linearizer worker picks values by position, which makes the order of the entries part
 * of the contract.
 */
#include "views/linearizer_point_set.h"

namespace Vosmek::Vosmek2D::Views
{

namespace
{

const double3 tri_vertices[3] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}};

// After the edge midpoints of the whole triangle come those of its three corner sons, three each:
// entries 3 to 5 belong to the son at (-1, -1).
const double3 tri_points[12] = {
    {0, -1, 0},   {0, 0, 0},      {-1, 0, 0},   {-0.5, -1, 0}, {-0.5, -0.5, 0}, {-1, -0.5, 0},
    {0.5, -1, 0}, {0.5, -0.5, 0}, {0, -0.5, 0}, {-0.5, 0, 0},  {-0.5, 0.5, 0},  {-1, 0.5, 0},
};

const double3 quad_vertices[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};

const double3 quad_points[21] = {
    {0, -1, 0},   {1, 0, 0},      {0, 1, 0},      {-1, 0, 0},      {0, 0, 0},    {-0.5, -1, 0},
    {0, -0.5, 0}, {-0.5, 0, 0},   {-1, -0.5, 0},  {-0.5, -0.5, 0}, {0.5, -1, 0}, {1, -0.5, 0},
    {0.5, 0, 0},  {0.5, -0.5, 0}, {1, 0.5, 0},    {0.5, 1, 0},     {0, 0.5, 0},  {0.5, 0.5, 0},
    {-0.5, 1, 0}, {-1, 0.5, 0},   {-0.5, 0.5, 0},
};

const double3* const tri_tables[2] = {tri_vertices, tri_points};
const double3* const quad_tables[2] = {quad_vertices, quad_points};
const int tri_sizes[2] = {3, 12};
const int quad_sizes[2] = {4, 21};

} // namespace

LinearizerPointSet::LinearizerPointSet()
{
    for (int mode = 0; mode < 2; mode++) {
        max_order[mode] = 1;
        order_limit[mode] = 1;
        num_tables[mode] = 2;
    }
    points[VOSMEK_MODE_TRIANGLE] = tri_tables;
    points[VOSMEK_MODE_QUAD] = quad_tables;
    num_points[VOSMEK_MODE_TRIANGLE] = tri_sizes;
    num_points[VOSMEK_MODE_QUAD] = quad_sizes;
    for (int i = 0; i < 3; i++) {
        ref_vertices[VOSMEK_MODE_TRIANGLE][i][0] = tri_vertices[i][0];
        ref_vertices[VOSMEK_MODE_TRIANGLE][i][1] = tri_vertices[i][1];
    }
    for (int i = 0; i < 4; i++) {
        ref_vertices[VOSMEK_MODE_QUAD][i][0] = quad_vertices[i][0];
        ref_vertices[VOSMEK_MODE_QUAD][i][1] = quad_vertices[i][1];
    }
}

const LinearizerPointSet linearizer_point_set;

} // namespace Vosmek::Vosmek2D::Views
