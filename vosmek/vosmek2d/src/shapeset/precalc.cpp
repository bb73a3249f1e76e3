/*
 * Evaluates one shape function at the points of a quadrature table and fills the tables inherited
 * from Function<double>. Control enters through set_active_shape and then either precalculate,
 * which writes the object's own tables, or the get_shared calls, which hand out pointers into
 * ShapeValueTables. On the whole element, precalculate first tries to copy or combine shared
 * values and falls back to point-by-point evaluation when that fails. Both routes share the
 * per-quadrature lookup cached in shared_tables. An active element must be set first, since its
 * mode selects the functions and points.
 */
#include "shapeset/precalc.h"

#include "common/exceptions.h"
#include "mesh/element.h"
#include "shapeset/shape_value_tables.h"

#include <algorithm>

namespace Vosmek::Vosmek2D
{

PrecalcShapeset::PrecalcShapeset(const Shapeset* shapeset)
    : shapeset(shapeset), active_index(0), transformed_points{}
{
    // The check has to come before the first dereference of the shapeset two statements below.
    if (shapeset == nullptr)
        throw Exceptions::NullException(0);
    num_components = shapeset->get_num_components();
    set_quad_2d(&g_quad_2d_std);
}

PrecalcShapeset::~PrecalcShapeset() = default;

void PrecalcShapeset::set_active_shape(int index)
{
    VOSMEK_ASSERT(element != nullptr);
    // Invalidated before the index changes, so values of the previous function can't be taken for
    // those of the new one, even if get_order throws.
    values_valid = false;
    active_index = index;
    int code = shapeset->get_order(index, get_active_mode());
    order = std::max(V2D_GET_H_ORDER(code), V2D_GET_V_ORDER(code));
}

int PrecalcShapeset::get_edge_fn_order(int) const
{
    return order;
}

int PrecalcShapeset::get_shape_edge_order(int edge) const
{
    int mode = get_active_mode();
    int code = shapeset->get_order(active_index, mode);
    // Mode 1 is the quadrilateral, whose edges 1 and 3 run vertically; every other case, including
    // all triangle edges, takes the horizontal order.
    if (mode == 1 && (edge == 1 || edge == 3))
        return V2D_GET_V_ORDER(code);
    return V2D_GET_H_ORDER(code);
}

void PrecalcShapeset::precalculate(int order, int mask)
{
    // The tables are overwritten in place from here on, so they count as invalid until the base
    // class call at the end.
    values_valid = false;
    const int mode = get_active_mode();
    const Quad2D* quad = get_quad_2d();
    const int np = quad->get_num_points(order, mode);
    const double3* pts = quad->get_points(order, mode);

    // With a sub-element active, the points move into it; the derivatives stay those of the
    // parent element's reference coordinates.
    const bool transformed = !subelement_index.is_identity();
    // Shared tables hold values at the untransformed points, so they are of use only without a
    // sub-element. When the copy succeeds, just the base class bookkeeping remains.
    if (!transformed && copy_shared_values(mode, order, np, mask)) {
        Function<double>::precalculate(order, mask);
        return;
    }
    if (transformed) {
        for (int k = 0; k < np; k++) {
            // Scale first, then shift: with scale 0.5 and shift -0.5 the range [-1, 1] becomes
            // [-1, 0].
            transformed_points[k][0] = pts[k][0] * current->scale[0] + current->shift[0];
            transformed_points[k][1] = pts[k][1] * current->scale[1] + current->shift[1];
        }
    }

    for (int c = 0; c < num_components; c++) {
        for (int kind = 0; kind < 3; kind++) {
            if ((mask & v2d_kind_bit(kind, c)) == 0)
                continue;
            double* table = values[c][kind];
            for (int k = 0; k < np; k++) {
                double x = transformed ? transformed_points[k][0] : pts[k][0];
                double y = transformed ? transformed_points[k][1] : pts[k][1];
                table[k] = shapeset->get_value(kind, active_index, x, y, c, mode);
            }
        }
    }
    // Valid only once every requested table is written: a failure above leaves them invalid.
    Function<double>::precalculate(order, mask);
}

const double* PrecalcShapeset::get_shared_values_of(int index, int order)
{
    // Rejected before the row lookup, because shared tables are indexed by plain function numbers
    // and have no entry for a constrained function.
    if (index < 0)
        return nullptr;
    ShapeValueTables::Row* row = get_shared_row(order);
    if (row == nullptr)
        return nullptr;
    try {
        return row->values(index);
    } catch (const Exceptions::Exception&) {
        // A shapeset that can't evaluate the function is reported as null, the same answer as for
        // a missing table, so callers need one fallback only.
        return nullptr;
    }
}

ShapeValueTables::Row* PrecalcShapeset::get_shared_row(int order)
{
    if (!subelement_index.is_identity())
        return nullptr;
    const int mode = element->get_mode();
    // The kept row answers only if table, mode and quadrature slot all match; the sub-element test
    // above must stay ahead of it, since the key doesn't include the transformation.
    if (shared_row != nullptr && order == shared_row_order && mode == shared_row_mode &&
        current_quad == shared_row_quad)
        return shared_row;
    // The flag is separate from the pointer because null is a valid result of the lookup; without
    // it, a quadrature lacking shared tables would be looked up again on each call.
    if (!shared_tables_known[current_quad]) {
        shared_tables[current_quad] = ShapeValueTables::find(*shapeset, get_quad_2d());
        shared_tables_known[current_quad] = true;
    }
    ShapeValueTables* tables = shared_tables[current_quad];
    // Read in place, a table holds the derivatives too.
    if (tables == nullptr || tables->get_kinds() < 3)
        return nullptr;
    ShapeValueTables::Row* row = nullptr;
    try {
        row = tables->row(mode, order);
    } catch (const Exceptions::Exception&) {
        return nullptr;
    }
    if (row == nullptr)
        return nullptr;
    // Recorded only after success, so a failed lookup leaves the previously kept row usable.
    shared_row = row;
    shared_row_quad = current_quad;
    shared_row_mode = mode;
    shared_row_order = order;
    return row;
}

const double* PrecalcShapeset::get_shared_values(int order)
{
    const double* shared = get_shared_values_of(active_index, order);
    // State changes only on success; after a null result the current order and the object's own
    // tables are as before.
    if (shared != nullptr) {
        values_valid = false;
        this->order = order;
    }
    return shared;
}

bool PrecalcShapeset::copy_shared_values(int mode, int order, int np, int mask)
{
    if (!shared_tables_known[current_quad]) {
        shared_tables[current_quad] = ShapeValueTables::find(*shapeset, get_quad_2d());
        shared_tables_known[current_quad] = true;
    }
    ShapeValueTables* tables = shared_tables[current_quad];
    if (tables == nullptr)
        return false;
    const int kinds = tables->get_kinds();
    // Refuses the whole request if any wanted kind lies beyond those the tables hold, for example
    // dx when kinds is 1, so that values is never filled in part.
    for (int c = 0; c < num_components; c++)
        for (int kind = kinds; kind < 3; kind++)
            if ((mask & v2d_kind_bit(kind, c)) != 0)
                return false;
    if (active_index < 0)
        return combine_shared_values(*tables, mode, order, np, mask);
    const double* shared = nullptr;
    try {
        shared = tables->values(mode, order, active_index);
    } catch (const Exceptions::Exception&) {
        // The shapeset lacks a kind the tables hold; the kinds asked for may still exist.
        return false;
    }
    if (shared == nullptr)
        return false;
    // Each run is np long. With kinds 3 and np 10, dy of component 1 (c 1, kind 2) starts at (1 *
    // 3 + 2) * 10 = 50 and ends before 60.
    for (int c = 0; c < num_components; c++)
        for (int kind = 0; kind < 3; kind++)
            if ((mask & v2d_kind_bit(kind, c)) != 0)
                std::copy(shared + (c * kinds + kind) * np, shared + (c * kinds + kind + 1) * np,
                          values[c][kind]);
    return true;
}

bool PrecalcShapeset::combine_shared_values(ShapeValueTables& tables, int mode, int order, int np,
                                            int mask)
{
    // A constrained edge function (a negative index packs its edge, orientation, order and part)
    // is a combination of the edge functions of its edge: summed here from their shared values
    // in the order in which Shapeset::get_value sums them point by point.
    const int code = -1 - active_index;
    // Bit 0 is the orientation, bits 1 and 2 the edge, bits 3 to 6 the order, and the rest the
    // part. For index -670 the code is 669, which gives orientation 1, edge 2, order 3 and part 5.
    const int orientation = code & 1;
    const int edge = (code >> 1) & 3;
    const int edge_order = (code >> 3) & 15;
    const int part = code >> 7;
    int count = 0;
    const double* coefficients =
        shapeset->get_constrained_edge_combination(edge_order, part, orientation, count, mode);
    constexpr int max_count = 16;
    // Guards the fixed-size array below; a longer combination is left to point-by-point evaluation
    // in precalculate.
    if (count > max_count)
        return false;
    const double* terms[max_count];
    try {
        // All term tables are gathered before anything is written, so a missing one ends the
        // attempt with values untouched. Coefficient i belongs to the edge function at i plus the
        // shapeset's edge bias.
        for (int i = 0; i < count; i++) {
            const int fn =
                shapeset->get_edge_index(edge, orientation, i + shapeset->get_ebias(), mode);
            terms[i] = tables.values(mode, order, fn);
            if (terms[i] == nullptr)
                return false;
        }
    } catch (const Exceptions::Exception&) {
        return false;
    }
    for (int c = 0; c < num_components; c++)
        for (int kind = 0; kind < 3; kind++) {
            if ((mask & v2d_kind_bit(kind, c)) == 0)
                continue;
            // The offset is the same in each term table; copy_shared_values has already made sure
            // that the requested kinds exist there.
            const std::size_t offset = std::size_t(c * tables.get_kinds() + kind) * np;
            double* table = values[c][kind];
            for (int k = 0; k < np; k++) {
                double sum = 0.0;
                for (int i = 0; i < count; i++)
                    sum += coefficients[i] * terms[i][offset + k];
                table[k] = sum;
            }
        }
    return true;
}

} // namespace Vosmek::Vosmek2D
