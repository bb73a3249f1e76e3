#include "function/solution.h"

#include "common/algebra/vector.h"
#include "common/api.h"
#include "common/dense.h"
#include "common/exceptions.h"
#include "common/memory.h"
#include "common/parallel_team.h"
#include "function/exact_solution.h"
#include "function/quad_2d_cheb.h"
#include "mesh/refmap.h"
#include "shapeset/precalc.h"
#include "shapeset/shapeset.h"
#include "solver/ogprojection.h"
#include "space/asmlist.h"
#include "space/space.h"
#include "weakform/func.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <complex>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> bool Solution<Scalar>::class_verbose = false;

namespace
{

/// Number of monomials of a block of order o.
int block_size(int order, int mode)
{
    return mode == 0 ? (order + 1) * (order + 2) / 2 : (order + 1) * (order + 1);
}

/// Degree in x of row f of a block of order o.
int row_degree(int f, int order, int mode)
{
    return mode == 0 ? f : order;
}

/// Largest derivative storage of one component: the two derivative blocks of the largest order.
constexpr int deriv_buffer_per_component = 2 * (V2D_MAX_MONO_ORDER + 1) * (V2D_MAX_MONO_ORDER + 1);

/// The LU factors of the monomial interpolation matrices, one per (mode, order), computed once on
/// first use and shared by all solutions of the process. Filling is guarded per entry, so any
/// number of threads may ask at once.
class MonoLuCache
{
public:
    struct Factor {
        /// The monomial matrix itself, row after row (for the refinement step).
        std::vector<double> matrix;
        std::vector<double> storage;
        std::vector<double*> rows;
        std::vector<int> pivots;
        /// Quadrilaterals: the points are a grid of the same Chebyshev points in x and in y, and
        /// the monomial matrix is the Kronecker product of the matrix of one line of them (row
        /// t: the powers of point t from the highest down) with itself. Its systems are solved
        /// line by line with the factor of that matrix, and the matrix above stays empty.
        int line_size = 0;
        std::vector<double> line_matrix;
        /// The inverse of the line matrix and its transpose, row-major.
        std::vector<double> line_inverse;
        std::vector<double> line_inverse_transposed;
    };

    static MonoLuCache& instance()
    {
        static MonoLuCache cache;
        return cache;
    }

    const Factor& get(int mode, int order)
    {
        VOSMEK_ASSERT(order >= 0 && order <= V2D_MAX_MONO_ORDER);
        Entry& entry = entries[mode][order];
        std::call_once(entry.once, [&] { entry.factor = calc_mono_matrix(mode, order); });
        return entry.factor;
    }

private:
    struct Entry {
        std::once_flag once;
        Factor factor;
    };

    /// Row j: the monomials of the block layout at Chebyshev point j; factorised in place.
    static Factor calc_mono_matrix(int mode, int order)
    {
        const int n = block_size(order, mode);
        const double3* pt = get_cheb_quad().get_points(order, mode);
        Factor f;
        if (mode == VOSMEK_MODE_QUAD) {
            // Point c * m + t is (p_t, p_c), monomial r * m + i is x^(o - i) y^(o - r): the
            // matrix entry is V[c][r] V[t][i] with V[t][i] = p_t^(o - i).
            const int m = order + 1;
            f.line_size = m;
            f.line_matrix.resize(static_cast<std::size_t>(m) * m);
            for (int t = 0; t < m; ++t)
                for (int i = 0; i < m; ++i)
                    f.line_matrix[static_cast<std::size_t>(t) * m + i] =
                        std::pow(pt[t][0], order - i);
            // A line matrix has at most a dozen rows: its inverse, column by column from its
            // LU factors, turns each solve into two small matrix products.
            std::vector<double> lu = f.line_matrix;
            std::vector<double*> rows(m);
            std::vector<int> pivots(m);
            for (int t = 0; t < m; ++t)
                rows[t] = lu.data() + static_cast<std::size_t>(t) * m;
            double parity = 0.0;
            ludcmp(rows.data(), m, pivots.data(), &parity);
            f.line_inverse.assign(static_cast<std::size_t>(m) * m, 0.0);
            f.line_inverse_transposed.assign(static_cast<std::size_t>(m) * m, 0.0);
            std::vector<double> column(m);
            for (int k = 0; k < m; ++k) {
                std::fill(column.begin(), column.end(), 0.0);
                column[k] = 1.0;
                lubksb(rows.data(), m, pivots.data(), column.data());
                for (int r = 0; r < m; ++r) {
                    f.line_inverse[static_cast<std::size_t>(r) * m + k] = column[r];
                    f.line_inverse_transposed[static_cast<std::size_t>(k) * m + r] = column[r];
                }
            }
            return f;
        }
        f.storage.assign(static_cast<std::size_t>(n) * n, 0.0);
        f.rows.resize(n);
        f.pivots.resize(n);
        for (int j = 0; j < n; ++j) {
            double* row = f.storage.data() + static_cast<std::size_t>(j) * n;
            f.rows[j] = row;
            int k = 0;
            for (int r = 0; r <= order; ++r) {
                const double ypow = std::pow(pt[j][1], order - r);
                const int d = row_degree(r, order, mode);
                for (int i = 0; i <= d; ++i)
                    row[k++] = std::pow(pt[j][0], d - i) * ypow;
            }
        }
        f.matrix = f.storage;
        double parity = 0.0;
        ludcmp(f.rows.data(), n, f.pivots.data(), &parity);
        return f;
    }

