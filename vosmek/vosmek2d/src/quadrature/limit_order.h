#pragma once

namespace Vosmek::Vosmek2D
{

/// Orders that the standard quadrature serves, indexed by a limited order: on triangles every
/// order is its own rule; on quadrilaterals orders 2m and 2m + 1 share one Gauss rule, so an even
/// order moves up to the odd one (order 24 has a rule of its own).
extern const int integration_order_table_tri[20];
extern const int integration_order_table_quad[25];

/// Turns an integration order into the order of a table of the standard quadrature: clamps it to
/// the quadrature's order limit of the mode (19 triangles, 24 quadrilaterals) and maps it through
/// the mode's table. @param order in and out, at least 0. @param mode 0 triangle, 1 quadrilateral.
void limit_order(int& order, int mode);

} // namespace Vosmek::Vosmek2D
