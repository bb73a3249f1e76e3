#pragma once

#include "quadrature/quad.h"

#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D
{

/// Chebyshev interpolation points of the reference triangle and quadrilateral, offered as a
/// quadrature (all weights 1) so that shape functions can be evaluated there: the solution's
/// monomial form is fitted at these points.
///
/// Table o (orders 0 to V2D_MAX_MONO_ORDER, no edge tables) holds, row by row from the bottom
/// (c = 0..o), the points (cos(k pi / o), cos((o - c) pi / o)) for k from o down to c on the
/// triangle (each row ends on the hypotenuse) and down to 0 on the quadrilateral: (o + 1)(o + 2) /
/// 2 and (o + 1)^2 points. Order 0 is the single point (1, 1). Read-only once built.
class Quad2DCheb : public Quad2D
{
public:
    Quad2DCheb();
    ~Quad2DCheb();
    Quad2DCheb(const Quad2DCheb&) = delete;
    Quad2DCheb& operator=(const Quad2DCheb&) = delete;

private:
    std::vector<std::unique_ptr<double3[]>> owned_tables;
    std::vector<const double3*> table_pointers[2];
    std::vector<int> table_sizes[2];
};

/// The one process-wide instance, built on first use (thread-safe).
const Quad2DCheb& get_cheb_quad();

} // namespace Vosmek::Vosmek2D