    Entry entries[2][V2D_MAX_MONO_ORDER + 1];
};

/// values (m x m, row-major) becomes V^-1 values V^-T, V the line matrix of the factor: with the
/// values at the grid points in, the monomial coefficients of their interpolant come out. `Count`
/// such matrices side by side, entry j of matrix v at values[j * Count + v], each taking the
/// operations one alone would, in the same order.
template <int Count>
[[gnu::always_inline]] inline void solve_lines(const MonoLuCache::Factor& f, double* values)
{
    const int m = f.line_size;
    const double* inverse = f.line_inverse.data();
    const double* transposed = f.line_inverse_transposed.data();
    double left[(V2D_MAX_MONO_ORDER + 1) * (V2D_MAX_MONO_ORDER + 1) * Count] = {};
    for (int c = 0; c < m; ++c)
        for (int k = 0; k < m; ++k) {
            const double a = inverse[c * m + k];
            for (int t = 0; t < m; ++t)
                for (int v = 0; v < Count; ++v)
                    left[(c * m + t) * Count + v] += a * values[(k * m + t) * Count + v];
        }
    for (int r = 0; r < m; ++r) {
        double* row = values + r * m * Count;
        for (int i = 0; i < m * Count; ++i)
            row[i] = 0.0;
        for (int k = 0; k < m; ++k) {
            const double* a = left + (r * m + k) * Count;
            for (int i = 0; i < m; ++i)
                for (int v = 0; v < Count; ++v)
                    row[i * Count + v] += a[v] * transposed[k * m + i];
        }
    }
}

/// solve_with_lu of a quadrilateral factor: the same solve and refinement, line by line, for
/// `Count` right-hand sides side by side as solve_lines takes them. Their sums in extended
/// precision are independent of each other, so that each does not wait for its own.
template <int Count>
[[gnu::always_inline]] inline void solve_on_grid(const MonoLuCache::Factor& f, double* b)
{
    const int m = f.line_size;
    const int n = m * m * Count;
    const double* v = f.line_matrix.data();
    double rhs[(V2D_MAX_MONO_ORDER + 1) * (V2D_MAX_MONO_ORDER + 1) * Count];
    std::copy(b, b + n, rhs);
    solve_lines<Count>(f, b);
    // The residual rhs - V C V^T in extended precision, C V^T first.
    long double right[(V2D_MAX_MONO_ORDER + 1) * (V2D_MAX_MONO_ORDER + 1) * Count];
    for (int r = 0; r < m; ++r)
        for (int t = 0; t < m; ++t) {
            long double sum[Count] = {};
            for (int i = 0; i < m; ++i)
                for (int w = 0; w < Count; ++w)
                    sum[w] += static_cast<long double>(b[(r * m + i) * Count + w]) * v[t * m + i];
            for (int w = 0; w < Count; ++w)
                right[(r * m + t) * Count + w] = sum[w];
        }
    double residual[(V2D_MAX_MONO_ORDER + 1) * (V2D_MAX_MONO_ORDER + 1) * Count];
    for (int c = 0; c < m; ++c)
        for (int t = 0; t < m; ++t) {
            long double r[Count];
            for (int w = 0; w < Count; ++w)
                r[w] = rhs[(c * m + t) * Count + w];
            for (int k = 0; k < m; ++k)
                for (int w = 0; w < Count; ++w)
                    r[w] -= static_cast<long double>(v[c * m + k]) * right[(k * m + t) * Count + w];
            for (int w = 0; w < Count; ++w)
                residual[(c * m + t) * Count + w] = static_cast<double>(r[w]);
        }
    solve_lines<Count>(f, residual);
    for (int k = 0; k < n; ++k)
        b[k] += residual[k];
}

/// solve_on_grid for one right-hand side and for four, built for AVX2 too (products and sums stay
/// separate operations, so both builds give the same numbers).
__attribute__((target_clones("avx2", "default"))) void solve_on_grid_1(const MonoLuCache::Factor& f,
                                                                       double* b)
{
    solve_on_grid<1>(f, b);
}
__attribute__((target_clones("avx2", "default"))) void solve_on_grid_4(const MonoLuCache::Factor& f,
                                                                       double* b)
{
    solve_on_grid<4>(f, b);
}

/// Solves with the cached factor, then refines once with the residual computed in extended
/// precision: the monomial matrices of the highest orders are ill-conditioned enough for plain
/// substitution to lose several digits.
void solve_with_lu(const MonoLuCache::Factor& f, double* b)
{
    if (f.line_size > 0) {
        solve_on_grid_1(f, b);
        return;
    }
    const int n = static_cast<int>(f.pivots.size());
    std::vector<double> rhs(b, b + n);
    lubksb(f.rows.data(), n, f.pivots.data(), b);
    std::vector<double> residual(n);
    for (int i = 0; i < n; ++i) {
        long double r = rhs[i];
        const double* row = f.matrix.data() + static_cast<std::size_t>(i) * n;
        for (int j = 0; j < n; ++j)
            r -= static_cast<long double>(row[j]) * b[j];
        residual[i] = static_cast<double>(r);
    }
    lubksb(f.rows.data(), n, f.pivots.data(), residual.data());
    for (int i = 0; i < n; ++i)
        b[i] += residual[i];
}

/// solve_with_lu for `count` right-hand sides at once, vector v at b[j * count + v]: each vector
/// takes the very operations solve_with_lu would, in the same order, but the vectors' sums are
/// independent of each other, so that they are worked on side by side instead of each waiting
/// for its own.
template <int Count> void solve_with_lu_together(const MonoLuCache::Factor& f, double* b)
{
    static_assert(Count == 4, "four right-hand sides side by side");
    if (f.line_size > 0) {
        solve_on_grid_4(f, b);
        return;
    }
    const int n = static_cast<int>(f.pivots.size());
    const double* const* a = f.rows.data();
    const int* pivots = f.pivots.data();
    std::vector<double> rhs(b, b + std::size_t(n) * Count);
    auto substitute = [&](double* x) {
        for (int i = 0; i < n; i++) {
            const int ip = pivots[i];
            double sum[Count];
            for (int v = 0; v < Count; v++) {
                sum[v] = x[ip * Count + v];
                x[ip * Count + v] = x[i * Count + v];
            }
            for (int j = 0; j < i; j++)
                for (int v = 0; v < Count; v++)
                    sum[v] -= a[i][j] * x[j * Count + v];
            for (int v = 0; v < Count; v++)
                x[i * Count + v] = sum[v];
        }
        for (int i = n - 1; i >= 0; i--) {
            double sum[Count];
            for (int v = 0; v < Count; v++)
                sum[v] = x[i * Count + v];
            for (int j = i + 1; j < n; j++)
                for (int v = 0; v < Count; v++)
                    sum[v] -= a[i][j] * x[j * Count + v];
            for (int v = 0; v < Count; v++)
                x[i * Count + v] = sum[v] / a[i][i];
        }
    };
    substitute(b);
    std::vector<double> residual(std::size_t(n) * Count);
    for (int i = 0; i < n; ++i) {
        long double r[Count];
        for (int v = 0; v < Count; v++)
            r[v] = rhs[i * Count + v];
        const double* row = f.matrix.data() + static_cast<std::size_t>(i) * n;
        for (int j = 0; j < n; ++j)
            for (int v = 0; v < Count; v++)
                r[v] -= static_cast<long double>(row[j]) * b[j * Count + v];
        for (int v = 0; v < Count; v++)
            residual[i * Count + v] = static_cast<double>(r[v]);
    }
    substitute(residual.data());
    for (std::size_t k = 0; k < residual.size(); ++k)
        b[k] += residual[k];
}

[[maybe_unused]] void solve_with_lu(const MonoLuCache::Factor& f, std::complex<double>* b)
{
    const std::size_t n =
        f.line_size > 0 ? std::size_t(f.line_size) * f.line_size : f.pivots.size();
    std::vector<double> re(n), im(n);
    for (std::size_t i = 0; i < n; ++i) {
        re[i] = b[i].real();
        im[i] = b[i].imag();
    }
    solve_with_lu(f, re.data());
    solve_with_lu(f, im.data());
    for (std::size_t i = 0; i < n; ++i)
        b[i] = {re[i], im[i]};
}

/// The monomial coefficients of single shape functions, (shapeset, mode, order, index) each
/// computed once on first use and shared by all solutions of the process: a solution's
/// coefficients on an element are the weighted sum of those of its shape functions, so that
/// no element needs an interpolation solve of its own. Entries never move once made; lookups
/// share the lock, and each thread keeps the ones it has used in a table of its own.
class MonoShapeCache
{
public:
    /// Shapeset id, mode, order, shape index.
    using Key = std::array<int, 4>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            std::size_t h = 0;
            for (int part : key)
                h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned int>(part));
            return h;
        }
    };
    /// The coefficients of one shape function: block_size entries per component.
    using Coefficients = std::vector<double>;

    /// The entries one thread has used. An element asks for each of its shapes, and the
    /// elements of a mesh for the same few hundred: a table indexed by the key's hash answers
    /// most of these without a search, the map of all of them the rest.
    class Local
    {
    public:
        /// The entry of the key, or null when this thread has not used it yet.
        const Coefficients* find(const Key& key)
        {
            Slot& slot = slots[slot_of(key)];
            if (slot.value != nullptr && slot.key == key)
                return slot.value;
            const auto found = all.find(key);
            if (found == all.end())
                return nullptr;
            slot = {key, found->second};
            return found->second;
        }
        void add(const Key& key, const Coefficients* value)
        {
            all.emplace(key, value);
            slots[slot_of(key)] = {key, value};
        }

    private:
        struct Slot {
            Key key{};
            const Coefficients* value = nullptr;
        };
        /// A run of adaptivity meets a few thousand shapes of a dozen orders: room for them, and
        /// the hash mixed, so that the shapes of different orders seldom share a slot.
        static constexpr std::size_t slot_count = 4096;
        static std::size_t slot_of(const Key& key)
        {
            std::uint64_t h = KeyHash{}(key);
            h ^= h >> 33;
            h *= 0xff51afd7ed558ccdull;
            h ^= h >> 33;
            return static_cast<std::size_t>(h % slot_count);
        }
        std::array<Slot, slot_count> slots{};
        std::unordered_map<Key, const Coefficients*, KeyHash> all;
    };

    static MonoShapeCache& instance()
    {
        static MonoShapeCache cache;
        return cache;
    }

    /// @param pss on the shapeset of the key, with its element of the key's mode active and no
    ///        transformation; its active shape and order are changed
    /// @return null once the cache is full and has not got the key
    const Coefficients* get(const Key& key, PrecalcShapeset& pss, int num_components, Local& local)
    {
        if (const Coefficients* near = local.find(key))
            return near;
        const Coefficients* found = nullptr;
        {
            std::shared_lock<std::shared_mutex> lock(mutex);
            const auto far = entries.find(key);
            if (far != entries.end())
                found = far->second.get();
            else if (entries.size() >= capacity)
                return nullptr;
        }
        if (found == nullptr) {
            auto made = std::make_unique<Coefficients>(compute(key, pss, num_components));
            std::unique_lock<std::shared_mutex> lock(mutex);
            found = entries.emplace(key, std::move(made)).first->second.get();
        }
        local.add(key, found);
        return found;
    }

    /// Makes the entries of `keys` (all of one shapeset, mode and order) that nobody has made
    /// yet, several at a time: the first element of an order needs most of its shapes, and
    /// making them together costs a fraction of making them one by one. The entries come out
    /// as get would make them, to the last bit.
    void prepare(const std::vector<Key>& keys, PrecalcShapeset& pss, int num_components,
                 Local& local)
    {
        std::vector<Key> missing;
        {
            std::shared_lock<std::shared_mutex> lock(mutex);
            for (const Key& key : keys)
                if (local.find(key) == nullptr && entries.find(key) == entries.end() &&
                    entries.size() + missing.size() < capacity &&
                    std::find(missing.begin(), missing.end(), key) == missing.end())
                    missing.push_back(key);
        }
        if (missing.size() < together)
            return;
        const int mode = missing[0][1], order = missing[0][2];
        const std::size_t n = block_size(order, mode);
        const MonoLuCache::Factor& lu = MonoLuCache::instance().get(mode, order);
        std::vector<std::unique_ptr<Coefficients>> made(missing.size());
        for (auto& c : made)
            c = std::make_unique<Coefficients>(n * num_components);
        std::vector<double> batch(n * together);
        // Whole groups together; the few left over one by one, as get would.
        const std::size_t grouped = missing.size() / together * together;
        for (int l = 0; l < num_components; ++l) {
            for (std::size_t first = 0; first < grouped; first += together) {
                for (std::size_t v = 0; v < together; v++) {
                    pss.set_active_shape(missing[first + v][3]);
                    pss.set_quad_order(order, V2D_VAL_0 | V2D_VAL_1);
                    const double* values = pss.get_fn_values(l);
                    for (std::size_t j = 0; j < n; j++)
                        batch[j * together + v] = values[j];
                }
                solve_with_lu_together<together>(lu, batch.data());
                for (std::size_t v = 0; v < together; v++)
                    for (std::size_t j = 0; j < n; j++)
                        (*made[first + v])[l * n + j] = batch[j * together + v];
            }
            for (std::size_t k = grouped; k < missing.size(); k++) {
                pss.set_active_shape(missing[k][3]);
                pss.set_quad_order(order, V2D_VAL_0 | V2D_VAL_1);
                const double* values = pss.get_fn_values(l);
                double* c = made[k]->data() + l * n;
                std::copy(values, values + n, c);
                solve_with_lu(lu, c);
            }
        }
        std::unique_lock<std::shared_mutex> lock(mutex);
        for (std::size_t k = 0; k < missing.size(); k++)
            entries.emplace(missing[k], std::move(made[k]));
    }

