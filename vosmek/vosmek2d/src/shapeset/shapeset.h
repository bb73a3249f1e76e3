#pragma once

#include "common/mixins.h"
#include "space/space_type.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Vosmek::Vosmek2D
{

struct PointGrid;
struct TensorFactors;

/// A shape function or one of its derivatives on the reference element: (x, y) -> value.
typedef double (*shape_fn_t)(double, double);

/// A quadrilateral order packs the order h in x and the order v in y as v * 32 + h.
constexpr int V2D_GET_H_ORDER(int order)
{
    return order & 31;
}
constexpr int V2D_GET_V_ORDER(int order)
{
    return order >> 5;
}
constexpr int V2D_MAKE_QUAD_ORDER(int h_order, int v_order)
{
    return (v_order << 5) + h_order;
}

/// Base of every set of shape functions on the reference triangle (mode 0) and quadrilateral
/// (mode 1).
///
/// A concrete shapeset fills the tables below in its constructor (they point at constant data
/// shared by all instances and clones) and answers clone, get_max_index, get_space_type and
/// get_id; every lookup is done here. Functions are addressed by index: a non-negative index is an
/// entry of the tables; a negative one names a constrained edge function, the restriction of an
/// edge function to a part of its edge written as a combination of the shapeset's own edge
/// functions, which this class computes on first use and caches.
///
/// Derivative kinds: 0 value, 1 d/dx, 2 d/dy, 3 d2/dx2, 4 d2/dy2, 5 d2/dxdy.
///
/// Lookups check nothing: callers keep modes, indices, orders and kinds within the tables. The
/// tables are read-only, so any number of threads may evaluate one shapeset at once; the cache of
/// constrained combinations is guarded by a mutex.
class Shapeset : public Vosmek::Mixins::Loggable
{
public:
    virtual ~Shapeset();

    /// @return a new shapeset of the same class over the same tables, with an empty cache of
    /// constrained combinations.
    virtual std::unique_ptr<Shapeset> clone() const = 0;
    /// @return the largest function index of the mode.
    virtual int get_max_index(int mode) const = 0;
    virtual SpaceType get_space_type() const = 0;
    virtual int get_id() const = 0;
    /// @return the number of bubble functions of an element of this order; a quadrilateral order
    /// as encoded (v * 32 + h).
    virtual int get_num_bubbles(int order, int mode) const;
    /// @return the bubble function indices of an element of this order (get_num_bubbles of
    /// them), null where the order has none.
    virtual const int* get_bubble_indices(int order, int mode) const;

    int get_max_order() const { return max_order; }
    int get_min_order() const { return min_order; }
    int get_num_components() const { return num_components; }
    int get_ebias() const { return ebias; }

    /// @return the index of the vertex function of a vertex, -1 where there is none.
    int get_vertex_index(int vertex, int mode) const { return vertex_index_table[mode][vertex]; }
    /// @return the index of the edge function of this edge, orientation and order (orders 0 and
    /// 1 of an H1 edge name the vertex functions at its ends), -1 where there is none.
    int get_edge_index(int edge, int orientation, int order, int mode) const
    {
        return edge_index_table[mode][edge][2 * order + orientation];
    }
    /// @return the order of a function; quadrilateral orders encoded (v * 32 + h).
    int get_order(int index, int mode) const
    {
        return index >= 0 ? order_table[mode][index] : ((-1 - index) >> 3) & 15;
    }
    /// @return the (x, y) pair of a reference vertex of the mode.
    const double* get_ref_vertex(int vertex, int mode) const
    {
        return reference_vertices[mode][vertex];
    }

    /// @return the index that names the restriction of the edge function of `order` and
    /// `orientation` on `edge` to part `part` of that edge (parts 0 and 1 the halves, 2 to 5 the
    /// quarters, counted from the +1 end, and so on). The mode is not used.
    static int get_constrained_edge_index(int edge, int order, int orientation, int part,
                                          int mode = 0)
    {
        return -1 - ((part << 7) + (order << 3) + (edge << 1) + orientation);
    }

    /// @return the value of derivative `kind` of function `index` at (x, y).
    /// @throws Exceptions::Exception when the shapeset has no table of that kind for the mode.
    double get_value(int kind, int index, double x, double y, int component, int mode) const
    {
        // Checked first: a shapeset without functions of this element kind answers its index
        // lookups with -1, which would otherwise read as a constrained edge function.
        const shape_fn_t* const* by_mode = function_tables[kind][mode];
        if (by_mode == nullptr)
            throw_missing_table(kind, mode);
        if (index < 0)
            return get_constrained_value(kind, index, x, y, component, mode);
        return by_mode[component][index](x, y);
    }
    double get_fn_value(int index, double x, double y, int component, int mode) const
    {
        return get_value(0, index, x, y, component, mode);
    }
    double get_dx_value(int index, double x, double y, int component, int mode) const
    {
        return get_value(1, index, x, y, component, mode);
    }
    double get_dy_value(int index, double x, double y, int component, int mode) const
    {
        return get_value(2, index, x, y, component, mode);
    }

    /// Writes derivative `kind` of function `index` at the points of `grid` to `values`, in the
    /// order of the points, each the number get_value gives at that point. Functions that are
    /// products of one-variable functions are evaluated along the nx + ny coordinates instead of
    /// at the nx * ny points.
    /// @throws what get_value throws.
    void get_grid_values(int kind, int index, int component, int mode, const PointGrid& grid,
                         double* values) const;

    /// @return the coefficients (count = order - ebias + 1) of the constrained function of this
    /// order, part and orientation with respect to the edge functions of orders ebias..order;
    /// computed on first use, then cached for the life of the shapeset.
    /// @throws Exceptions::Exception (failed assertion) for an order below ebias or above the
    /// maximum order, or a negative part.
    const double* get_constrained_edge_combination(int order, int part, int orientation, int& count,
                                                   int mode) const;

    /// @return the number of slots of the cache of constrained combinations (0 until first use).
    int get_constrained_cache_size() const;

    /// The factors of function `index` (negative: a constrained edge function) as a product of
    /// one-dimensional Lobatto combinations, for shapesets whose functions of the mode are such
    /// products (the H1 quadrilaterals). A constrained edge function takes the coefficients of its
    /// combination, computed and cached as for its values.
    /// @return false, `factors` unspecified, where the function is no such product
    bool get_tensor_factors(int index, int mode, TensorFactors& factors) const;

protected:
    Shapeset();
    /// Copies the tables and numbers; the cache of the copy starts empty.
    Shapeset(const Shapeset& other);
    Shapeset& operator=(const Shapeset&) = delete;

    /// One table per derivative kind: by mode, by component, by function index. A null mode
    /// entry means that the kind is not provided for that mode.
    const shape_fn_t* const* function_tables[6][2];
    /// By mode: the function index of each of the four vertices, -1 where there is none.
    const int* vertex_index_table[2];
    /// By mode, by edge: indices at 2 * order + orientation.
    const int* const* edge_index_table[2];
    /// By mode: the bubble lists, keyed by the order (triangles) or by h * 32 + v
    /// (quadrilaterals).
    const int* const* bubble_index_table[2];
    /// By mode: the bubble counts, keyed by the order as it is (quadrilaterals v * 32 + h).
    const int* bubble_count_table[2];
    /// By mode, by function index: the order (quadrilaterals encoded).
    const int* order_table[2];
    double reference_vertices[2][4][2];
    int max_order;
    int min_order;
    int num_components;
    /// The order of the first edge function that constrained combinations use.
    int ebias;

    /// get_grid_values of a function that is the product sign * f(x) * g(y) of one-variable
    /// functions the shapeset evaluates apart, the product taken as its table entry takes it.
    /// @return false (this version: always), nothing written, where the function is no such
    ///         product; get_grid_values then evaluates it point by point
    virtual bool evaluate_product_on_grid(int kind, int index, int component, int mode,
                                          const PointGrid& grid, double* values) const;

    /// Of a function of the tables that is sign * l_(x_index)(x) * l_(y_index)(y): the three.
    /// @return false (this version: no function is) where it is not
    virtual bool get_lobatto_product(int index, int mode, int& x_index, int& y_index,
                                     int& sign) const;

private:
    [[noreturn]] void throw_missing_table(int kind, int mode) const;
    double get_constrained_value(int kind, int index, double x, double y, int component,
                                 int mode) const;
    std::unique_ptr<double[]>
    calculate_constrained_edge_combination(int order, int part, int orientation, int mode) const;

    /// Coefficient arrays by slot 2 * ((max_order - ebias + 1) * part + order - ebias) +
    /// orientation; grows by doubling from 1024 slots. Arrays never move once created.
    mutable std::vector<std::unique_ptr<double[]>> constrained_cache;
    mutable std::recursive_mutex constrained_cache_mutex;
};

} // namespace Vosmek::Vosmek2D
