#pragma once
// Conversions of the triangles of a mesh generator's lists into quadrilaterals, for the mesh
// types that ask for quadrilaterals. Triangles come with their corners counter-clockwise and
// their neighbours in `neighElem` (-1 for none); element i is triangle i where a conversion reads
// neighbours.

#include "meshgenerator/meshlists.h"

#include <QList>
#include <util/point.h>

namespace QuadConversion
{

/// Fine division of one second-order triangle (corners a, b, c, then the mid-side nodes m_bc,
/// m_ca, m_ab on the sides opposite a, b and c): appends its centroid to `nodes` and three
/// quadrilaterals (m_ca, a, m_ab, g), (m_ab, b, m_bc, g), (m_bc, c, m_ca, g) to `elements`, so
/// that element 3t + j holds corner j of triangle t in its second position.
void appendFineDivision(QList<Point>& nodes, QList<MeshElement>& elements, const int corners[6],
                        int marker);

/// Second step of the fine division: every edge among the first `edgesRead` with a marker other
/// than -1 that runs from corner j to corner j + 1 of a divided triangle is split at the side's
/// mid-side node; the first half is appended with the same marker, the edge keeps the second.
void halveSegmentEdges(QList<MeshEdge>& edges, const QList<MeshElement>& elements, int edgesRead);

/// Rough division: a free triangle whose three neighbours are free and of its label becomes,
/// with them, three quadrilaterals around its centroid (appended); the four triangles are no
/// longer used.
void roughDivision(QList<Point>& nodes, QList<MeshElement>& elements);

/// Join: each free triangle is merged with the first free neighbour of its label whose union is
/// a strictly convex counter-clockwise quadrilateral without an almost straight corner; the
/// triangle becomes the quadrilateral and the neighbour is no longer used.
void join(const QList<Point>& nodes, QList<MeshElement>& elements);

/// The smallest ratio, over the four corners, of the two sides at a corner to the diagonal that
/// cuts it off; below this a corner counts as almost straight.
constexpr double minimumCornerRatio = 1.03;

} // namespace QuadConversion