private:
    /// Right-hand sides solved side by side.
    static constexpr std::size_t together = 4;

    static Coefficients compute(const Key& key, PrecalcShapeset& pss, int num_components)
    {
        const int mode = key[1], order = key[2];
        const int n = block_size(order, mode);
        pss.set_active_shape(key[3]);
        pss.set_quad_order(order, V2D_VAL_0 | V2D_VAL_1);
        Coefficients c(static_cast<std::size_t>(n) * num_components);
        const MonoLuCache::Factor& lu = MonoLuCache::instance().get(mode, order);
        for (int l = 0; l < num_components; ++l) {
            const double* values = pss.get_fn_values(l);
            std::copy(values, values + n, c.begin() + static_cast<std::ptrdiff_t>(l) * n);
            solve_with_lu(lu, c.data() + static_cast<std::size_t>(l) * n);
        }
        return c;
    }

    /// The shape functions of all orders of the shapesets are a few thousand; constrained edge
    /// functions add some per level of hanging nodes. Beyond this many (at most 150 MB of
    /// coefficients, 2.3 kB for two components at the highest order) the elements are
    /// interpolated one by one.
    static constexpr std::size_t capacity = 1 << 16;

    std::shared_mutex mutex;
    std::unordered_map<Key, std::unique_ptr<Coefficients>, KeyHash> entries;
};

/// What a thread keeps from one solution it builds to the next: the shapes it has used, and the
/// lists of the terms of an element.
template <typename Scalar> struct BuildScratch {
    MonoShapeCache::Local shapes_used;
    std::vector<MonoShapeCache::Key> keys;
    std::vector<Scalar> weights;
    std::vector<const double*> shapes;
};

/// This thread's scratch. Not inlined, so that a caller keeps the address it returns: inlined, the
/// address of a thread's variable is looked up again at each use.
template <typename Scalar> [[gnu::noinline]] BuildScratch<Scalar>& build_scratch()
{
    thread_local BuildScratch<Scalar> scratch;
    return scratch;
}

} // namespace

// --- construction and state ---------------------------------------------------------------------

template <typename Scalar> Solution<Scalar>::Solution() : MeshFunction<Scalar>()
{
    space_type = VOSMEK_INVALID_SPACE;
    init();
}

template <typename Scalar>
Solution<Scalar>::Solution(MeshSharedPtr mesh) : MeshFunction<Scalar>(std::move(mesh))
{
    space_type = VOSMEK_INVALID_SPACE;
    init();
}

template <typename Scalar> Solution<Scalar>::~Solution()
{
    free();
}

template <typename Scalar> void Solution<Scalar>::init()
{
    this->num_components = 0;
    mono_coeffs.reset();
    elem_orders.reset();
    elem_coeffs[0].reset();
    elem_coeffs[1].reset();
    deriv_buffer.reset();
    derivative_blocks_of = -1;
    for (auto& component : deriv_coeffs)
        for (auto& block : component)
            block = nullptr;
    num_coeffs = 0;
    num_elems = 0;
    origin.reset();
    type = UNDEFINED;
    transformation_enabled = true;
    this->set_quad_2d(&g_quad_2d_std);
}

template <typename Scalar> void Solution<Scalar>::free()
{
    mono_coeffs.reset();
    elem_orders.reset();
    elem_coeffs[0].reset();
    elem_coeffs[1].reset();
    deriv_buffer.reset();
    derivative_blocks_of = -1;
    for (auto& component : deriv_coeffs)
        for (auto& block : component)
            block = nullptr;
    space_type = VOSMEK_INVALID_SPACE;
    origin.reset();
}

template <typename Scalar> void Solution<Scalar>::set_transformation_enabled(bool enable)
{
    if (enable != transformation_enabled)
        this->invalidate_values();
    transformation_enabled = enable;
}

