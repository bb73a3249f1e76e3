#include "refinement_selectors/h1_proj_based_selector.h"

#include "function/mesh_function.h"
#include "function/solution.h"
#include "mesh/element.h"
#include "mesh/refmap.h"
#include "shapeset/shapeset_h1.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Vosmek::Vosmek2D
{

namespace
{
// The integration points carry polynomials up to this order: a candidate order and the
// reference solution's order, plus the curvature of the element's map, must fit.
constexpr int max_integrated_order = 20;

/// Values of a shape in one panel of the selector's tables.
constexpr int panel_values = 8;

/// Four doubles, loaded from and stored to any address.
typedef double Lanes __attribute__((vector_size(32)));
/// Four doubles in place at any address of a double: stored to as a value, so that the sums
/// stored stay in registers instead of going through a zeroed copy on the stack.
typedef double PlacedLanes __attribute__((vector_size(32), aligned(alignof(double))));

inline void store_lanes(double* target, Lanes values)
{
    *reinterpret_cast<PlacedLanes*>(target) = values;
}

/// The sums of h1_products for the shapes k to k + 4 * groups - 1, each block of four in one
/// register.
template <int groups>
inline __attribute__((always_inline)) void
products_of_blocks(int np, const double3* points, int k, const double* table, const double* u0,
                   const double* u1, const double* u2, double cmx, double cmy, double* products)
{
    constexpr int width = 4;
    const std::size_t block = std::size_t(3) * np * width;
    const std::size_t kind_rows = std::size_t(np) * width;
    Lanes sums[groups] = {};
    const double* first = table + std::size_t(k / width) * block;
    for (int p = 0; p < np; p++) {
        const double w = points[p][2], a = u0[p], b = u1[p], c = u2[p];
        for (int g = 0; g < groups; g++) {
            const double* f = first + g * block + std::size_t(p) * width;
            Lanes f0, f1, f2;
            std::memcpy(&f0, f, sizeof f0);
            std::memcpy(&f1, f + kind_rows, sizeof f1);
            std::memcpy(&f2, f + 2 * kind_rows, sizeof f2);
            sums[g] += w * (f0 * a + f1 * b * cmx + f2 * c * cmy);
        }
    }
    for (int g = 0; g < groups; g++)
        store_lanes(products + k + g * width, sums[g]);
}

/// The H1 inner products of a function u (values u0, x derivatives u1 * cmx and y derivatives
/// u2 * cmy at the np points) with the shapes 0 to count - 1 of a table by point in blocks of four
/// shapes (`table`: entry ((k / 4) * 3 np + kind * np + p) * 4 + k % 4 for derivative kind of
/// shape k at point p): products[k] = sum_p w_p (phi0 u0 + phi1 u1 cmx + phi2 u2 cmy), summed over
/// the points in turn for every shape. Three blocks at a time, side by side.
/// Built for AVX2 too where the processor has it (products and sums stay separate operations,
/// so both builds give the same numbers).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void h1_products(int np, const double3* points, int count, const double* table, const double* u0,
                 const double* u1, const double* u2, double cmx, double cmy, double* products)
{
    constexpr int width = 4, groups = 3;
    int k = 0;
    for (; k + width * groups <= count; k += width * groups)
        products_of_blocks<groups>(np, points, k, table, u0, u1, u2, cmx, cmy, products);
    for (; k + width <= count; k += width)
        products_of_blocks<1>(np, points, k, table, u0, u1, u2, cmx, cmy, products);
    const std::size_t kind_rows = std::size_t(np) * width;
    for (; k < count; k++) {
        double sum = 0.0;
        const double* first = table + std::size_t(k / width) * 3 * kind_rows + k % width;
        for (int p = 0; p < np; p++) {
            const double* f = first + std::size_t(p) * width;
            sum += points[p][2] *
                   (f[0] * u0[p] + f[kind_rows] * u1[p] * cmx + f[2 * kind_rows] * u2[p] * cmy);
        }
        products[k] = sum;
    }
}

/// Columns of projections summed in one pass over the shapes' values.
constexpr int max_pass_orders = 6;
/// Panels ahead of the one summed whose values are fetched into the cache meanwhile.
constexpr int prefetched_panels = 4;

/// projections[j * stride + i] = sum_k coeffs[k * coeff_stride + j] phi_k[i] for the `orders`
/// (at most max_pass_orders) columns j, over the `panels` panels of panel_values values of the n
/// shapes phi_k (`panel`: value i of phi_k at offsets[k] + (i / panel_values) * panel_stride +
/// i % panel_values); k runs upwards for every entry. A panel's values are kept in registers for
/// all the columns, so that each value of a shape is loaded once for all of them; the shapes'
/// panels are read one after the other, those a few panels ahead fetched meanwhile (the tables of
/// an element's parts outgrow the cache).
template <int orders>
inline __attribute__((always_inline)) void
project_columns(int panels, int n, const std::size_t* offsets, const double* panel,
                int panel_stride, const double* coeffs, int coeff_stride, int stride,
                double* projections)
{
    constexpr int width = panel_values;
    const std::size_t ahead = std::size_t(prefetched_panels) * panel_stride;
    for (int b = 0; b < panels; b++) {
        const double* first = panel + std::size_t(b) * panel_stride;
        Lanes sums[orders][2] = {};
        for (int k = 0; k < n; k++) {
            const double* f = first + offsets[k];
            if (b + prefetched_panels < panels)
                __builtin_prefetch(f + ahead);
            Lanes low, high;
            std::memcpy(&low, f, sizeof low);
            std::memcpy(&high, f + 4, sizeof high);
            const double* c = coeffs + std::size_t(k) * coeff_stride;
            for (int j = 0; j < orders; j++) {
                sums[j][0] += c[j] * low;
                sums[j][1] += c[j] * high;
            }
        }
        for (int j = 0; j < orders; j++) {
            double* target = projections + std::size_t(j) * stride + b * width;
            store_lanes(target, sums[j][0]);
            store_lanes(target + 4, sums[j][1]);
        }
    }
}

/// project_columns<orders> for `count` from `orders` up to max_pass_orders columns.
template <int orders>
inline __attribute__((always_inline)) void
project_columns_from(int count, int panels, int n, const std::size_t* offsets, const double* panel,
                     int panel_stride, const double* coeffs, int coeff_stride, int stride,
                     double* projections)
{
    if constexpr (orders < max_pass_orders)
        if (count != orders)
            return project_columns_from<orders + 1>(count, panels, n, offsets, panel, panel_stride,
                                                    coeffs, coeff_stride, stride, projections);
    project_columns<orders>(panels, n, offsets, panel, panel_stride, coeffs, coeff_stride, stride,
                            projections);
}

/// The squared H1 errors of `num_orders` projections sum_k coeffs[k * num_orders + j] phi_k of
/// u (as in h1_products) into errors[j], the shapes phi_k read from panels as in project_columns,
/// through `projections` (panel_count(np) * panel_values values per order).
/// Built for AVX2 too where the processor has it (products and sums stay separate operations,
/// so both builds give the same numbers).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void h1_projection_errors(int np, const double3* points, int n, const std::size_t* offsets,
                          const double* panel, int panel_stride, const double* coeffs,
                          int num_orders,
                          const double* u0, const double* u1, const double* u2, double cmx,
                          double cmy, double* projections, double* errors)
{
    const int panels = (3 * np + panel_values - 1) / panel_values;
    const int stride = panels * panel_values;
    for (int first = 0; first < num_orders; first += max_pass_orders)
        project_columns_from<1>(std::min(max_pass_orders, num_orders - first), panels, n, offsets,
                                panel, panel_stride, coeffs + first, num_orders, stride,
                                projections + std::size_t(first) * stride);
    for (int j = 0; j < num_orders; j++)
        errors[j] = 0.0;
    // The terms of four points at a time, each added to its sum in turn.
    constexpr int width = 4;
    int p = 0;
    for (; p + width <= np; p += width) {
        const Lanes w = {points[p][2], points[p + 1][2], points[p + 2][2], points[p + 3][2]};
        Lanes t0, t1, t2;
        std::memcpy(&t0, u0 + p, sizeof t0);
        std::memcpy(&t1, u1 + p, sizeof t1);
        std::memcpy(&t2, u2 + p, sizeof t2);
        t1 = t1 * cmx;
        t2 = t2 * cmy;
        for (int j = 0; j < num_orders; j++) {
            const double* projection = projections + std::size_t(j) * stride;
            Lanes e0, e1, e2;
            std::memcpy(&e0, projection + p, sizeof e0);
            std::memcpy(&e1, projection + np + p, sizeof e1);
            std::memcpy(&e2, projection + 2 * np + p, sizeof e2);
            e0 -= t0;
            e1 -= t1;
            e2 -= t2;
            const Lanes terms = w * (e0 * e0 + e1 * e1 + e2 * e2);
            for (int l = 0; l < width; l++)
                errors[j] += terms[l];
        }
    }
    for (; p < np; p++) {
        const double w = points[p][2];
        const double t0 = u0[p], t1 = u1[p] * cmx, t2 = u2[p] * cmy;
        for (int j = 0; j < num_orders; j++) {
            const double* projection = projections + std::size_t(j) * stride;
            const double e0 = projection[p] - t0;
            const double e1 = projection[np + p] - t1;
            const double e2 = projection[2 * np + p] - t2;
            errors[j] += w * (e0 * e0 + e1 * e1 + e2 * e2);
        }
    }
}
} // namespace

