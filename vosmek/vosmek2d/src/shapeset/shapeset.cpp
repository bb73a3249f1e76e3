/*
 * Evaluates shape functions through tables that a concrete shapeset fills in, and works out the
 * combinations that stand for constrained edge functions. A negative index is unpacked into edge,
 * order, orientation and part; get_constrained_edge_combination then supplies the coefficients,
 * solving a small linear system on the first request and reading a mutex-guarded cache afterwards.
 * Point values and tensor factors of a constrained function use these same coefficients. Two
 * virtual hooks tell whether a function is a product of one-variable factors, and the base answers
 * no. The tables must be set before the first lookup.
 */
#include "shapeset/shapeset.h"

#include "common/dense.h"
#include "common/exceptions.h"
#include "quadrature/quad.h"
#include "shapeset/tensor_factors.h"

#include <cmath>
#include <vector>

namespace Vosmek::Vosmek2D
{

namespace
{

/// Slots of the cache of constrained combinations at first use; it doubles from there.
constexpr int initial_constrained_cache_size = 1024;

/// The parts of the index of a constrained edge function (get_constrained_edge_index).
struct ConstrainedIndex {
    // Undoes get_constrained_edge_index. Edge 2, order 3, orientation 1, part 4 pack to 512 + 24 +
    // 4 + 1 = 541, index -542; decoding 541 gives the four back. The order has four bits, so 15 is
    // the largest it can carry.
    explicit ConstrainedIndex(int index)
    {
        const int code = -1 - index;
        orientation = code & 1;
        edge = (code >> 1) & 3;
        order = (code >> 3) & 15;
        part = code >> 7;
    }
    int orientation, edge, order, part;
};

} // namespace

Shapeset::Shapeset()
    : Mixins::Loggable(false, nullptr), function_tables{}, vertex_index_table{}, edge_index_table{},
      bubble_index_table{}, bubble_count_table{}, order_table{}, reference_vertices{}, max_order(0),
      min_order(0), num_components(1), ebias(0)
{
}

// The cache and its mutex are not named here and start out default-constructed. A new member has
// to be copied here by hand, or clones will lack it.
Shapeset::Shapeset(const Shapeset& other)
    : Mixins::Loggable(other), reference_vertices{}, max_order(other.max_order),
      min_order(other.min_order), num_components(other.num_components), ebias(other.ebias)
{
    for (int kind = 0; kind < 6; kind++)
        for (int mode = 0; mode < 2; mode++)
            function_tables[kind][mode] = other.function_tables[kind][mode];
    for (int mode = 0; mode < 2; mode++) {
        vertex_index_table[mode] = other.vertex_index_table[mode];
        edge_index_table[mode] = other.edge_index_table[mode];
        bubble_index_table[mode] = other.bubble_index_table[mode];
        bubble_count_table[mode] = other.bubble_count_table[mode];
        order_table[mode] = other.order_table[mode];
        for (int v = 0; v < 4; v++)
            for (int c = 0; c < 2; c++)
                reference_vertices[mode][v][c] = other.reference_vertices[mode][v][c];
    }
}

Shapeset::~Shapeset() = default;

int Shapeset::get_num_bubbles(int order, int mode) const
{
    return bubble_count_table[mode][order];
}

const int* Shapeset::get_bubble_indices(int order, int mode) const
{
    // The order arrives as v * 32 + h, but the lists are keyed the other way round: h = 3, v = 2
    // arrives as 67 and is looked up at 98.
    int key = mode == 0 ? order : V2D_GET_H_ORDER(order) * 32 + V2D_GET_V_ORDER(order);
    return bubble_index_table[mode][key];
}

void Shapeset::get_grid_values(int kind, int index, int component, int mode, const PointGrid& grid,
                               double* values) const
{
    // Tested first because an override of evaluate_product_on_grid need not consult the tables.
    if (function_tables[kind][mode] == nullptr)
        throw_missing_table(kind, mode);
    if (index >= 0 && evaluate_product_on_grid(kind, index, component, mode, grid, values))
        return;
    for (int i = 0; i < grid.nx; i++)
        for (int j = 0; j < grid.ny; j++)
            values[i * grid.x_stride + j * grid.y_stride] =
                get_value(kind, index, grid.x[i], grid.y[j], component, mode);
}

bool Shapeset::evaluate_product_on_grid(int, int, int, int, const PointGrid&, double*) const
{
    return false;
}

void Shapeset::throw_missing_table(int kind, int mode) const
{
    throw Exceptions::Exception(
        "Shapeset %d has no table of derivative kind %d for element mode %d.", get_id(), kind,
        mode);
}

int Shapeset::get_constrained_cache_size() const
{
    std::lock_guard<std::recursive_mutex> lock(constrained_cache_mutex);
    return static_cast<int>(constrained_cache.size());
}

bool Shapeset::get_lobatto_product(int, int, int&, int&, int&) const
{
    return false;
}

bool Shapeset::get_tensor_factors(int index, int mode, TensorFactors& factors) const
{
    int x_index = 0, y_index = 0, sign = 0;
    if (index >= 0) {
        if (!get_lobatto_product(index, mode, x_index, y_index, sign))
            return false;
        factors.x_count = factors.y_count = 1;
        factors.x_index[0] = x_index;
        factors.x_coef[0] = sign;
        factors.y_index[0] = y_index;
        factors.y_coef[0] = 1.0;
        return true;
    }

    // A combination of the edge functions of one edge: along the edge they differ, across it
    // they share the factor that is a vertex function's (l_0 or l_1).
    const ConstrainedIndex c(index);
    int count = 0;
    const double* coefficients =
        get_constrained_edge_combination(c.order, c.part, c.orientation, count, mode);
    if (count > TensorFactors::max_terms)
        return false;
    int shared_x = -1, shared_y = -1;
    for (int i = 0; i < count; i++) {
        const int fn = get_edge_index(c.edge, c.orientation, i + ebias, mode);
        if (fn < 0 || !get_lobatto_product(fn, mode, x_index, y_index, sign))
            return false;
        if (i == 0) {
            shared_x = x_index;
            shared_y = y_index;
        }
        // Once two terms differ, the shared index turns to -1 and stays there. On edge 0 of a
        // quadrilateral, x_index runs 2, 3, 4 and y_index stays 0, leaving shared_x = -1 and
        // shared_y = 0.
        shared_x = shared_x == x_index ? shared_x : -1;
        shared_y = shared_y == y_index ? shared_y : -1;
        factors.x_index[i] = x_index;
        factors.y_index[i] = y_index;
        // Both directions get the coefficients, as the varying one is known only after the loop.
        // The shared direction is then overwritten by one factor with coefficient 1, so the
        // coefficients enter the product once.
        factors.x_coef[i] = coefficients[i] * sign;
        factors.y_coef[i] = coefficients[i] * sign;
    }
    if (count == 0 || (shared_x < 0 && shared_y < 0))
        return false;
    if (shared_y >= 0) {
        factors.x_count = count;
        factors.y_count = 1;
        factors.y_index[0] = shared_y;
        factors.y_coef[0] = 1.0;
    } else {
        factors.y_count = count;
        factors.x_count = 1;
        factors.x_index[0] = shared_x;
        factors.x_coef[0] = 1.0;
    }
    return true;
}

double Shapeset::get_constrained_value(int kind, int index, double x, double y, int component,
                                       int mode) const
{
    const ConstrainedIndex c(index);
    int count;
    const double* coefficients =
        get_constrained_edge_combination(c.order, c.part, c.orientation, count, mode);

    double sum = 0.0;
    for (int i = 0; i < count; i++) {
        int fn = get_edge_index(c.edge, c.orientation, i + ebias, mode);
        sum += coefficients[i] * get_value(kind, fn, x, y, component, mode);
    }
    return sum;
}

const double* Shapeset::get_constrained_edge_combination(int order, int part, int orientation,
                                                         int& count, int mode) const
{
    VOSMEK_ASSERT((order - ebias) >= 0);
    VOSMEK_ASSERT(part >= 0);
    // Edge functions exist up to the maximum order only; beyond it the slots would also collide.
    VOSMEK_ASSERT(order <= max_order);

    // With maximum order 10 and ebias 2 each part takes 18 slots: order 3, part 4, orientation 1
    // lands in 2 * (9 * 4 + 1) + 1 = 75. The mode is not in the key, so both modes share a slot,
    // which relies on their edge functions agreeing along the edge.
    int key = 2 * ((max_order - ebias + 1) * part + (order - ebias)) + orientation;

    // Held through the calculation, so that two threads cannot both fill one slot.
    std::lock_guard<std::recursive_mutex> lock(constrained_cache_mutex);
    if (key >= static_cast<int>(constrained_cache.size())) {
        size_t size =
            constrained_cache.empty() ? initial_constrained_cache_size : constrained_cache.size();
        while (static_cast<size_t>(key) >= size)
            size *= 2;
        constrained_cache.resize(size);
    }
    if (!constrained_cache[key])
        constrained_cache[key] =
            calculate_constrained_edge_combination(order, part, orientation, mode);
    count = order - ebias + 1;
    return constrained_cache[key].get();
}

// The function being constrained, T, is the edge function of `order` taken along a sub-interval
// [lo, hi] of the reference edge 0 (y = -1), re-parameterised to [-1, 1]. Its combination of the
// edge functions B_j of orders ebias..order is found by collocation at Chebyshev-Lobatto points.
// With vertex functions beside the edge functions (ebias 2), the straight line through T's end
// values is taken off first: the vertex functions carry it.
std::unique_ptr<double[]> Shapeset::calculate_constrained_edge_combination(int order, int part,
                                                                           int orientation,
                                                                           int mode) const
{
    // Locate the sub-interval: level by level, parts 0 and 1 the halves, 2 to 5 the quarters...
    int q = part;
    // Part 4 lies past the two halves, so q becomes 2 of 4 pieces, hi = 1 - 2 * 0.5 = 0 and lo = 1
    // - 3 * 0.5 = -0.5.
    int pieces = 2;
    while (q >= pieces) {
        q -= pieces;
        pieces *= 2;
    }
    double hi = 1.0 - q * (2.0 / pieces);
    double lo = 1.0 - (q + 1) * (2.0 / pieces);

    // The basis of the opposite orientation on edge 0.
    int basis_orientation = 1 - orientation;
    std::vector<int> idx(order + 1);
    for (int i = 0; i <= order; i++)
        idx[i] = get_edge_index(0, basis_orientation, i, mode);

    int n = order - ebias + 1;
    int component = get_space_type() == VOSMEK_HDIV_SPACE ? 1 : 0;
    auto T = [&](double z) { return get_value(0, idx[order], z, -1.0, component, mode); };
    auto B = [&](int j, double z) {
        return get_value(0, idx[j + ebias], z, -1.0, component, mode);
    };

    double c, ta, tb;
    if (ebias == 2) {
        c = 1.0;
        ta = get_value(0, idx[order], lo, -1.0, 0, mode);
        tb = get_value(0, idx[order], hi, -1.0, 0, mode);
    } else {
        // The derivative of the map from [-1, 1] onto the sub-interval: 0.5 for a half, 0.25 for a
        // quarter.
        c = (hi - lo) / 2.0;
        ta = tb = 0.0;
    }

    // The points are cos(k pi / denominator), k = 1..n. With ebias 2 and order 4 these are k = 1,
    // 2, 3 of 4, all interior, since edge functions that vanish at the ends would give zero rows
    // there. With ebias 0 or 1 the last point is -1 itself.
    int denominator = ebias != 0 ? order : order + 1;
    std::vector<double> storage(n * n);
    std::vector<double*> matrix(n);
    std::vector<int> pivots(n);
    std::unique_ptr<double[]> rhs(new double[n]);
    for (int i = 0; i < n; i++) {
        matrix[i] = storage.data() + i * n;
        double m = std::cos((i + 1) * M_PI / denominator);
        double w = (m + 1.0) / 2.0;
        double t = (1.0 - w) * lo + w * hi;
        for (int j = 0; j < n; j++)
            matrix[i][j] = B(j, m);
        // Order 2 on part 0 has one point, m = 0, t = 0.5. With T proportional to 1 - t^2 this is
        // 0.75 - 0.5 * 1 - 0.5 * 0 = 0.25 against B = 1, so the coefficient is 1/4.
        rhs[i] = c * T(t) - (1.0 - w) * ta - w * tb;
    }

    double parity;
    // ludcmp replaces the matrix by its LU factors and notes the row swaps in pivots; lubksb needs
    // both and overwrites rhs with the solution.
    ludcmp(matrix.data(), n, pivots.data(), &parity);
    lubksb(matrix.data(), n, pivots.data(), rhs.get());
    return rhs;
}

} // namespace Vosmek::Vosmek2D