namespace
{

/// Whether two meshes hold the same elements: ids, refinement trees, vertices (ids and
/// coordinates), edge nodes with their boundary markers, element markers and curvature. Two
/// reference meshes made from one coarse mesh compare equal.
bool same_elements(const Mesh& a, const Mesh& b)
{
    if (&a == &b)
        return true;
    if (a.get_max_element_id() != b.get_max_element_id())
        return false;
    auto same_node = [](const Node* p, const Node* q) {
        return p->id == q->id && p->type == q->type && p->bnd == q->bnd;
    };
    for (int id = 0; id < a.get_max_element_id(); ++id) {
        const Element* e = a.get_element_fast(id);
        const Element* f = b.get_element_fast(id);
        if ((e == nullptr) != (f == nullptr))
            return false;
        if (e == nullptr || (!e->used && !f->used))
            continue;
        if (e->used != f->used || e->active != f->active || e->nvert != f->nvert ||
            e->marker != f->marker || (e->cm == nullptr) != (f->cm == nullptr))
            return false;
        for (unsigned k = 0; k < e->nvert; ++k) {
            if (!same_node(e->vn[k], f->vn[k]) || e->vn[k]->x != f->vn[k]->x ||
                e->vn[k]->y != f->vn[k]->y)
                return false;
            if (e->active) {
                if (!same_node(e->en[k], f->en[k]) || e->en[k]->marker != f->en[k]->marker)
                    return false;
            } else if ((e->sons[k] == nullptr) != (f->sons[k] == nullptr) ||
                       (e->sons[k] != nullptr && e->sons[k]->id != f->sons[k]->id)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

template <typename Scalar> bool Solution<Scalar>::lives_on(const Space<Scalar>& space) const
{
    if (type != COMPUTED || origin == nullptr || !origin->lift_added || this->mesh == nullptr)
        return false;
    const MeshSharedPtr& space_mesh = space.get_mesh();
    if (space_mesh == nullptr || space.get_shapeset() == nullptr ||
        origin->type != space.get_type() || origin->shapeset_id != space.get_shapeset()->get_id() ||
        origin->conditions != space.get_essential_bcs())
        return false;
    const int count = space_mesh->get_max_element_id();
    if (static_cast<int>(origin->orders.size()) != count ||
        !same_elements(*this->mesh, *space_mesh))
        return false;
    for (int id = 0; id < count; ++id) {
        const Element* e = space_mesh->get_element_fast(id);
        const bool active = e != nullptr && e->used && e->active;
        if (origin->orders[id] != (active ? space.get_element_order(id) : -1))
            return false;
    }
    return true;
}

template <typename Scalar> int Solution<Scalar>::get_elem_order(int id) const
{
    VOSMEK_ASSERT(id >= 0 && id < num_elems);
    return elem_orders[id];
}

template <typename Scalar> int Solution<Scalar>::get_elem_coeffs_offset(int component, int id) const
{
    VOSMEK_ASSERT(component >= 0 && component < this->num_components && id >= 0 && id < num_elems);
    return elem_coeffs[component][id];
}

template <typename Scalar> bool Solution<Scalar>::isOkay() const
{
    if (type == UNDEFINED)
        throw Exceptions::Exception("Uninitialized space type.");
    if (type != EXACT && space_type == VOSMEK_INVALID_SPACE)
        return false;
    return MeshFunction<Scalar>::isOkay();
}

template <typename Scalar> const ExactSolution<Scalar>* Solution<Scalar>::as_exact() const
{
    const auto* exact = dynamic_cast<const ExactSolution<Scalar>*>(this);
    if (exact == nullptr)
        throw Exceptions::Exception("Uninitialized solution.");
    return exact;
}

template <typename Scalar> void Solution<Scalar>::alloc_deriv_buffer()
{
    deriv_buffer.reset(malloc_with_check<Scalar>(
        static_cast<std::size_t>(this->num_components) * deriv_buffer_per_component, this));
    derivative_blocks_of = -1;
    for (auto& component : deriv_coeffs)
        for (auto& block : component)
            block = nullptr;
    // Forget the active element so that the next selection rebuilds the derivative blocks.
    this->element = nullptr;
    this->reset_transform();
}

// --- building from coefficients
// -------------------------------------------------------------------

template <typename Scalar>
void Solution<Scalar>::check_coeff_inputs(const SpaceSharedPtr<Scalar>& space,
                                          const PrecalcShapeset* pss, const Scalar* coeffs) const
{
    if (space == nullptr || space->get_mesh() == nullptr)
        throw Exceptions::Exception("Mesh == nullptr in Solution<Scalar>::set_coeff_vector().");
    if (pss == nullptr)
        throw Exceptions::NullException(2);
    if (coeffs == nullptr)
        throw Exceptions::NullException(3);
    if (!space->is_up_to_date())
        throw Exceptions::Exception("Provided 'space' is not up to date.");
    if (space->get_shapeset() != pss->get_shapeset())
        throw Exceptions::Exception("Provided 'space' and 'pss' must have the same shapesets.");
}

template <typename Scalar>
int Solution<Scalar>::monomial_order(const Space<Scalar>& space, Element* e) const
{
    // The element's orders and those of its edges, as the numbering keeps it per element.
    int o = space.get_function_order(e);
    // Vector shapesets reach one degree above their order (also at the highest order, so that
    // the monomial form reproduces every function of the space).
    if (space.get_shapeset()->get_num_components() == 2)
        ++o;
    if (o > V2D_MAX_MONO_ORDER)
        throw Exceptions::ValueException("monomial order", o, V2D_MAX_MONO_ORDER);
    return o;
}

namespace
{

/// Adds weights[k] times the blocks of `count` shape functions (shapes[k] + offset, n entries
/// each) to block, in the order of k: four shapes to each pass over the block, the partial sum of
/// an entry kept between them, so that each entry takes its terms one after the other as a pass
/// per shape would add them.
template <typename Scalar>
[[gnu::always_inline]] inline void
add_weighted_blocks(Scalar* block, int n, std::size_t count, const Scalar* weights,
                    const double* const* shapes, std::size_t offset)
{
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const double* s0 = shapes[k] + offset;
        const double* s1 = shapes[k + 1] + offset;
        const double* s2 = shapes[k + 2] + offset;
        const double* s3 = shapes[k + 3] + offset;
        const Scalar w0 = weights[k], w1 = weights[k + 1], w2 = weights[k + 2], w3 = weights[k + 3];
        for (int j = 0; j < n; ++j) {
            Scalar v = block[j];
            v += w0 * s0[j];
            v += w1 * s1[j];
            v += w2 * s2[j];
            v += w3 * s3[j];
            block[j] = v;
        }
    }
    for (; k < count; ++k) {
        const double* shape = shapes[k] + offset;
        const Scalar w = weights[k];
        for (int j = 0; j < n; ++j)
            block[j] += w * shape[j];
    }
}

/// add_weighted_blocks of real blocks, built for AVX2 too (products and sums stay separate
/// operations, so both builds give the same numbers).
__attribute__((target_clones("avx2", "default"))) void
add_weighted_blocks(double* block, int n, std::size_t count, const double* weights,
                    const double* const* shapes, std::size_t offset)
{
    add_weighted_blocks<double>(block, n, count, weights, shapes, offset);
}

} // namespace

template <typename Scalar>
void Solution<Scalar>::interpolate_element(const Space<Scalar>& space, PrecalcShapeset& pss, int id,
                                           int offset, const Scalar* coeffs, int first_dof,
                                           bool add_dir_lift, int start_index, AsmList& al)
{
    Element* e = this->mesh->get_element_fast(id);
    const int mode = e->get_mode();
    const int o = elem_orders[id];
    const int n = block_size(o, mode);
    space.get_element_assembly_list(e, &al);
    pss.set_active_element(e);
    pss.reset_transform();

    Scalar* blocks[2] = {nullptr, nullptr};
    for (int l = 0; l < this->num_components; ++l) {
        blocks[l] = mono_coeffs.get() + offset + l * n;
        std::fill(blocks[l], blocks[l] + n, Scalar(0.0));
    }
    // The interpolation at the Chebyshev points is linear: the block is the weighted sum of the
    // blocks of the shape functions, or, where the cache has no room for them, the solve of the
    // weighted sum of their values.
    BuildScratch<Scalar>& scratch = build_scratch<Scalar>();
    MonoShapeCache::Local& local = scratch.shapes_used;
    std::vector<MonoShapeCache::Key>& keys = scratch.keys;
    std::vector<Scalar>& weights = scratch.weights;
    std::vector<const double*>& shapes = scratch.shapes;
    MonoShapeCache& cache = MonoShapeCache::instance();
    const int shapeset = space.get_shapeset()->get_id();
    auto weight_of = [&](unsigned int k) {
        const int dof = al.dof[k];
        if (dof >= 0)
            return coeffs[start_index + dof - first_dof] * al.coef[k];
        return (add_dir_lift ? Scalar(1.0) : Scalar(0.0)) * al.coef[k];
    };
    // At the first shape this thread has not used yet, the shapes of the element from there on
    // are made ready together.
    weights.clear();
    shapes.clear();
    bool prepared = false;
    bool summed = true;
    for (unsigned int k = 0; k < al.cnt && summed; ++k) {
        const Scalar weight = weight_of(k);
        if (weight == Scalar(0.0))
            continue;
        const MonoShapeCache::Key key{shapeset, mode, o, al.idx[k]};
        const MonoShapeCache::Coefficients* shape = local.find(key);
        if (shape == nullptr) {
            if (!prepared) {
                keys.clear();
                for (unsigned int rest = k; rest < al.cnt; ++rest)
                    if (weight_of(rest) != Scalar(0.0))
                        keys.push_back({shapeset, mode, o, al.idx[rest]});
                cache.prepare(keys, pss, this->num_components, local);
                prepared = true;
            }
            shape = cache.get(key, pss, this->num_components, local);
        }
        summed = shape != nullptr;
        if (summed) {
            weights.push_back(weight);
            shapes.push_back(shape->data());
        }
    }
    if (summed) {
        for (int l = 0; l < this->num_components; ++l)
            add_weighted_blocks(blocks[l], n, weights.size(), weights.data(), shapes.data(),
                                static_cast<std::size_t>(l) * n);
        return;
    }

    for (int l = 0; l < this->num_components; ++l)
        std::fill(blocks[l], blocks[l] + n, Scalar(0.0));
    for (unsigned int k = 0; k < al.cnt; ++k) {
        const Scalar weight = weight_of(k);
        if (weight == Scalar(0.0))
            continue;
        pss.set_active_shape(al.idx[k]);
        pss.set_quad_order(o, V2D_VAL_0 | V2D_VAL_1);
        for (int l = 0; l < this->num_components; ++l) {
            const double* shape_values = pss.get_fn_values(l);
            for (int j = 0; j < n; ++j)
                blocks[l][j] += weight * shape_values[j];
        }
    }
    const MonoLuCache::Factor& lu = MonoLuCache::instance().get(mode, o);
    for (int l = 0; l < this->num_components; ++l)
        solve_with_lu(lu, blocks[l]);
}

namespace
{

/// The checks of a space whose coefficients a solution is built from, before a shapeset cache is
/// made for it.
template <typename Scalar> void require_shapeset_and_mesh(const SpaceSharedPtr<Scalar>& space)
{
    if (space != nullptr && space->get_shapeset() == nullptr)
        throw Exceptions::Exception(
            "Space->shapeset == nullptr in Solution<Scalar>::set_coeff_vector().");
    if (space == nullptr || space->get_mesh() == nullptr)
        throw Exceptions::Exception("Mesh == nullptr in Solution<Scalar>::set_coeff_vector().");
}

} // namespace

template <typename Scalar>
void Solution<Scalar>::make_layout(const Space<Scalar>& space, SolutionPlan<Scalar>& plan) const
{
    plan.clear();
    const Mesh& mesh = *space.get_mesh();
    const int elems = mesh.get_max_element_id();
    const int components = space.get_shapeset()->get_num_components();
    plan.num_components = components;
    plan.elem_orders.assign(elems, 0);
    for (int l = 0; l < components; ++l)
        plan.elem_coeffs[l].assign(elems, 0);
    plan.space_orders.assign(elems, -1);
    int offset = 0;
    for (int id = 0; id < elems; ++id) {
        Element* e = mesh.get_element_fast(id);
        if (e == nullptr || !e->used || !e->active)
            continue;
        plan.space_orders[id] = space.get_element_order(id);
        const int o = monomial_order(space, e);
        const int n = block_size(o, e->get_mode());
        plan.elem_orders[id] = o;
        for (int l = 0; l < components; ++l)
            plan.elem_coeffs[l][id] = offset + l * n;
        plan.active.push_back(id);
        plan.offsets.push_back(offset);
        offset += components * n;
    }
    plan.num_coeffs = offset;
    plan.interpolated.assign(plan.active.size(), true);
    plan.first_term.assign(plan.active.size() + 1, 0);
}

template <typename Scalar>
void Solution<Scalar>::make_plan(const Space<Scalar>& space, PrecalcShapeset& pss,
                                 SolutionPlan<Scalar>& plan) const
{
    make_layout(space, plan);
    plan.space = &space;
    plan.numbering_id = space.get_numbering_id();
    plan.space_seq = space.get_seq();
    plan.mesh_seq = space.get_mesh()->get_seq();

    const Mesh& mesh = *space.get_mesh();
    const int shapeset = space.get_shapeset()->get_id();
    const int first_dof = space.get_first_dof();
    MonoShapeCache::Local& local = build_scratch<Scalar>().shapes_used;
    std::vector<MonoShapeCache::Key> keys;
    AsmList al;
    for (std::size_t k = 0; k < plan.active.size(); ++k) {
        plan.first_term[k] = static_cast<int>(plan.term_dof.size());
        Element* e = mesh.get_element_fast(plan.active[k]);
        if (!space.assembly_list_is_fixed(e))
            continue;
        const int mode = e->get_mode();
        const int o = plan.elem_orders[e->id];
        space.get_element_assembly_list(e, &al);
        pss.set_active_element(e);
        pss.reset_transform();
        keys.clear();
        for (unsigned int i = 0; i < al.cnt; ++i)
            keys.push_back({shapeset, mode, o, al.idx[i]});
        MonoShapeCache::instance().prepare(keys, pss, plan.num_components, local);
        bool planned = true;
        for (unsigned int i = 0; i < al.cnt && planned; ++i) {
            const MonoShapeCache::Coefficients* shape =
                MonoShapeCache::instance().get(keys[i], pss, plan.num_components, local);
            planned = shape != nullptr && al.dof[i] >= 0;
            if (!planned)
                break;
            plan.term_dof.push_back(al.dof[i] - first_dof);
            plan.term_coef.push_back(al.coef[i]);
            plan.term_shape.push_back(shape->data());
        }
        if (!planned) {
            // A cache without room for the element's shape functions: interpolated as without a
            // plan.
            plan.term_dof.resize(plan.first_term[k]);
            plan.term_coef.resize(plan.first_term[k]);
            plan.term_shape.resize(plan.first_term[k]);
            continue;
        }
        plan.interpolated[k] = false;
    }
    plan.first_term[plan.active.size()] = static_cast<int>(plan.term_dof.size());
}

template <typename Scalar>
void Solution<Scalar>::build(const SpaceSharedPtr<Scalar>& space, const PrecalcShapeset& pss,
                             const Scalar* coeffs, bool add_dir_lift, int start_index,
                             const SolutionPlan<Scalar>& plan)
{
    free();
    space_type = space->get_type();
    this->num_components = plan.num_components;
    type = COMPUTED;
    this->mesh = space->get_mesh();

    num_elems = static_cast<int>(plan.elem_orders.size());
    elem_orders.reset(calloc_with_check<int>(num_elems, this));
    std::copy(plan.elem_orders.begin(), plan.elem_orders.end(), elem_orders.get());
    for (int l = 0; l < this->num_components; ++l) {
        elem_coeffs[l].reset(calloc_with_check<int>(num_elems, this));
        std::copy(plan.elem_coeffs[l].begin(), plan.elem_coeffs[l].end(), elem_coeffs[l].get());
    }
    num_coeffs = plan.num_coeffs;
    mono_coeffs.reset(malloc_with_check<Scalar>(num_coeffs, this));

    // The planned elements sum the blocks of their shape functions with the weights
    // interpolate_element gives them, in the same order; the others are interpolated.
    const auto sum_terms = [&](std::size_t k) {
        const int id = plan.active[k];
        const int n =
            block_size(plan.elem_orders[id], this->mesh->get_element_fast(id)->get_mode());
        Scalar* blocks[2] = {nullptr, nullptr};
        for (int l = 0; l < this->num_components; ++l) {
            blocks[l] = mono_coeffs.get() + plan.offsets[k] + l * n;
            std::fill(blocks[l], blocks[l] + n, Scalar(0.0));
        }
        BuildScratch<Scalar>& scratch = build_scratch<Scalar>();
        std::vector<Scalar>& weights = scratch.weights;
        std::vector<const double*>& shapes = scratch.shapes;
        weights.clear();
        shapes.clear();
        for (int t = plan.first_term[k]; t < plan.first_term[k + 1]; ++t) {
            const Scalar weight = coeffs[start_index + plan.term_dof[t]] * plan.term_coef[t];
            if (weight == Scalar(0.0))
                continue;
            weights.push_back(weight);
            shapes.push_back(plan.term_shape[t]);
        }
        for (int l = 0; l < this->num_components; ++l)
            add_weighted_blocks(blocks[l], n, weights.size(), weights.data(), shapes.data(),
                                static_cast<std::size_t>(l) * n);
    };

    // Elements are independent: each thread interpolates its own with its own shape functions.
    const int first_dof = space->get_first_dof();
    const int count = static_cast<int>(plan.active.size());
    // Below this many elements to interpolate, or terms to sum (each a few multiply-adds), starting
    // the threads costs more than the work (a millisecond of it and more repays them); an element
    // to interpolate weighs as much as the terms of its share of the threshold (some hundreds of
    // them gain little on the threads, each of which fills its own tables of shape functions).
    constexpr std::size_t parallel_elements = 512;
    constexpr std::size_t parallel_terms = 1 << 17;
    const std::size_t work = static_cast<std::size_t>(count - plan.planned_elements()) *
                                 (parallel_terms / parallel_elements) +
                             static_cast<std::size_t>(plan.first_term.back());
    const int threads =
        team_size(work, parallel_terms,
                  Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount));
    std::string failure;
    std::mutex failure_mutex;
    // Chunks of elements in turn to whichever thread is free.
    constexpr int chunk = 32;
    std::atomic<int> next{0};
    run_team(threads, [&](int) {
        PrecalcShapeset local_pss(pss.get_shapeset());
        local_pss.set_quad_2d(&get_cheb_quad());
        AsmList al;
        for (int first = next.fetch_add(chunk); first < count; first = next.fetch_add(chunk))
            for (int k = first; k < std::min(count, first + chunk); ++k) {
                try {
                    if (plan.interpolated[k])
                        interpolate_element(*space, local_pss, plan.active[k], plan.offsets[k],
                                            coeffs, first_dof, add_dir_lift, start_index, al);
                    else
                        sum_terms(k);
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> lock(failure_mutex);
                    failure = e.what();
                }
            }
    });
    if (!failure.empty())
        throw Exceptions::Exception("%s", failure.c_str());

    auto built_on = std::make_shared<Origin>();
    built_on->type = space->get_type();
    built_on->shapeset_id = space->get_shapeset()->get_id();
    built_on->conditions = space->get_essential_bcs();
    built_on->lift_added = add_dir_lift;
    built_on->orders = plan.space_orders;
    origin = std::move(built_on);

    alloc_deriv_buffer();
}

template <typename Scalar>
void Solution<Scalar>::set_coeff_vector(SpaceSharedPtr<Scalar> space, PrecalcShapeset* pss,
                                        const Scalar* coeffs, bool add_dir_lift, int start_index)
{
    if (class_verbose)
        Vosmek::Mixins::Loggable::Static::info("Solution: set_coeff_vector called.");
    check_coeff_inputs(space, pss, coeffs);

    // Interpolation at the Chebyshev points, then the monomial coefficients by the cached LU.
    SolutionPlan<Scalar> layout;
    make_layout(*space, layout);
    build(space, *pss, coeffs, add_dir_lift, start_index, layout);
    if (class_verbose)
        Vosmek::Mixins::Loggable::Static::info("Solution: set_coeff_vector - done.");
}

template <typename Scalar>
void Solution<Scalar>::set_coeff_vector(SpaceSharedPtr<Scalar> space, const Scalar* coeffs,
                                        bool add_dir_lift, int start_index,
                                        SolutionPlan<Scalar>& plan)
{
    require_shapeset_and_mesh(space);
    PrecalcShapeset pss(space->get_shapeset());
    check_coeff_inputs(space, &pss, coeffs);
    if (!plan.is_current(*space)) {
        pss.set_quad_2d(&get_cheb_quad());
        make_plan(*space, pss, plan);
    }
    build(space, pss, coeffs, add_dir_lift, start_index, plan);
}

template <typename Scalar>
void Solution<Scalar>::set_coeff_vector(SpaceSharedPtr<Scalar> space, const Scalar* coeffs,
                                        bool add_dir_lift, int start_index)
{
    require_shapeset_and_mesh(space);
    PrecalcShapeset pss(space->get_shapeset());
    set_coeff_vector(space, &pss, coeffs, add_dir_lift, start_index);
}

template <typename Scalar>
void Solution<Scalar>::set_coeff_vector(SpaceSharedPtr<Scalar> space,
                                        const Algebra::Vector<Scalar>* vec, bool add_dir_lift,
                                        int start_index)
{
    if (vec == nullptr)
        throw Exceptions::NullException(2);
    if (space == nullptr || space->get_mesh() == nullptr)
        throw Exceptions::Exception("Mesh == nullptr in Solution<Scalar>::set_coeff_vector().");
    space_type = space->get_type();
    std::unique_ptr<Scalar[]> coeffs(malloc_with_check<Scalar>(vec->get_size(), this));
    if (coeffs == nullptr) // an empty vector: a space without DOFs
        coeffs.reset(new Scalar[1]());
    vec->copy_to(coeffs.get());
    set_coeff_vector(space, coeffs.get(), add_dir_lift, start_index);
}

template <typename Scalar>
void Solution<Scalar>::vector_to_solution(const Scalar* vec, SpaceSharedPtr<Scalar> space,
                                          MeshFunctionSharedPtr<Scalar> sln, bool add_dir_lift,
                                          int start_index)
{
    if (vec == nullptr)
        throw Exceptions::NullException(1);
    auto* solution = dynamic_cast<Solution<Scalar>*>(sln.get());
    if (solution == nullptr)
        throw Exceptions::Exception(
            "Passed solution is in fact not a Solution instance in vector_to_solution().");
    solution->set_coeff_vector(space, vec, add_dir_lift, start_index);
}

template <typename Scalar>
void Solution<Scalar>::vector_to_solution(const Scalar* vec, SpaceSharedPtr<Scalar> space,
                                          Solution<Scalar>* sln, bool add_dir_lift, int start_index)
{
    if (vec == nullptr)
        throw Exceptions::NullException(1);
    if (sln == nullptr)
        throw Exceptions::NullException(3);
    sln->set_coeff_vector(space, vec, add_dir_lift, start_index);
}

template <typename Scalar>
void Solution<Scalar>::vector_to_solutions(
    const Scalar* vec, const std::vector<SpaceSharedPtr<Scalar>>& spaces,
    const std::vector<MeshFunctionSharedPtr<Scalar>>& solutions,
    const std::vector<bool>& add_dir_lift, const std::vector<int>& start_indices)
{
    if (vec == nullptr)
        throw Exceptions::NullException(1);
    if (spaces.size() != solutions.size())
        throw Exceptions::LengthException(2, 3, static_cast<int>(spaces.size()),
                                          static_cast<int>(solutions.size()));
    std::vector<int> starts = start_indices;
    if (starts.empty()) {
        int running = 0;
        for (const auto& space : spaces) {
            starts.push_back(running);
            running += space->get_num_dofs();
        }
    } else if (starts.size() != spaces.size()) {
        throw Exceptions::Exception("Mismatched start indices in vector_to_solutions().");
    }
    // A lift list, when given, holds one flag per space.
    if (!add_dir_lift.empty() && add_dir_lift.size() != spaces.size())
        throw Exceptions::LengthException(4, static_cast<int>(add_dir_lift.size()),
                                          static_cast<int>(spaces.size()));
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        if (class_verbose)
            Vosmek::Mixins::Loggable::Static::info("Vector to Solution: %d-th solution",
                                                   static_cast<int>(i));
        const bool lift = add_dir_lift.empty() ? true : bool(add_dir_lift[i]);
        vector_to_solution(vec, spaces[i], solutions[i], lift, starts[i]);
    }
}

template <typename Scalar>
void Solution<Scalar>::vector_to_solutions(
    const Scalar* vec, const std::vector<SpaceSharedPtr<Scalar>>& spaces,
    const std::vector<MeshFunctionSharedPtr<Scalar>>& solutions,
    std::vector<SolutionPlan<Scalar>>& plans)
{
    if (vec == nullptr)
        throw Exceptions::NullException(1);
    if (spaces.size() != solutions.size())
        throw Exceptions::LengthException(2, 3, static_cast<int>(spaces.size()),
                                          static_cast<int>(solutions.size()));
    plans.resize(spaces.size());
    int start = 0;
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        auto* solution = dynamic_cast<Solution<Scalar>*>(solutions[i].get());
        if (solution == nullptr)
            throw Exceptions::Exception(
                "Passed solution is in fact not a Solution instance in vector_to_solution().");
        solution->set_coeff_vector(spaces[i], vec, /* add_dir_lift = */ true, start, plans[i]);
        start += spaces[i]->get_num_dofs();
    }
}

// --- evaluation
// -------------------------------------------------------------------------------------

template <typename Scalar> void Solution<Scalar>::build_derivative_blocks(Element* e)
{
    const int mode = e->get_mode();
    const int o = elem_orders[e->id];
    const int n = block_size(o, mode);
    for (int l = 0; l < this->num_components; ++l) {
        const Scalar* value = mono_coeffs.get() + elem_coeffs[l][e->id];
        Scalar* dx = deriv_buffer.get() + 2 * n * l;
        Scalar* dy = dx + n;
        deriv_coeffs[l][0] = value;
        deriv_coeffs[l][1] = dx;
        deriv_coeffs[l][2] = dy;

        // d/dx keeps every row's length: (c0 .. cd) -> (0, d c0, (d-1) c1, .., 1 c(d-1)).
        int start = 0;
        for (int f = 0; f <= o; ++f) {
            const int d = row_degree(f, o, mode);
            dx[start] = Scalar(0.0);
            for (int i = 0; i < d; ++i)
                dx[start + i + 1] = Scalar(double(d - i)) * value[start + i];
            start += d + 1;
        }

        // d/dy moves row f, times (o - f), one row down (y^(o-f) -> y^(o-f-1)); row 0 is zero.
        const int row0 = row_degree(0, o, mode) + 1;
        std::fill(dy, dy + row0, Scalar(0.0));
        int src = 0;
        int dst = row0;
        for (int f = 0; f < o; ++f) {
            const int d = row_degree(f, o, mode);
            const int next = row_degree(f + 1, o, mode);
            // On triangles the next row is one longer: its leading x^(f+1) entry is 0.
            for (int pad = 0; pad < next - d; ++pad)
                dy[dst++] = Scalar(0.0);
            for (int i = 0; i <= d; ++i)
                dy[dst++] = Scalar(double(o - f)) * value[src + i];
            src += d + 1;
        }
    }
}

template <typename Scalar> void Solution<Scalar>::set_active_element(Element* e)
{
    if (type == UNDEFINED)
        throw Exceptions::Exception("Uninitialized solution.");
    if (type == COMPUTED && e != nullptr && (e->id < 0 || e->id >= num_elems))
        throw Exceptions::Exception("Element #%d does not belong to the mesh of the solution "
                                    "(element ids below %d).",
                                    e->id, num_elems);
    MeshFunction<Scalar>::set_active_element(e);
    if (e == nullptr)
        return;
    if (type == COMPUTED) {
        this->order = elem_orders[e->id];
        // The blocks follow the element's coefficients alone: an element set again, as the sons
        // of one element are visited one after the other, keeps them.
        if (e->id != derivative_blocks_of) {
            build_derivative_blocks(e);
            derivative_blocks_of = e->id;
        }
    } else {
        double x = 0.0, y = 0.0;
        e->get_center(x, y);
        this->order = as_exact()->ord(x, y).get_order();
    }
}

namespace
{

/// Points evaluated together in registers.
constexpr int monomial_points = 16;

/// evaluate_monomials for monomial_points points: the partial sums stay in registers from the
/// first coefficient to the last instead of going to memory and back at each.
[[gnu::always_inline]] inline void evaluate_monomials_at_block(const double* c, int element_order,
                                                               int mode, const double* x,
                                                               const double* y, double* result)
{
    constexpr int n = monomial_points;
    double xs[n], ys[n], sum[n], row[n];
    for (int i = 0; i < n; ++i) {
        xs[i] = x[i];
        ys[i] = y[i];
    }
    for (int f = 0; f <= element_order; ++f) {
        const int d = row_degree(f, element_order, mode);
        if (f == 0) {
            for (int i = 0; i < n; ++i)
                sum[i] = c[0];
            for (int a = 1; a <= d; ++a)
                for (int i = 0; i < n; ++i)
                    sum[i] = sum[i] * xs[i] + c[a];
        } else {
            for (int i = 0; i < n; ++i)
                row[i] = c[0];
            for (int a = 1; a <= d; ++a)
                for (int i = 0; i < n; ++i)
                    row[i] = row[i] * xs[i] + c[a];
            for (int i = 0; i < n; ++i)
                sum[i] = sum[i] * ys[i] + row[i];
        }
        c += d + 1;
    }
    for (int i = 0; i < n; ++i)
        result[i] = sum[i];
}

/// The values of a monomial block at np points, np a multiple of monomial_points: Horner's scheme
/// in x for every row of the block, then in y over the rows. The points are independent, so each
/// step runs over many points at once: the loops vectorise, and no point waits on its own chain of
/// products. Built for AVX2 too where the processor has it (products and sums stay separate
/// operations, so both builds give the same numbers).
__attribute__((target_clones("avx2", "default"))) void
evaluate_monomials(const double* c, int element_order, int mode, int np, const double* x,
                   const double* y, double* result)
{
    for (int first = 0; first < np; first += monomial_points)
        evaluate_monomials_at_block(c, element_order, mode, x + first, y + first, result + first);
}

/// np rounded up to whole blocks of points.
int whole_blocks(int np)
{
    return (np + monomial_points - 1) / monomial_points * monomial_points;
}

/// The most points along a side of a grid of quadrature points.
constexpr int max_grid_side = 16;

/// The side n of a grid of np points with 2 <= n <= max_grid_side, or 0.
int square_side(int np)
{
    int n = 0;
    while (n * n < np)
        ++n;
    return n * n == np && n >= 2 && n <= max_grid_side ? n : 0;
}

/// The side n of the grid the points of table `table` of `quad` form, point i * n + j at (x of
/// point i * n, y of point j), as the tensor-product rules of quadrilaterals lay them out; 0 when
/// they form none. The volume rules of a quadrature that says they are such grids are taken at
/// its word; edge rules are points on a line, whatever their count.
int grid_side(const Quad2D& quad, int mode, int table, const double3* pt, int np)
{
    const int n = square_side(np);
    if (n == 0)
        return 0;
    if (quad.has_grid_tables(mode) && table <= quad.get_max_order(mode))
        return n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (pt[i * n + j][0] != pt[i * n][0] || pt[i * n + j][1] != pt[j][1])
                return 0;
    return n;
}

/// Four doubles in one register, a scalar operand standing for four copies of itself (the
/// compiler's vector extension: products and sums stay separate operations).
typedef double Double4 __attribute__((vector_size(32)));

/// evaluate_monomials of a quadrilateral's block at the n x n points of a grid, point i * n + j at
/// (x[i], y[j]), n <= 4 Chunks, the coordinates past n zero. A row of the block is a polynomial
/// in x alone: it is evaluated once for each x of the grid instead of once for each point, and
/// Horner's scheme in y then runs over the rows at every point, four points to a register. Each
/// point takes the operations evaluate_monomials gives it, in the same order, so the numbers are
/// the same; the products in x fall from n^2 (o + 1)^2 to n (o + 1)^2.
template <int Chunks>
[[gnu::always_inline]] inline void evaluate_grid_chunks(const double* c, int element_order, int n,
                                                        const double* x, const double* y,
                                                        double* result)
{
    constexpr int lanes = 4 * Chunks;
    const int m = element_order + 1;
    Double4 xs[Chunks], ys[Chunks];
    std::memcpy(xs, x, sizeof xs);
    std::memcpy(ys, y, sizeof ys);
    // rows[f][i]: row f of the block at x[i].
    double rows[V2D_MAX_MONO_ORDER + 1][lanes];
    for (int f = 0; f < m; ++f) {
        const double* cf = c + f * m;
        const double first = cf[0];
        Double4 row[Chunks];
        for (int k = 0; k < Chunks; ++k)
            row[k] = Double4{first, first, first, first};
        for (int a = 1; a < m; ++a)
            for (int k = 0; k < Chunks; ++k)
                row[k] = row[k] * xs[k] + cf[a];
        std::memcpy(rows[f], row, sizeof row);
    }
    for (int i = 0; i < n; ++i) {
        const double first = rows[0][i];
        Double4 sum[Chunks];
        for (int k = 0; k < Chunks; ++k)
            sum[k] = Double4{first, first, first, first};
        for (int f = 1; f < m; ++f)
            for (int k = 0; k < Chunks; ++k)
                sum[k] = sum[k] * ys[k] + rows[f][i];
        // A line's lanes past its n points fall on the start of the next line, which is stored
        // after it; the last line stores its n points alone.
        if (i + 1 < n) {
            std::memcpy(result + i * n, sum, sizeof sum);
        } else {
            double last[lanes];
            std::memcpy(last, sum, sizeof sum);
            for (int j = 0; j < n; ++j)
                result[i * n + j] = last[j];
        }
    }
}

/// The gradients (dx[i], dy[i]) taken to physical axes by the inverse map m, the same at every
/// point, as the loop over the points of a varying map takes them; built for AVX2 too.
__attribute__((target_clones("avx2", "default"))) void
map_gradients(int np, const double2x2& m, double* __restrict dx, double* __restrict dy)
{
    const double m00 = m[0][0], m01 = m[0][1], m10 = m[1][0], m11 = m[1][1];
    for (int i = 0; i < np; ++i) {
        const double x = dx[i], y = dy[i];
        dx[i] = m00 * x + m01 * y;
        dy[i] = m10 * x + m11 * y;
    }
}

/// evaluate_grid_chunks with the fewest registers of four that hold a side of n points. Built for
/// AVX2 too, as evaluate_monomials is.
__attribute__((target_clones("avx2", "default"))) void
evaluate_monomials_on_grid(const double* c, int element_order, int n, const double* x,
                           const double* y, double* result)
{
    if (n <= 4)
        evaluate_grid_chunks<1>(c, element_order, n, x, y, result);
    else if (n <= 8)
        evaluate_grid_chunks<2>(c, element_order, n, x, y, result);
    else if (n <= 12)
        evaluate_grid_chunks<3>(c, element_order, n, x, y, result);
    else
        evaluate_grid_chunks<4>(c, element_order, n, x, y, result);
}

} // namespace

template <typename Scalar>
void Solution<Scalar>::evaluate_block(int component, int kind, int element_order, int np,
                                      Scalar* out)
{
    // The points left over after the last whole block are evaluated as one more, with the zeros
    // that pad the points: a block costs about what a single point along the arrays would. Each
    // point takes the same operations either way.
    static_assert(padded_points % monomial_points == 0 && padded_points >= V2D_MAX_POINTS,
                  "the points of a solution fill whole blocks");
    const int padded = whole_blocks(np);
    if (padded <= V2D_MAX_POINTS) {
        evaluate_monomials(deriv_coeffs[component][kind], element_order, this->mode, padded,
                           points_x, points_y, out);
        return;
    }
    Scalar values[padded_points];
    evaluate_monomials(deriv_coeffs[component][kind], element_order, this->mode, padded, points_x,
                       points_y, values);
    std::copy(values, values + np, out);
}

template <typename Scalar> void Solution<Scalar>::precalculate(int order, int mask)
{
    if (type == COMPUTED)
        precalculate_computed(order, mask);
    else if (type == EXACT)
        precalculate_exact(order, mask);
    else
        throw Exceptions::Exception(
            "Cannot obtain values -- uninitialized solution. The solution was either not "
            "calculated yet or you used the assignment operator which destroys the solution on "
            "its right-hand side.");
}

template <typename Scalar> void Solution<Scalar>::precalculate_computed(int order, int mask)
{
    VOSMEK_ASSERT(this->element != nullptr);
    const Quad2D* quad = this->get_quad_2d();
    const int mode = this->mode;
    const int np = quad->get_num_points(order, mode);
    const double3* pt = quad->get_points(order, mode);

    if (transformation_enabled) {
        if (this->num_components == 1) {
            if (mask & (V2D_DX_0 | V2D_DY_0))
                mask |= V2D_DX_0 | V2D_DY_0;
        } else {
            if (mask & (V2D_VAL_0 | V2D_VAL_1))
                mask |= V2D_VAL_0 | V2D_VAL_1;
            if (space_type == VOSMEK_HCURL_SPACE && (mask & (V2D_DX_1 | V2D_DY_0)))
                mask |= V2D_DX_0 | V2D_DY_0 | V2D_DX_1 | V2D_DY_1;
        }
    }

    const TrfMatrix* m = this->current;
    const int element_order = elem_orders[this->element->id];
    // The tensor-product rules of quadrilaterals: the rows of a block are evaluated once for each
    // line of points. A point mapped the same way from the same coordinates lands on the same
    // line.
    const int side = mode == VOSMEK_MODE_QUAD ? grid_side(*quad, mode, order, pt, np) : 0;
    if (side > 0) {
        for (int i = 0; i < side; ++i) {
            points_x[i] = m->scale[0] * pt[i * side][0] + m->shift[0];
            points_y[i] = m->scale[1] * pt[i][1] + m->shift[1];
        }
        std::fill(points_x + side, points_x + max_grid_side, 0.0);
        std::fill(points_y + side, points_y + max_grid_side, 0.0);
        for (int l = 0; l < this->num_components; ++l)
            for (int kind = 0; kind < 3; ++kind)
                if (mask & v2d_kind_bit(kind, l))
                    evaluate_monomials_on_grid(deriv_coeffs[l][kind], element_order, side, points_x,
                                               points_y, this->values[l][kind]);
    } else {
        for (int i = 0; i < np; ++i) {
            points_x[i] = m->scale[0] * pt[i][0] + m->shift[0];
            points_y[i] = m->scale[1] * pt[i][1] + m->shift[1];
        }
        std::fill(points_x + np, points_x + whole_blocks(np), 0.0);
        std::fill(points_y + np, points_y + whole_blocks(np), 0.0);
        for (int l = 0; l < this->num_components; ++l)
            for (int kind = 0; kind < 3; ++kind)
                if (mask & v2d_kind_bit(kind, l))
                    evaluate_block(l, kind, element_order, np, this->values[l][kind]);
    }

    if (transformation_enabled)
        transform_values(order, np, mask);
    Function<Scalar>::precalculate(order, mask);
}

template <typename Scalar> void Solution<Scalar>::transform_values(int order, int np, int mask)
{
    RefMap* rm = this->get_refmap(true);
    const bool const_map = rm->is_jacobian_const();
    const double2x2* maps = const_map ? rm->get_const_inv_ref_map() : rm->get_inv_ref_map(order);
    auto M = [&](int i) -> const double2x2& { return const_map ? maps[0] : maps[i]; };
    auto& v = this->values;

    switch (space_type) {
    case VOSMEK_H1_SPACE:
    case VOSMEK_L2_SPACE:
        if ((mask & (V2D_DX_0 | V2D_DY_0)) != (V2D_DX_0 | V2D_DY_0))
            break;
        if (const_map)
            map_gradients(np, maps[0], v[0][1], v[0][2]);
        else
            for (int i = 0; i < np; ++i) {
                const double2x2& m = M(i);
                const Scalar dx = v[0][1][i], dy = v[0][2][i];
                v[0][1][i] = m[0][0] * dx + m[0][1] * dy;
                v[0][2][i] = m[1][0] * dx + m[1][1] * dy;
            }
        break;
    case VOSMEK_HCURL_SPACE:
        if ((mask & (V2D_VAL_0 | V2D_VAL_1)) == (V2D_VAL_0 | V2D_VAL_1))
            for (int i = 0; i < np; ++i) {
                const double2x2& m = M(i);
                const Scalar u0 = v[0][0][i], u1 = v[1][0][i];
                v[0][0][i] = m[0][0] * u0 + m[0][1] * u1;
                v[1][0][i] = m[1][0] * u0 + m[1][1] * u1;
            }
        if ((mask & 0x186) == 0x186)
            for (int i = 0; i < np; ++i) {
                const double2x2& m = M(i);
                const Scalar u0_xi = v[0][1][i], u1_xi = v[1][1][i];
                const Scalar u0_eta = v[0][2][i], u1_eta = v[1][2][i];
                // Physical derivatives of the mapped components, the map held constant; only
                // the two that the curl needs.
                v[1][1][i] = m[0][0] * (m[1][0] * u0_xi + m[1][1] * u1_xi) +
                             m[0][1] * (m[1][0] * u0_eta + m[1][1] * u1_eta);
                v[0][2][i] = m[1][0] * (m[0][0] * u0_xi + m[0][1] * u1_xi) +
                             m[1][1] * (m[0][0] * u0_eta + m[0][1] * u1_eta);
            }
        break;
    case VOSMEK_HDIV_SPACE:
        if ((mask & (V2D_VAL_0 | V2D_VAL_1)) == (V2D_VAL_0 | V2D_VAL_1))
            for (int i = 0; i < np; ++i) {
                const double2x2& m = M(i);
                const Scalar u0 = v[0][0][i], u1 = v[1][0][i];
                v[0][0][i] = m[1][1] * u0 - m[1][0] * u1;
                v[1][0][i] = m[0][0] * u1 - m[0][1] * u0;
            }
        if ((mask & 0x186) == 0x186)
            for (int i = 0; i < np; ++i) {
                const double2x2& m = M(i);
                // Derivatives of the mapped components along the reference axes, the map held
                // constant, then taken to physical axes; their divergence is det(m) times the
                // reference divergence.
                const Scalar u0_xi = m[1][1] * v[0][1][i] - m[1][0] * v[1][1][i];
                const Scalar u0_eta = m[1][1] * v[0][2][i] - m[1][0] * v[1][2][i];
                const Scalar u1_xi = m[0][0] * v[1][1][i] - m[0][1] * v[0][1][i];
                const Scalar u1_eta = m[0][0] * v[1][2][i] - m[0][1] * v[0][2][i];
                v[0][1][i] = m[0][0] * u0_xi + m[0][1] * u0_eta;
                v[0][2][i] = m[1][0] * u0_xi + m[1][1] * u0_eta;
                v[1][1][i] = m[0][0] * u1_xi + m[0][1] * u1_eta;
                v[1][2][i] = m[1][0] * u1_xi + m[1][1] * u1_eta;
            }
        break;
    default:
        break;
    }
}

template <typename Scalar> void Solution<Scalar>::precalculate_exact(int order, int mask)
{
    if (mask & ~V2D_FIRST_ORDER_KINDS)
        throw Exceptions::Exception("Cannot obtain second derivatives of an exact solution.");
    const ExactSolution<Scalar>* exact = as_exact();
    RefMap* rm = this->get_refmap(true);
    const double* x = rm->get_phys_x(order);
    const double* y = rm->get_phys_y(order);
    const int np = this->get_quad_2d()->get_num_points(order, this->mode);
    const Scalar s = exact->get_exact_factor();
    auto& v = this->values;

    // The formula fills the tables of every point in one call.
    Scalar* const value_tables[2] = {v[0][0], v[1][0]};
    Scalar* const dx_tables[2] = {v[0][1], v[1][1]};
    Scalar* const dy_tables[2] = {v[0][2], v[1][2]};
    exact->evaluate_points(np, x, y, value_tables, dx_tables, dy_tables);
    const int components = this->num_components == 1 ? 1 : 2;
    if (s != Scalar(1.0))
        for (int l = 0; l < components; ++l)
            for (int kind = 0; kind < 3; ++kind)
                for (int i = 0; i < np; ++i)
                    v[l][kind][i] *= s;
    if (this->num_components == 1 && !transformation_enabled) {
        const bool const_map = rm->is_jacobian_const();
        const double2x2* maps =
            const_map ? rm->get_const_inv_ref_map() : rm->get_inv_ref_map(order);
        for (int i = 0; i < np; ++i) {
            const double2x2& m = const_map ? maps[0] : maps[i];
            const double det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
            const Scalar dx = v[0][1][i], dy = v[0][2][i];
            v[0][1][i] = (m[1][1] * dx - m[0][1] * dy) / det;
            v[0][2][i] = (m[0][0] * dy - m[1][0] * dx) / det;
        }
    }
    Function<Scalar>::precalculate(order, mask);
}

template <typename Scalar>
Scalar Solution<Scalar>::get_ref_value(Element* e, double xi1, double xi2, int component, int kind)
{
    if (e == nullptr)
        throw Exceptions::NullException(1);
    set_active_element(e);
    VOSMEK_ASSERT(type == COMPUTED);
    VOSMEK_ASSERT(component >= 0 && component < this->num_components && kind >= 0 && kind < 3);
    const Scalar* c = deriv_coeffs[component][kind];
    const int o = elem_orders[e->id];
    const int mode = e->get_mode();
    Scalar result = 0.0;
    for (int f = 0; f <= o; ++f) {
        const int d = row_degree(f, o, mode);
        Scalar row = c[0];
        for (int a = 1; a <= d; ++a)
            row = row * xi1 + c[a];
        result = f == 0 ? row : result * xi2 + row;
        c += d + 1;
    }
    this->invalidate_values();
    return result;
}

template <typename Scalar>
std::unique_ptr<Func<Scalar>> Solution<Scalar>::get_pt_value(double x, double y, bool use_grid,
                                                             Element* e)
{
    if (type == UNDEFINED)
        throw Exceptions::Exception(
            "Cannot obtain values -- uninitialized solution. The solution was either not "
            "calculated yet or you used the assignment operator which destroys the solution on "
            "its right-hand side.");
    auto result = std::make_unique<Func<Scalar>>(1, this->num_components);

    if (type == EXACT) {
        const ExactSolution<Scalar>* exact = as_exact();
        const Scalar s = exact->get_exact_factor();
        Scalar val[2], dx[2], dy[2];
        exact->evaluate_point(x, y, val, dx, dy);
        if (this->num_components == 1) {
            result->val[0] = s * val[0];
            result->dx[0] = s * dx[0];
            result->dy[0] = s * dy[0];
        } else {
            result->val0[0] = s * val[0];
            result->val1[0] = s * val[1];
        }
        return result;
    }

    double xi1 = 0.0, xi2 = 0.0;
    if (e != nullptr)
        RefMap::untransform(e, x, y, xi1, xi2);
    else
        e = RefMap::find_element_at_point(use_grid, this->mesh, x, y, &xi1, &xi2);
    if (e == nullptr) {
        this->warn("Point (%g, %g) does not lie in any element.", x, y);
        return nullptr;
    }

    double px = 0.0, py = 0.0;
    double2x2 m;
    if (this->num_components == 1) {
        const Scalar value = get_ref_value(e, xi1, xi2, 0, 0);
        const Scalar dxi = get_ref_value(e, xi1, xi2, 0, 1);
        const Scalar deta = get_ref_value(e, xi1, xi2, 0, 2);
        this->refmap->inv_ref_map_at_point(xi1, xi2, px, py, m);
        result->val[0] = value;
        result->dx[0] = m[0][0] * dxi + m[0][1] * deta;
        result->dy[0] = m[1][0] * dxi + m[1][1] * deta;
    } else {
        const Scalar u0 = get_ref_value(e, xi1, xi2, 0, 0);
        const Scalar u1 = get_ref_value(e, xi1, xi2, 1, 0);
        this->refmap->inv_ref_map_at_point(xi1, xi2, px, py, m);
        if (space_type == VOSMEK_HDIV_SPACE) {
            // Contravariant Piola map, as in precalculate.
            result->val0[0] = m[1][1] * u0 - m[1][0] * u1;
            result->val1[0] = m[0][0] * u1 - m[0][1] * u0;
        } else {
            result->val0[0] = m[0][0] * u0 + m[0][1] * u1;
            result->val1[0] = m[1][0] * u0 + m[1][1] * u1;
        }
        Vosmek::Mixins::Loggable::Static::warn(
            "Derivatives of vector functions not implemented yet.");
    }
    return result;
}

// --- whole-function operations -------------------------------------------------------------------

template <typename Scalar> void Solution<Scalar>::copy(const MeshFunction<Scalar>* f)
{
    const auto* source = dynamic_cast<const Solution<Scalar>*>(f);
    if (source == nullptr)
        throw Exceptions::Exception("The instance is in fact not a Solution instance in copy().");
    if (source == this)
        return;
    if (source->type == UNDEFINED)
        throw Exceptions::Exception("Solution being copied is uninitialized.");
    free();
    this->mesh = source->mesh;
    type = source->type;
    space_type = source->space_type;
    this->num_components = source->num_components;
    this->validate = source->validate;
    if (source->type != COMPUTED)
        throw Exceptions::Exception("Undefined or exact solutions cannot be copied into an "
                                    "instance of Solution already coming from computation.");

    num_coeffs = source->num_coeffs;
    num_elems = source->num_elems;
    mono_coeffs.reset(malloc_with_check<Scalar>(num_coeffs, this));
    std::copy(source->mono_coeffs.get(), source->mono_coeffs.get() + num_coeffs, mono_coeffs.get());
    elem_orders.reset(malloc_with_check<int>(num_elems, this));
    std::copy(source->elem_orders.get(), source->elem_orders.get() + num_elems, elem_orders.get());
    for (int l = 0; l < this->num_components; ++l) {
        elem_coeffs[l].reset(malloc_with_check<int>(num_elems, this));
        std::copy(source->elem_coeffs[l].get(), source->elem_coeffs[l].get() + num_elems,
                  elem_coeffs[l].get());
    }
    origin = source->origin;
    alloc_deriv_buffer();
}

template <typename Scalar> std::unique_ptr<MeshFunction<Scalar>> Solution<Scalar>::clone() const
{
    auto copy = std::make_unique<Solution<Scalar>>();
    copy->copy(this);
    return copy;
}

template <typename Scalar> void Solution<Scalar>::multiply(Scalar coef)
{
    // A multiple no longer carries the space's Dirichlet lift.
    if (coef != Scalar(1))
        origin.reset();
    if (type == COMPUTED) {
        for (int i = 0; i < num_coeffs; ++i)
            mono_coeffs[i] *= coef;
        // The derivative blocks of the active element follow.
        if (this->element != nullptr && derivative_blocks_of == this->element->id)
            build_derivative_blocks(this->element);
        this->invalidate_values();
    } else if (type == EXACT) {
        auto* exact = dynamic_cast<ExactSolution<Scalar>*>(this);
        VOSMEK_ASSERT(exact != nullptr);
        exact->set_exact_factor(exact->get_exact_factor() * coef);
    } else {
        throw Exceptions::Exception("Uninitialized solution.");
    }
}

template <typename Scalar> void Solution<Scalar>::add_constant(Scalar shift)
{
    if (type != COMPUTED)
        throw Exceptions::Exception("Uninitialized solution.");
    origin.reset();
    // Horner's scheme ends every block with the monomial of degree 0 in x and y.
    for (int id = 0; id < num_elems; ++id) {
        const Element* e = this->mesh->get_element_fast(id);
        if (e == nullptr || !e->used || !e->active)
            continue;
        const int n = block_size(elem_orders[id], e->get_mode());
        for (int l = 0; l < this->num_components; ++l)
            mono_coeffs[elem_coeffs[l][id] + n - 1] += shift;
    }
    this->invalidate_values();
}

template <typename Scalar>
void Solution<Scalar>::add(const MeshFunctionSharedPtr<Scalar>& other,
                           const std::shared_ptr<Space<Scalar>>& target_space)
{
    if (!other)
        throw Exceptions::NullException(1);
    if (!target_space)
        throw Exceptions::NullException(2);
    const int ndof = target_space->get_num_dofs();
    std::unique_ptr<Scalar[]> sum(malloc_with_check<Scalar>(ndof));
    std::unique_ptr<Scalar[]> addend(malloc_with_check<Scalar>(ndof));
    if (ndof > 0) {
        // This solution goes to the projection without giving up its ownership.
        MeshFunctionSharedPtr<Scalar> self(this, [](MeshFunction<Scalar>*) {});
        OGProjection<Scalar>::project_global(target_space, self, sum.get());
        OGProjection<Scalar>::project_global(target_space, other, addend.get());
        for (int i = 0; i < ndof; ++i)
            sum[i] += addend[i];
    }
    Scalar none = 0;
    set_coeff_vector(target_space, ndof > 0 ? sum.get() : &none, true, 0);
}

template class Solution<double>;

} // namespace Vosmek::Vosmek2D
