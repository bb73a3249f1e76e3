#pragma once

#include "quadrature/quad.h"

namespace Vosmek::Vosmek2D::Views
{

/// The points at which the linearizer and the approximate extremes evaluate functions, offered as
/// a quadrature so that any function can be evaluated there: order 0 holds the vertices, order 1
/// the edge midpoints (in edge order; the quadrilateral's centre next) followed by further points
/// of the element's uniform refinement. The weights are 0: the set is not for integration.
class LinearizerPointSet : public Quad2D
{
public:
    LinearizerPointSet();
};

/// The one process-wide instance, read-only.
extern const LinearizerPointSet linearizer_point_set;

} // namespace Vosmek::Vosmek2D::Views
