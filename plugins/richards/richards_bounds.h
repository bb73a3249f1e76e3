#pragma once

#include "function/mesh_function.h"

#include <QString>
#include <limits>

class FieldInfo;

namespace Richards
{

/// The range of the total head H = h + y (y the second coordinate, pointing up) that the data of a
/// transient Richards field keep its solution in. H obeys C dH/dt = div(K grad H): it takes no
/// value outside the range of its initial and boundary values, except where a Darcy-velocity
/// boundary lets water in (no upper bound) or draws it out (no lower bound).
struct TotalHeadRange {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
};

/// The range of the field's data at the time: the initial head over the height of the field's
/// mesh (of a transient field) and the pressure heads of its boundaries at their edges (sampled at
/// the edges' ends and middles), without the bound that a boundary's inflow or outflow lifts.
TotalHeadRange dataRange(const FieldInfo& field, double time);

/// Share of the width of the data's range by which a discrete solution may overshoot it before
/// a step is refused: the undershoot of a steep front resolved by a few elements stays within
/// it, a head that runs away does not.
constexpr double range_margin = 0.5;

/// Why the pressure head h of a time step or of a steady solve cannot be accepted: where h + y
/// leaves the range of the data at the step's time by more than its margin (at the elements'
/// vertices, edge midpoints and inner points), the head, the point and the range; empty when it
/// stays within.
QString stepRefusal(const FieldInfo& field,
                    const Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>& head, double time);

} // namespace Richards