template <typename Scalar>
H1ProjBasedSelector<Scalar>::H1ProjBasedSelector(CandidateList cand_list, int max_order,
                                                 Shapeset* user_shapeset)
    : ProjBasedSelector<Scalar>(
          cand_list, max_order, user_shapeset, OrderRange(1, 1), OrderRange(2, 10),
          user_shapeset != nullptr ? nullptr : std::make_unique<H1ShapesetJacobi>())
{
    if (user_shapeset != nullptr) {
        this->warn("Warn: The user shapeset provided for the selector has to have a correct copy "
                   "constructor implemented.");
        this->warn("Warning: The functionality for cloning user shapeset is to be implemented "
                   "yet.");
    }
}

template <typename Scalar>
void H1ProjBasedSelector<Scalar>::current_order_range(Element* element, int& min_order,
                                                      int& max_order) const
{
    min_order = 1;
    max_order = (max_integrated_order - element->iro_cache) / 2 - 1;
    if (this->max_order != -1)
        max_order = std::min(max_order, this->max_order);
}

template <typename Scalar>
void H1ProjBasedSelector<Scalar>::precalc_ref_solution(
    int son, MeshFunction<Scalar>* rsln, Element* element,
    typename ProjBasedSelector<Scalar>::SonValues& values)
{
    constexpr int top_order = ProjBasedSelector<Scalar>::integration_order;
    rsln->set_quad_2d(&g_quad_2d_std);
    if (element->active) {
        rsln->set_active_element(element);
        rsln->set_transform(0);
        rsln->push_transform(son);
    } else {
        rsln->set_active_element(element->sons[son]);
        rsln->set_transform(0);
    }
    RefMap* rm = rsln->get_refmap(true);
    const bool const_map = rm->is_jacobian_const();
    // A computed solution on an affine element is a polynomial of its order there, in the son's
    // coordinates as in the element's: the points of twice the larger of its order and the
    // candidates' integrate every product exactly. Anything else takes the finest points.
    const auto* solution = dynamic_cast<const Solution<Scalar>*>(rsln);
    const bool polynomial = const_map && solution != nullptr && solution->get_type() == COMPUTED;
    const int order = polynomial
                          ? std::min(top_order, std::max(values.order, 2 * rsln->get_fn_order()))
                          : top_order;
    values.order = order;
    rsln->set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);

    const int np = g_quad_2d_std.get_num_points(order, element->get_mode());
    const Scalar* val = rsln->get_fn_values(0);
    const Scalar* dx = rsln->get_dx_values(0);
    const Scalar* dy = rsln->get_dy_values(0);

    // Derivatives in the son's own reference coordinates. The inverse map M ([0][0] dxi/dx,
    // [0][1] deta/dx, [1][0] dxi/dy, [1][1] deta/dy) is that of the element the function is
    // evaluated on: grad_element u = M^-1 grad_phys u. A sub-element scales its coordinates by
    // the current transformation: d/dxi_son = scale * d/dxi_element.
    const double2x2* maps = const_map ? rm->get_const_inv_ref_map() : rm->get_inv_ref_map(order);
    const TrfMatrix* ctm = rsln->get_ctm();

    for (auto& row : values.values)
        row.resize(np);
    for (int i = 0; i < np; i++) {
        const double2x2& m = const_map ? maps[0] : maps[i];
        const double det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
        values.values[0][i] = val[i];
        values.values[1][i] = ctm->scale[0] * (m[1][1] * dx[i] - m[0][1] * dy[i]) / det;
        values.values[2][i] = ctm->scale[1] * (m[0][0] * dy[i] - m[1][0] * dx[i]) / det;
    }
}

