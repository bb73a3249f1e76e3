#pragma once

#include "function/function.h"
#include "shapeset/shape_value_tables.h"
#include "shapeset/shapeset.h"

namespace Vosmek::Vosmek2D
{

/// One shape function of a shapeset presented as a function: after set_active_element, optional
/// transformations, set_active_shape and set_quad_order, the tables hold the function's values and
/// first derivatives at the quadrature points mapped into the current sub-element. Derivatives are
/// those with respect to the reference coordinates of the active (parent) element, not scaled by
/// the sub-element map.
///
/// On the whole element (no sub-element transformation) at the points of a process-wide
/// quadrature, the values come from tables shared by every object of the shapeset's class
/// (ShapeValueTables); otherwise, and for constrained edge functions, they are evaluated anew. The
/// shapeset is not owned and must outlive this object; several objects may share one shapeset.
/// Each object is used by one thread at a time.
class PrecalcShapeset : public Function<double>
{
public:
    /// Binds to the shapeset and selects the standard quadrature.
    /// @throws Exceptions::NullException (parameter 0) for a null shapeset.
    explicit PrecalcShapeset(const Shapeset* shapeset);
    ~PrecalcShapeset() override;

    /// Selects the shape function `index` (negative: a constrained edge function) and makes its
    /// order the current order (for a quadrilateral the larger of its two orders); invalidates the
    /// tables. @throws Exceptions::Exception (failed assertion) without an active element.
    void set_active_shape(int index);
    int get_active_shape() const { return active_index; }
    const Shapeset* get_shapeset() const { return shapeset; }
    SpaceType get_space_type() const { return shapeset->get_space_type(); }

    /// Nothing to release: the tables live inside the object.
    void free() override {}
    /// @return the current order, whatever the edge.
    int get_edge_fn_order(int edge) const override;
    /// Evaluates the kinds of `mask` (value, dx, dy of each component the shapeset has) at the
    /// points of table `order` of the selected quadrature; other bits are ignored.
    void precalculate(int order, int mask) override;
    /// @return the order of the active shape function along an edge of the active element: the
    /// horizontal order on a triangle and on quadrilateral edges 0 and 2, the vertical order on
    /// quadrilateral edges 1 and 3.
    virtual int get_shape_edge_order(int edge) const;

    /// The shared tables of the active shape function at the points of table `order`, read in
    /// place instead of copied: value, dx and dy of component 0, then those of component 1, each
    /// run as long as the table has points. Makes `order` the current order; the object's own
    /// tables are left invalid. @return null where set_quad_order would evaluate the values itself
    /// (a sub-element, a constrained edge function, a quadrature without shared tables or whose
    /// tables hold the values alone)
    const double* get_shared_values(int order);
    /// The shared tables of shape function `index` at the points of table `order`, as
    /// get_shared_values gives them for it, without making it the active function; the object's
    /// own tables and current order are left as they are. @return null where get_shared_values
    /// would give null for that function
    const double* get_shared_values_of(int index, int order);
    /// The shared tables of every function at the points of table `order` in the mode of the
    /// active element, for reading many functions: Row::values gives for a function what
    /// get_shared_values_of gives for it, but throws where the shapeset cannot evaluate the
    /// function (get_shared_values_of gives null there). The row of the last
    /// (mode, order) is kept, so that one element after another finds it at once. @return null
    /// where get_shared_values_of gives null for every function (a sub-element, a quadrature
    /// without shared tables or whose tables hold the values alone, a table or mode the shapeset
    /// has none for)
    ShapeValueTables::Row* get_shared_row(int order);
    /// Makes `index` the active function and `order` the current order, as set_active_shape and
    /// then get_shared_values leave them for a function whose shared tables are there.
    void set_active_shared_shape(int index, int order)
    {
        values_valid = false;
        active_index = index;
        this->order = order;
    }

private:
    /// Copies the tables of `mask` from the shared tables; false when they have none for the
    /// active function.
    bool copy_shared_values(int mode, int order, int np, int mask);
    /// The values of the active constrained edge function from the shared values of the edge
    /// functions it combines. @return false where the tables cannot give them
    bool combine_shared_values(ShapeValueTables& tables, int mode, int order, int np, int mask);

    const Shapeset* shapeset;
    int active_index;
    /// The shared tables per registered quadrature (slots as in Function::quads), looked up on
    /// first use; null for a quadrature that has none.
    ShapeValueTables* shared_tables[4] = {nullptr, nullptr, nullptr, nullptr};
    bool shared_tables_known[4] = {false, false, false, false};
    /// The row get_shared_row found last, with its quadrature slot, mode and order.
    ShapeValueTables::Row* shared_row = nullptr;
    int shared_row_quad = -1;
    int shared_row_mode = -1;
    int shared_row_order = -1;
    /// The quadrature points mapped into the current sub-element.
    double2 transformed_points[V2D_MAX_POINTS];
};

} // namespace Vosmek::Vosmek2D
