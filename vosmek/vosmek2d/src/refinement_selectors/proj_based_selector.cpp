#include "refinement_selectors/proj_based_selector.h"

#include "common/exceptions.h"
#include "function/mesh_function.h"
#include "mesh/element.h"
#include "refinement_selectors/refinement_type.h"
#include "shapeset/shapeset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <typeinfo>

namespace Vosmek::Vosmek2D
{

namespace
{
// Parts of an element whose projection errors the candidates combine.
constexpr int part_whole = 0;
constexpr int part_first_son = 1;
constexpr int part_bottom = 5;
constexpr int part_top = 6;
constexpr int part_left = 7;
constexpr int part_right = 8;
constexpr int num_parts = 9;

/// The packed orders whose cells are listed in order_cells: every h and v below 32.
constexpr int listed_packed_orders = 32 * 32;

constexpr int table_size = ProjBasedSelector<double>::order_table_size;

/// The cell h * table_size + v of a packed order in the error tables, with h and v limited to
/// the tables and a triangle's v its h.
constexpr int compute_order_cell(bool triangle, int order)
{
    const int h = std::min(V2D_GET_H_ORDER(order), table_size - 1);
    const int v = triangle ? h : std::min(V2D_GET_V_ORDER(order), table_size - 1);
    return h * table_size + v;
}

/// The cells of the listed packed orders, of triangles (0) and quadrilaterals (1), so that a
/// candidate's orders find their cells by one lookup each.
struct OrderCells {
    unsigned char cell[2][listed_packed_orders] = {};
};

constexpr OrderCells make_order_cells()
{
    OrderCells cells;
    for (int order = 0; order < listed_packed_orders; order++)
        for (int quad = 0; quad < 2; quad++)
            cells.cell[quad][order] = static_cast<unsigned char>(compute_order_cell(!quad, order));
    return cells;
}

constexpr OrderCells order_cells = make_order_cells();

/// compute_order_cell of an order that order_cells does not list.
[[gnu::cold, gnu::noinline]] int unlisted_order_cell(bool triangle, int order)
{
    return compute_order_cell(triangle, order);
}

/// compute_order_cell from the cells of the mode (`cells`: order_cells.cell[0] or [1]). The
/// orders of candidates are listed: their lookup runs straight through.
inline int order_cell(const unsigned char* cells, bool triangle, int order)
{
    if (__builtin_expect(static_cast<unsigned>(order) < unsigned(listed_packed_orders), 1))
        return cells[order];
    return unlisted_order_cell(triangle, order);
}

/// The sons of a part and the transformations that place each son in the part.
struct PartLayout {
    int num_sons;
    int sons[4];
    int trfs[4];
};

PartLayout part_layout(int part)
{
    switch (part) {
    case part_whole:
        return {4, {0, 1, 2, 3}, {0, 1, 2, 3}};
    case part_bottom:
        return {2, {0, 1}, {6, 7}};
    case part_top:
        return {2, {3, 2}, {6, 7}};
    case part_left:
        return {2, {0, 3}, {4, 5}};
    case part_right:
        return {2, {1, 2}, {4, 5}};
    default:
        return {1, {part - part_first_son}, {8}};
    }
}

/// The entry of `key` in a table of the process, made by `make` on first use and kept for the
/// life of the process.
template <typename Entry, typename Make>
std::shared_ptr<Entry> shared_entry(const std::string& key, const Make& make)
{
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Entry>> entries;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<Entry>& entry = entries[key];
    if (!entry) {
        entry = std::make_shared<Entry>();
        make(*entry);
    }
    return entry;
}

const TrfMatrix& son_transform(int mode, int trf)
{
    return mode == VOSMEK_MODE_TRIANGLE ? triangle_son_transforms[trf] : quad_son_transforms[trf];
}
} // namespace

// --- TrfShapeExp ------------------------------------------------------------------------------

template <typename Scalar>
ProjBasedSelector<Scalar>::TrfShapeExp::TrfShapeExp(int num_points)
    : num_points(num_points), values(new double[3 * static_cast<std::size_t>(num_points)])
{
}

template <typename Scalar>
ProjBasedSelector<Scalar>::TrfShapeExp::TrfShapeExp(const TrfShapeExp& other)
    : num_points(other.num_points)
{
    if (num_points > 0) {
        values.reset(new double[3 * static_cast<std::size_t>(num_points)]);
        std::memcpy(values.get(), other.values.get(), sizeof(double) * 3 * num_points);
    }
}

template <typename Scalar>
typename ProjBasedSelector<Scalar>::TrfShapeExp&
ProjBasedSelector<Scalar>::TrfShapeExp::operator=(const TrfShapeExp& other)
{
    if (!other.empty())
        throw Exceptions::Exception("Unable to assign a non-empty values. Use references instead.");
    num_points = 0;
    values.reset();
    return *this;
}

// --- ProjBasedSelector ------------------------------------------------------------------------

template <typename Scalar>
ProjBasedSelector<Scalar>::ProjBasedSelector(CandidateList cand_list, int max_order,
                                             Shapeset* shapeset, const OrderRange& vertex_order,
                                             const OrderRange& edge_bubble_order,
                                             std::unique_ptr<Shapeset> owned_shapeset)
    : OptimumSelector<Scalar>(cand_list, max_order, shapeset, vertex_order, edge_bubble_order,
                              std::move(owned_shapeset))
{
    // The tables are filled in place as orders are asked for, while other threads read the ones
    // filled before.
    for (int mode = 0; mode < 2; mode++) {
        const std::string key = shapes_key(mode);
        for (int order = 0; order <= integration_order; order += 2)
            tables[mode][order / 2] = shared_entry<ShapeTables>(
                key + " at order " + std::to_string(order), [](ShapeTables&) {});
    }
}

template <typename Scalar> std::string ProjBasedSelector<Scalar>::shapes_key(int mode) const
{
    std::string key = typeid(*this->shapeset).name();
    key += ' ' + std::to_string(this->shapeset->get_id()) + ' ' + std::to_string(mode) + ':';
    for (const auto& shape : this->shape_indices[mode])
        key += ' ' + std::to_string(shape.inx);
    return key;
}

template <typename Scalar> ProjBasedSelector<Scalar>::~ProjBasedSelector() = default;

template <typename Scalar>
const double3* ProjBasedSelector<Scalar>::integration_points(int mode, int& num_points)
{
    return integration_points(mode, integration_order, num_points);
}

template <typename Scalar>
const double3* ProjBasedSelector<Scalar>::integration_points(int mode, int order, int& num_points)
{
    num_points = g_quad_2d_std.get_num_points(order, mode);
    return g_quad_2d_std.get_points(order, mode);
}

template <typename Scalar>
void ProjBasedSelector<Scalar>::precalc_shapes(int mode, int order, int first, int last,
                                               std::vector<TrfShapeExp> values[9])
{
    int np = 0;
    const double3* points = integration_points(mode, order, np);
    const auto& shapes = this->shape_indices[mode];
    const int num_trfs = mode == VOSMEK_MODE_TRIANGLE ? 4 : 8;

    // The quadrilateral's points form a grid, and so do their images under the transformations:
    // the shapes evaluate along its lines.
    PointGrid grid;
    const bool on_grid = find_point_grid(points, np, grid);
    PointGrid mapped = grid;

    for (int t = 0; t <= identity_trf; t++) {
        if (t >= num_trfs && t != identity_trf)
            continue;
        const TrfMatrix& m = son_transform(mode, t);
        for (int i = 0; i < grid.nx; i++)
            mapped.x[i] = grid.x[i] * m.scale[0] + m.shift[0];
        for (int j = 0; j < grid.ny; j++)
            mapped.y[j] = grid.y[j] * m.scale[1] + m.shift[1];
        for (int k = first; k < last; k++) {
            const int inx = shapes[k].inx;
            TrfShapeExp table(np);
            if (on_grid) {
                for (int kind = 0; kind < 3; kind++)
                    this->shapeset->get_grid_values(kind, inx, 0, mode, mapped, table[kind]);
                values[t][k] = std::move(table);
                continue;
            }
            for (int i = 0; i < np; i++) {
                const double x = points[i][0] * m.scale[0] + m.shift[0];
                const double y = points[i][1] * m.scale[1] + m.shift[1];
                table[0][i] = this->shapeset->get_fn_value(inx, x, y, 0, mode);
                table[1][i] = this->shapeset->get_dx_value(inx, x, y, 0, mode);
                table[2][i] = this->shapeset->get_dy_value(inx, x, y, 0, mode);
            }
            values[t][k] = std::move(table);
        }
    }
}

template <typename Scalar>
void ProjBasedSelector<Scalar>::make_shape_values(int mode, int count, int order)
{
    ShapeTables& shared = *tables[mode][order / 2];
    if (shared.ready.load(std::memory_order_acquire) >= count)
        return;
    std::lock_guard<std::mutex> lock(shared.mutex);
    const int ready = shared.ready.load(std::memory_order_relaxed);
    if (ready >= count)
        return;
    // Whole orders at a time: the elements of the same orders find them ready.
    const int listed = static_cast<int>(this->shape_indices[mode].size());
    int last = listed;
    for (int o = 0; o <= OptimumSelector<Scalar>::max_listed_order; o++)
        if (this->next_order_shape[mode][o] >= count) {
            last = this->next_order_shape[mode][o];
            break;
        }
    last = std::min(std::max(last, count), listed);
    // Each shape's values go into the tables in panels, for sums over shapes by value, and by
    // point, for sums over many shapes at once; a shape at a time, so that its values are held
    // twice only while they are copied.
    int np = 0;
    integration_points(mode, order, np);
    const int rows = 3 * np;
    const int panels = panel_count(np);
    const int groups = (listed + 3) / 4;
    std::vector<TrfShapeExp> by_shape[9];
    for (auto& shapes : by_shape)
        shapes.resize(listed);
    for (int k = ready; k < last; k++) {
        precalc_shapes(mode, order, k, k + 1, by_shape);
        for (int t = 0; t <= identity_trf; t++) {
            if (by_shape[t][k].empty())
                continue;
            std::unique_ptr<double[]>& panel = shared.panels[t];
            if (!panel)
                panel.reset(new double[std::size_t((listed + panel_group - 1) / panel_group) *
                                       panels * panel_stride]);
            std::unique_ptr<double[]>& table = shared.by_point[t];
            if (!table)
                table.reset(new double[std::size_t(groups) * rows * 4]);
            const double* source = by_shape[t][k][0];
            double* first = panel.get() + panel_offset(np, k);
            for (int b = 0; b < panels; b++) {
                const int from = b * panel_width;
                const int filled = std::min(panel_width, rows - from);
                double* target = first + std::size_t(b) * panel_stride;
                std::copy(source + from, source + from + filled, target);
                std::fill(target + filled, target + panel_width, 0.0);
            }
            double* target = table.get() + std::size_t(k / 4) * rows * 4 + k % 4;
            for (int row = 0; row < rows; row++)
                target[row * 4] = source[row];
            by_shape[t][k] = TrfShapeExp();
        }
    }
    shared.ready.store(last, std::memory_order_release);
}

template <typename Scalar>
void ProjBasedSelector<Scalar>::copy_shape_rows(int mode, int trf, int position, double* rows) const
{
    int np = 0;
    integration_points(mode, np);
    const double* panel = shape_panels(mode, trf) + panel_offset(np, position);
    for (int i = 0; i < 3 * np; i++)
        rows[i] = panel[std::size_t(i / panel_width) * panel_stride + i % panel_width];
}

template <typename Scalar>
void ProjBasedSelector<Scalar>::shapes_up_to(int mode, int order_h, int order_v,
                                             std::vector<int>& result) const
{
    result.clear();
    const auto& shapes = this->shape_indices[mode];
    for (std::size_t k = 0; k < shapes.size(); k++) {
        const bool fits = mode == VOSMEK_MODE_TRIANGLE
                              ? shapes[k].order_h <= order_h
                              : shapes[k].order_h <= order_h && shapes[k].order_v <= order_v;
        if (fits)
            result.push_back(static_cast<int>(k));
    }
}

namespace
{
/// The Cholesky factor of the symmetric positive definite row-major n x n matrix `a`, as `choldc`
/// leaves it: below the diagonal of `a`, with the diagonal in `diag`. Each entry takes the
/// operations of `choldc` in the same order; the entries of one column are summed four at a time,
/// so that their chains of sums run side by side.
/// @throws Exceptions::Exception "CHOLDC failed!" when the matrix is not positive definite
void factorize(int n, double* a, double* diag)
{
    auto at = [&](int i, int j) -> double& { return a[std::size_t(i) * n + j]; };
    for (int i = 0; i < n; i++) {
        const double* row = a + std::size_t(i) * n;
        double sum = at(i, i);
        for (int k = 0; k < i; k++)
            sum -= row[k] * row[k];
        if (!(sum > 0.0))
            throw Exceptions::Exception("CHOLDC failed!");
        diag[i] = std::sqrt(sum);
        int j = i + 1;
        for (; j + 4 <= n; j += 4) {
            const double *r0 = a + std::size_t(j) * n, *r1 = r0 + n, *r2 = r1 + n, *r3 = r2 + n;
            double s0 = at(i, j), s1 = at(i, j + 1), s2 = at(i, j + 2), s3 = at(i, j + 3);
            for (int k = 0; k < i; k++) {
                s0 -= row[k] * r0[k];
                s1 -= row[k] * r1[k];
                s2 -= row[k] * r2[k];
                s3 -= row[k] * r3[k];
            }
            at(j, i) = s0 / diag[i];
            at(j + 1, i) = s1 / diag[i];
            at(j + 2, i) = s2 / diag[i];
            at(j + 3, i) = s3 / diag[i];
        }
        for (; j < n; j++) {
            const double* other = a + std::size_t(j) * n;
            double s = at(i, j);
            for (int k = 0; k < i; k++)
                s -= row[k] * other[k];
            at(j, i) = s / diag[i];
        }
    }
}

/// One system of solve_factored_pair: L L^T x = b for `sides` right-hand sides at once (a multiple
/// of four), entry i of side r at i * sides + r of `b` and `x`, with the factor `choldc` leaves
/// (`factor`: row i holds row i of L below the diagonal and column i of L above it) and its
/// diagonal; no system when n is 0.
struct FactoredSystem {
    int n = 0;
    const double* factor = nullptr;
    const double* diag = nullptr;
    const double* b = nullptr;
    double* x = nullptr;
};

/// Four doubles, loaded from and stored to any address.
typedef double Lanes __attribute__((vector_size(32)));

/// sum[q] = the four values from `values` + 4 q, for the count / 4 blocks.
template <int count>
inline __attribute__((always_inline)) void load_sides(Lanes* sum, const double* values)
{
    for (int q = 0; q < count / 4; q++)
        std::memcpy(&sum[q], values + 4 * q, sizeof sum[q]);
}

/// sum[q] -= factor * the four values from `values` + 4 q, for the count / 4 blocks.
template <int count>
inline __attribute__((always_inline)) void subtract_sides(Lanes* sum, double factor,
                                                          const double* values)
{
    for (int q = 0; q < count / 4; q++) {
        Lanes v;
        std::memcpy(&v, values + 4 * q, sizeof v);
        sum[q] -= factor * v;
    }
}

/// The values from `values` + 4 q = sum[q] / divisor, for the count / 4 blocks.
template <int count>
inline __attribute__((always_inline)) void store_sides(double* values, const Lanes* sum,
                                                       double divisor)
{
    for (int q = 0; q < count / 4; q++) {
        const Lanes v = sum[q] / divisor;
        std::memcpy(values + 4 * q, &v, sizeof v);
    }
}

/// Row i of the forward substitution of `s` (sum = b_i - L_i,k x_k for k from i - 1 down to 0,
/// then x_i = sum / L_ii, as `cholsl` takes them, four sides to a register), and with it row i of
/// `t` (`both`), so that the chains of sums of the two run side by side.
template <int count_s, int count_t, bool both>
inline __attribute__((always_inline)) void forward_rows(const FactoredSystem& s,
                                                        const FactoredSystem& t, int i)
{
    Lanes sum_s[count_s / 4], sum_t[count_t / 4];
    const double* row_s = s.factor + std::size_t(i) * s.n;
    const double* row_t = nullptr;
    load_sides<count_s>(sum_s, s.b + i * count_s);
    if constexpr (both) {
        row_t = t.factor + std::size_t(i) * t.n;
        load_sides<count_t>(sum_t, t.b + i * count_t);
    }
    for (int k = i - 1; k >= 0; k--) {
        subtract_sides<count_s>(sum_s, row_s[k], s.x + k * count_s);
        if constexpr (both)
            subtract_sides<count_t>(sum_t, row_t[k], t.x + k * count_t);
    }
    store_sides<count_s>(s.x + i * count_s, sum_s, s.diag[i]);
    if constexpr (both)
        store_sides<count_t>(t.x + i * count_t, sum_t, t.diag[i]);
}

/// Row n - 1 - from of the back substitution of `s` (sum = y_i - L_k,i x_k for k from i + 1 up,
/// then x_i = sum / L_ii, as `cholsl` takes them), and with it the row as far from the last of
/// `t` (`both`).
template <int count_s, int count_t, bool both>
inline __attribute__((always_inline)) void backward_rows(const FactoredSystem& s,
                                                         const FactoredSystem& t, int from)
{
    Lanes sum_s[count_s / 4], sum_t[count_t / 4];
    const int i_s = s.n - 1 - from;
    const double* column_s = s.factor + std::size_t(i_s) * s.n + i_s + 1;
    const double* x_s = s.x + std::size_t(i_s + 1) * count_s;
    load_sides<count_s>(sum_s, s.x + i_s * count_s);
    int i_t = 0;
    const double* column_t = nullptr;
    const double* x_t = nullptr;
    if constexpr (both) {
        i_t = t.n - 1 - from;
        column_t = t.factor + std::size_t(i_t) * t.n + i_t + 1;
        x_t = t.x + std::size_t(i_t + 1) * count_t;
        load_sides<count_t>(sum_t, t.x + i_t * count_t);
    }
    for (int m = 0; m < from; m++) {
        subtract_sides<count_s>(sum_s, column_s[m], x_s + m * count_s);
        if constexpr (both)
            subtract_sides<count_t>(sum_t, column_t[m], x_t + m * count_t);
    }
    store_sides<count_s>(s.x + i_s * count_s, sum_s, s.diag[i_s]);
    if constexpr (both)
        store_sides<count_t>(t.x + i_t * count_t, sum_t, t.diag[i_t]);
}

/// Solves `a` (count_a sides) and `b` (count_b sides, when it has rows) at once, each side taking
/// the operations of `cholsl` in the same order: the rows of the same index (and in the back
/// substitution, of the same distance from the last) side by side, those left of the larger
/// system after them.
template <int count_a, int count_b>
inline __attribute__((always_inline)) void solve_factored_pair(const FactoredSystem& a,
                                                               const FactoredSystem& b)
{
    const int common = std::min(a.n, b.n);
    for (int i = 0; i < common; i++)
        forward_rows<count_a, count_b, true>(a, b, i);
    for (int i = common; i < a.n; i++)
        forward_rows<count_a, count_b, false>(a, b, i);
    for (int i = common; i < b.n; i++)
        forward_rows<count_b, count_a, false>(b, a, i);
    for (int t = 0; t < common; t++)
        backward_rows<count_a, count_b, true>(a, b, t);
    for (int t = common; t < a.n; t++)
        backward_rows<count_a, count_b, false>(a, b, t);
    for (int t = common; t < b.n; t++)
        backward_rows<count_b, count_a, false>(b, a, t);
}

/// Sides of a system of solve_factored_pair: the parts of an element, in blocks of four.
constexpr int side_blocks = (num_parts + 3) / 4;

/// solve_factored_pair for `sides_a` and `sides_b` (multiples of four up to side_blocks blocks).
/// Built for AVX2 too where the processor has it (products and sums stay separate operations, so
/// both builds give the same numbers).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void solve_factored_pair(int sides_a, int sides_b, const FactoredSystem& a, const FactoredSystem& b)
{
    static_assert(side_blocks == 3);
    switch ((sides_a / 4 - 1) * side_blocks + sides_b / 4 - 1) {
    case 0:
        return solve_factored_pair<4, 4>(a, b);
    case 1:
        return solve_factored_pair<4, 8>(a, b);
    case 2:
        return solve_factored_pair<4, 12>(a, b);
    case 3:
        return solve_factored_pair<8, 4>(a, b);
    case 4:
        return solve_factored_pair<8, 8>(a, b);
    case 5:
        return solve_factored_pair<8, 12>(a, b);
    case 6:
        return solve_factored_pair<12, 4>(a, b);
    case 7:
        return solve_factored_pair<12, 8>(a, b);
    default:
        return solve_factored_pair<12, 12>(a, b);
    }
}

/// d^T M d for the matrix M = L L^T of a projection: the sum of the squares of the entries of
/// L^T d, entry i being L_ii d_i plus the entries of column i of L below the diagonal (row i of
/// the factor above it) times those of d after i, four products at a time.
/// Built for AVX2 too where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
double
factored_norm_squared(int n, const double* factor, const double* diag, const double* d)
{
    double norm = 0.0;
    for (int i = 0; i < n; i++) {
        const double* column = factor + std::size_t(i) * n;
        Lanes sum = {0.0, 0.0, 0.0, 0.0};
        int k = i + 1;
        for (; k + 4 <= n; k += 4) {
            Lanes l, x;
            std::memcpy(&l, column + k, sizeof l);
            std::memcpy(&x, d + k, sizeof x);
            sum += l * x;
        }
        double entry = diag[i] * d[i] + ((sum[0] + sum[1]) + (sum[2] + sum[3]));
        for (; k < n; k++)
            entry += column[k] * d[k];
        norm += entry * entry;
    }
    return norm;
}

} // namespace

template <typename Scalar>
const typename ProjBasedSelector<Scalar>::ProjMatrix&
ProjBasedSelector<Scalar>::get_projection_matrix(int mode, int order_h, int order_v,
                                                 const std::vector<int>& shapes)
{
    std::lock_guard<std::mutex> lock(proj_matrices_mutex);
    if (!matrix_tables[mode])
        matrix_tables[mode] = shared_entry<MatrixTables>(
            std::string(typeid(*this).name()) + ' ' + shapes_key(mode), [](MatrixTables&) {});
    MatrixTables& shared = *matrix_tables[mode];
    std::lock_guard<std::mutex> shared_lock(shared.mutex);
    std::unique_ptr<ProjMatrix>& slot = shared.matrices[order_h][order_v];
    if (!slot) {
        auto matrix = std::make_unique<ProjMatrix>();
        const int n = static_cast<int>(shapes.size());
        matrix->n = n;
        matrix->a = build_projection_matrix(mode, shapes);
        matrix->diag.assign(n, 0.0);
        factorize(n, matrix->a.data(), matrix->diag.data());
        // The factor by columns takes the place of the matrix above the diagonal: row i holds
        // column i there.
        for (int i = 0; i < n; i++)
            for (int k = i + 1; k < n; k++)
                matrix->a[std::size_t(i) * n + k] = matrix->a[std::size_t(k) * n + i];
        slot = std::move(matrix);
    }
    return *slot;
}

/// What one part of an element needs: the orders its candidates ask for, the shapes of the
/// largest of them (every order's shapes are among them), the reference solution's inner products
/// with those shapes and the projection coefficients of each order.
template <typename Scalar> struct ProjBasedSelector<Scalar>::PartWork {
    int num_orders = 0;
    /// (h, v) of each order; a triangle's v is h.
    int orders[order_table_size * order_table_size][2];
    /// Per (h, v): the order's place among `orders`, -1 for none.
    int column[order_table_size][order_table_size];
    /// List positions of the shapes, and for each list position its place among them (-1: none).
    std::vector<int> shapes;
    std::vector<int> place;
    std::vector<double> rhs;
    /// Coefficient of shape k in the projection of order j at k * num_orders + j.
    std::vector<double> coeffs;
    std::vector<double> scratch;
    /// Whether the errors of the orders come from the error of the largest order the element's
    /// candidates can ask of the part (h, v: `largest`), which is among `orders`.
    bool by_differences = false;
    int largest[2] = {0, 0};
    /// The coefficients of the largest order, and their difference from those of another one.
    std::vector<double> largest_coeffs, difference;
};

template <typename Scalar>
void ProjBasedSelector<Scalar>::project_parts(int mode, PartWork work[9], const SonValues sons[4],
                                              double errors[9][order_table_size * order_table_size])
{
    auto sub_domain = [&](const PartLayout& layout, int s) {
        const TrfMatrix& m = son_transform(mode, layout.trfs[s]);
        return SubDomain{layout.sons[s], layout.trfs[s], 1.0 / m.scale[0], 1.0 / m.scale[1]};
    };

    // Inner products of each part with its shapes.
    for (int part = 0; part < num_parts; part++) {
        PartWork& w = work[part];
        if (w.num_orders == 0)
            continue;
        const PartLayout layout = part_layout(part);
        const std::size_t n = w.shapes.size();
        w.rhs.assign(n, 0.0);
        w.scratch.resize(std::max<std::size_t>(n, w.num_orders));
        for (int s = 0; s < layout.num_sons; s++) {
            evaluate_rhs_subdomain(mode, w.shapes, sub_domain(layout, s), sons[layout.sons[s]],
                                   w.scratch.data());
            for (std::size_t k = 0; k < n; k++)
                w.rhs[k] += w.scratch[k];
        }
        for (std::size_t k = 0; k < n; k++)
            w.rhs[k] /= layout.num_sons;
        w.coeffs.assign(n * w.num_orders, 0.0);
    }

    // The projections, order by order: the parts that project on the same order share its matrix
    // and solve together, and the orders two at a time, side by side.
    struct OrderSolve {
        int h, v, count, sides;
        int users[num_parts];
        std::vector<int> shapes;
        std::vector<double> b, x;
        FactoredSystem system;
    };
    thread_local std::vector<OrderSolve> solves;
    int num_solves = 0;
    for (int h = 0; h < order_table_size; h++)
        for (int v = 0; v < order_table_size; v++) {
            if (num_solves == static_cast<int>(solves.size()))
                solves.emplace_back();
            OrderSolve& o = solves[num_solves];
            o.count = 0;
            for (int part = 0; part < num_parts; part++)
                if (work[part].num_orders > 0 && work[part].column[h][v] >= 0)
                    o.users[o.count++] = part;
            if (o.count == 0)
                continue;
            shapes_up_to(mode, h, v, o.shapes);
            const int n = static_cast<int>(o.shapes.size());
            if (n > this->get_shape_count(mode, h, v))
                throw Exceptions::Exception("more shapes than predicted, possible incosistency");
            if (n == 0)
                continue;
            const ProjMatrix& matrix = get_projection_matrix(mode, h, v, o.shapes);
            o.h = h;
            o.v = v;
            // Padded to whole blocks of four sides; the sides beyond the parts solve for zero.
            o.sides = (o.count + 3) / 4 * 4;
            o.b.assign(std::size_t(n) * o.sides, 0.0);
            o.x.resize(std::size_t(n) * o.sides);
            for (int i = 0; i < n; i++)
                for (int r = 0; r < o.count; r++) {
                    const PartWork& w = work[o.users[r]];
                    o.b[i * o.sides + r] = w.rhs[w.place[o.shapes[i]]];
                }
            o.system = {n, matrix.a.data(), matrix.diag.data(), o.b.data(), o.x.data()};
            num_solves++;
        }
    for (int first = 0; first < num_solves; first += 2) {
        const OrderSolve& a = solves[first];
        const bool paired = first + 1 < num_solves;
        const FactoredSystem none;
        solve_factored_pair(a.sides, paired ? solves[first + 1].sides : 4, a.system,
                            paired ? solves[first + 1].system : none);
    }
    for (int s = 0; s < num_solves; s++) {
        const OrderSolve& o = solves[s];
        for (int i = 0; i < o.system.n; i++)
            for (int r = 0; r < o.count; r++) {
                PartWork& w = work[o.users[r]];
                w.coeffs[std::size_t(w.place[o.shapes[i]]) * w.num_orders + w.column[o.h][o.v]] =
                    o.x[i * o.sides + r];
            }
    }

    // The squared errors of every order of each part. Where the spaces of a part's orders lie in
    // the space of the largest order the element's candidates can ask of it (which the part then
    // projects on too, and whose shapes it lists), only that order's error is summed over the
    // sons' points: the projection on a smaller space is the projection of the larger one's, so
    // its error is the larger one's plus the squared norm of the difference of the two
    // projections, a sum over the shapes with the larger order's matrix. Each order's error
    // depends on the element's orders alone, not on which candidates ask for it.
    for (int part = 0; part < num_parts; part++) {
        PartWork& w = work[part];
        if (w.num_orders == 0)
            continue;
        const PartLayout layout = part_layout(part);
        const int largest_h = w.largest[0], largest_v = w.largest[1];
        const int largest = w.by_differences ? w.column[largest_h][largest_v] : -1;
        const bool by_differences = largest >= 0 && !w.shapes.empty();
        const int summed_orders = by_differences ? 1 : w.num_orders;
        const double* summed_coeffs = w.coeffs.data();
        const std::size_t n = w.shapes.size();
        if (by_differences) {
            w.largest_coeffs.resize(n);
            for (std::size_t k = 0; k < n; k++)
                w.largest_coeffs[k] = w.coeffs[k * w.num_orders + largest];
            summed_coeffs = w.largest_coeffs.data();
        }
        double sums[order_table_size * order_table_size] = {};
        for (int s = 0; s < layout.num_sons; s++) {
            evaluate_error_squared_subdomain(mode, w.shapes, summed_coeffs, summed_orders,
                                             sub_domain(layout, s), sons[layout.sons[s]],
                                             w.scratch.data());
            for (int j = 0; j < summed_orders; j++)
                sums[j] += w.scratch[j];
        }
        if (!by_differences) {
            for (int j = 0; j < w.num_orders; j++)
                errors[part][w.orders[j][0] * order_table_size + w.orders[j][1]] =
                    sums[j] / layout.num_sons;
            continue;
        }
        const double largest_error = sums[0] / layout.num_sons;
        const ProjMatrix& matrix = get_projection_matrix(mode, largest_h, largest_v, w.shapes);
        w.difference.resize(n);
        for (int j = 0; j < w.num_orders; j++) {
            double norm = 0.0;
            if (j != largest) {
                for (std::size_t k = 0; k < n; k++)
                    w.difference[k] = w.largest_coeffs[k] - w.coeffs[k * w.num_orders + j];
                norm = factored_norm_squared(matrix.n, matrix.a.data(), matrix.diag.data(),
                                             w.difference.data());
            }
            errors[part][w.orders[j][0] * order_table_size + w.orders[j][1]] = largest_error + norm;
        }
    }
}

template <typename Scalar>
void ProjBasedSelector<Scalar>::calc_projection_errors(
    Element* element, const std::vector<Cand>& candidates, MeshFunction<Scalar>* rsln,
    double errors[9][order_table_size * order_table_size])
{
    const int mode = element->get_mode();
    const bool triangle = element->is_triangle();

    // Which parts are needed at which orders.
    bool needed[num_parts][order_table_size * order_table_size] = {};
    const unsigned char* cells = order_cells.cell[!triangle];
    auto need = [&](int part, int order) {
        needed[part][order_cell(cells, triangle, order)] = true;
    };
    for (const Cand& c : candidates) {
        switch (c.split) {
        case RefineP:
            need(part_whole, c.p[0]);
            break;
        case RefineH:
            for (int j = 0; j < 4; j++)
                need(part_first_son + j, c.p[j]);
            break;
        case RefineAnisoH:
            need(part_bottom, c.p[0]);
            need(part_top, c.p[1]);
            break;
        case RefineAnisoV:
            need(part_left, c.p[0]);
            need(part_right, c.p[1]);
            break;
        }
    }

    // The largest orders the element's candidates can ask of each part (those of the element
    // itself, its first candidate, raised by one as far as the order range lets them): where the
    // orders asked lie in its space, the part projects on it too and takes the others' errors
    // from its error.
    thread_local PartWork work[num_parts];
    for (PartWork& w : work)
        w.by_differences = false;
    if (!candidates.empty()) {
        const int h = V2D_GET_H_ORDER(candidates.front().p[0]);
        const int v = triangle ? h : V2D_GET_V_ORDER(candidates.front().p[0]);
        int min_order = 0, max_order = 0;
        this->current_order_range(element, min_order, max_order);
        max_order = std::max(max_order, std::max(h, v));
        const int h1 = std::min(std::min(h + 1, max_order), table_size - 1);
        const int v1 = std::min(std::min(v + 1, max_order), table_size - 1);
        for (int part = 0; part < num_parts; part++) {
            PartWork& w = work[part];
            const bool horizontal_halves = part == part_bottom || part == part_top;
            const bool vertical_halves = part == part_left || part == part_right;
            w.largest[0] = vertical_halves ? std::min(h, table_size - 1) : h1;
            w.largest[1] = horizontal_halves ? std::min(v, table_size - 1) : (triangle ? h1 : v1);
            bool any = false, inside = true;
            for (int hh = 0; hh < table_size; hh++)
                for (int vv = 0; vv < table_size; vv++)
                    if (needed[part][hh * table_size + vv]) {
                        any = true;
                        inside = inside && hh <= w.largest[0] && vv <= w.largest[1];
                    }
            w.by_differences = any && inside;
            if (w.by_differences)
                needed[part][w.largest[0] * table_size + w.largest[1]] = true;
        }
    }

    // The orders of each part, and the shapes of the largest one.
    const int num_shapes = static_cast<int>(this->shape_indices[mode].size());
    int shapes_needed = 0;
    int largest_order = 0;
    for (int part = 0; part < num_parts; part++) {
        PartWork& w = work[part];
        w.num_orders = 0;
        int max_h = 0, max_v = 0;
        for (int h = 0; h < order_table_size; h++)
            for (int v = 0; v < order_table_size; v++) {
                errors[part][h * order_table_size + v] = -1.0;
                w.column[h][v] = -1;
                if (!needed[part][h * order_table_size + v])
                    continue;
                w.column[h][v] = w.num_orders;
                w.orders[w.num_orders][0] = h;
                w.orders[w.num_orders][1] = v;
                w.num_orders++;
                max_h = std::max(max_h, h);
                max_v = std::max(max_v, v);
            }
        if (w.num_orders == 0)
            continue;
        largest_order = std::max(largest_order, std::max(max_h, max_v));
        shapes_up_to(mode, max_h, max_v, w.shapes);
        w.place.assign(num_shapes, -1);
        for (std::size_t k = 0; k < w.shapes.size(); k++)
            w.place[w.shapes[k]] = static_cast<int>(k);
        if (!w.shapes.empty())
            shapes_needed = std::max(shapes_needed, w.shapes.back() + 1);
    }

    // The reference solution on the element's sons, at the points that integrate the products
    // of the candidates' polynomials exactly (the sampling raises the order to the reference
    // solution's where it needs more). The projection matrices are built at integration_order.
    Element* ref_element = rsln->get_mesh()->get_element(element->id);
    SonValues sons[4];
    try {
        for (int s = 0; s < 4; s++) {
            sons[s].order = std::min(integration_order, 2 * largest_order);
            precalc_ref_solution(s, rsln, ref_element, sons[s]);
        }
        make_shape_values(mode, shapes_needed);
        for (int s = 0; s < 4; s++)
            make_shape_values(mode, shapes_needed, sons[s].order);
        project_parts(mode, work, sons, errors);
    } catch (...) {
        free_ref_solution_data(sons);
        throw;
    }
    free_ref_solution_data(sons);
}

template <typename Scalar>
void ProjBasedSelector<Scalar>::compute_candidate_errors(Element* element,
                                                         MeshFunction<Scalar>* rsln,
                                                         std::vector<Cand>& candidates)
{
    for (const Cand& c : candidates)
        if (c.split < RefineP || c.split > RefineAnisoV)
            throw Exceptions::Exception("Invalid candidate type: %d.", c.split);

    const bool triangle = element->is_triangle();
    for (std::size_t i = 0; triangle && i < candidates.size(); i++)
        if (candidates[i].split > RefineH)
            throw Exceptions::Exception("Unknown split type \"%d\" at candidate %d",
                                        candidates[i].split, static_cast<int>(i));

    double errors[num_parts][order_table_size * order_table_size];
    calc_projection_errors(element, candidates, rsln, errors);

    const unsigned char* cells = order_cells.cell[!triangle];
    auto error_at = [&](int part, int order) {
        return errors[part][order_cell(cells, triangle, order)];
    };

    // The errors of each candidate are read into registers first and then stored, so that they
    // are not read back from the candidate.
    for (Cand& c : candidates) {
        switch (c.split) {
        case RefineP: {
            const double error = error_at(part_whole, c.p[0]);
            c.errors[0] = error;
            c.error = std::sqrt(error) * error_weight_p;
            break;
        }
        case RefineH: {
            double sons[4];
            double mean = 0.0;
            for (int j = 0; j < 4; j++) {
                sons[j] = error_at(part_first_son + j, c.p[j]);
                mean += sons[j];
            }
            for (int j = 0; j < 4; j++)
                c.errors[j] = sons[j];
            c.error = std::sqrt(mean / 4.0) * error_weight_h;
            break;
        }
        case RefineAnisoH:
        case RefineAnisoV: {
            const bool horizontal = c.split == RefineAnisoH;
            const double first = error_at(horizontal ? part_bottom : part_left, c.p[0]);
            const double second = error_at(horizontal ? part_top : part_right, c.p[1]);
            c.errors[0] = first;
            c.errors[1] = second;
            c.error = std::sqrt((first + second) / 2.0) * error_weight_aniso;
            break;
        }
        }
    }
}

template class ProjBasedSelector<double>;

} // namespace Vosmek::Vosmek2D