template <typename Scalar>
void H1ProjBasedSelector<Scalar>::free_ref_solution_data(
    typename ProjBasedSelector<Scalar>::SonValues values[4])
{
    for (int s = 0; s < 4; s++)
        for (auto& row : values[s].values) {
            row.clear();
            row.shrink_to_fit();
        }
}

template <typename Scalar>
std::vector<double>
H1ProjBasedSelector<Scalar>::build_projection_matrix(int mode, const std::vector<int>& shapes) const
{
    constexpr int identity = ProjBasedSelector<Scalar>::identity_trf;
    int np = 0;
    const double3* points = ProjBasedSelector<Scalar>::integration_points(mode, np);
    const std::size_t n = shapes.size();
    const std::size_t all = this->shape_indices[mode].size();
    std::vector<double>& products = inner_products[mode];
    if (products.size() != all * all)
        products.assign(all * all, 0.0);
    // The products of every pair of shapes up to the last one asked for: a shape with all the
    // shapes before it and itself at once, by point. Each product is summed over the points in
    // turn, as the projections' inner products are.
    const int count = shapes.empty() ? 0 : shapes.back() + 1;
    std::vector<double> row(count), a(3 * std::size_t(np));
    for (int i = inner_products_ready[mode]; i < count; i++) {
        this->copy_shape_rows(mode, identity, i, a.data());
        h1_products(np, points, i + 1, this->shape_values_by_point(mode, identity), a.data(),
                    a.data() + np, a.data() + 2 * np, 1.0, 1.0, row.data());
        std::copy(row.begin(), row.begin() + i + 1, products.begin() + std::size_t(i) * all);
    }
    inner_products_ready[mode] = std::max(inner_products_ready[mode], count);

    std::vector<double> matrix(n * n, 0.0);
    for (std::size_t i = 0; i < n; i++)
        for (std::size_t k = 0; k <= i; k++)
            matrix[i * n + k] = matrix[k * n + i] =
                products[std::size_t(shapes[i]) * all + shapes[k]];
    return matrix;
}

template <typename Scalar>
void H1ProjBasedSelector<Scalar>::evaluate_rhs_subdomain(
    int mode, const std::vector<int>& shapes,
    const typename ProjBasedSelector<Scalar>::SubDomain& sub,
    const typename ProjBasedSelector<Scalar>::SonValues& u, double* products) const
{
    int np = 0;
    const double3* points = ProjBasedSelector<Scalar>::integration_points(mode, u.order, np);
    // Every shape up to the last one asked for, by point, then those asked for.
    if (shapes.empty())
        return;
    const int count = shapes.back() + 1;
    thread_local std::vector<double> all;
    all.resize(count);
    h1_products(np, points, count, this->shape_values_by_point(mode, sub.trf, u.order),
                u.values[0].data(), u.values[1].data(), u.values[2].data(), sub.coef_mx,
                sub.coef_my, all.data());
    for (std::size_t k = 0; k < shapes.size(); k++)
        products[k] = all[shapes[k]];
}

template <typename Scalar>
void H1ProjBasedSelector<Scalar>::evaluate_error_squared_subdomain(
    int mode, const std::vector<int>& shapes, const double* coeffs, int num_orders,
    const typename ProjBasedSelector<Scalar>::SubDomain& sub,
    const typename ProjBasedSelector<Scalar>::SonValues& u, double* errors) const
{
    int np = 0;
    const double3* points = ProjBasedSelector<Scalar>::integration_points(mode, u.order, np);
    // Scratch of the calling thread, from call to call.
    thread_local std::vector<std::size_t> offsets;
    thread_local std::vector<double> projections;
    using Base = ProjBasedSelector<Scalar>;
    static_assert(Base::panel_width == panel_values);
    offsets.resize(shapes.size());
    for (std::size_t k = 0; k < shapes.size(); k++)
        offsets[k] = Base::panel_offset(np, shapes[k]);
    projections.resize(std::size_t(Base::panel_count(np)) * panel_values * num_orders);
    h1_projection_errors(np, points, static_cast<int>(shapes.size()), offsets.data(),
                         this->shape_panels(mode, sub.trf, u.order), Base::panel_stride, coeffs,
                         num_orders, u.values[0].data(), u.values[1].data(), u.values[2].data(),
                         sub.coef_mx, sub.coef_my, projections.data(), errors);
}

template class H1ProjBasedSelector<double>;

} // namespace Vosmek::Vosmek2D
