#include "refinement_selectors/h1_proj_based_selector.h"

#include "function/mesh_function.h"
#include "mesh/element.h"
#include "mesh/refmap.h"
#include "shapeset/shapeset_h1.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vosmek::Vosmek2D
{

namespace
{
// The integration points carry polynomials up to this order: a candidate order and the
// reference solution's order, plus the curvature of the element's map, must fit.
constexpr int max_integrated_order = 20;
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
    constexpr int order = ProjBasedSelector<Scalar>::integration_order;
    rsln->set_quad_2d(&g_quad_2d_std);
    if (element->active) {
        rsln->set_active_element(element);
        rsln->set_transform(0);
        rsln->push_transform(son);
    } else {
        rsln->set_active_element(element->sons[son]);
        rsln->set_transform(0);
    }
    rsln->set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);

    const int np = g_quad_2d_std.get_num_points(order, element->get_mode());
    const Scalar* val = rsln->get_fn_values(0);
    const Scalar* dx = rsln->get_dx_values(0);
    const Scalar* dy = rsln->get_dy_values(0);

    // Derivatives in the son's own reference coordinates. The inverse map M ([0][0] dxi/dx,
    // [0][1] deta/dx, [1][0] dxi/dy, [1][1] deta/dy) is that of the element the function is
    // evaluated on: grad_element u = M^-1 grad_phys u. A sub-element scales its coordinates by
    // the current transformation: d/dxi_son = scale * d/dxi_element.
    RefMap* rm = rsln->get_refmap(true);
    const bool const_map = rm->is_jacobian_const();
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
        products.assign(all * all, std::numeric_limits<double>::quiet_NaN());
    std::vector<double> matrix(n * n, 0.0);
    for (std::size_t i = 0; i < n; i++) {
        const auto& a = this->shape_value(mode, identity, shapes[i]);
        for (std::size_t k = 0; k <= i; k++) {
            double& sum = products[std::size_t(shapes[i]) * all + shapes[k]];
            if (std::isnan(sum)) {
                const auto& b = this->shape_value(mode, identity, shapes[k]);
                sum = 0.0;
                for (int p = 0; p < np; p++)
                    sum +=
                        points[p][2] * (a[0][p] * b[0][p] + a[1][p] * b[1][p] + a[2][p] * b[2][p]);
            }
            matrix[i * n + k] = matrix[k * n + i] = sum;
        }
    }
    return matrix;
}

template <typename Scalar>
double H1ProjBasedSelector<Scalar>::evaluate_rhs_subdomain(
    int mode, int shape, const typename ProjBasedSelector<Scalar>::SubDomain& sub,
    const typename ProjBasedSelector<Scalar>::SonValues& u) const
{
    int np = 0;
    const double3* points = ProjBasedSelector<Scalar>::integration_points(mode, np);
    const auto& phi = this->shape_value(mode, sub.trf, shape);
    double sum = 0.0;
    for (int p = 0; p < np; p++)
        sum +=
            points[p][2] * (phi[0][p] * u.values[0][p] + phi[1][p] * u.values[1][p] * sub.coef_mx +
                            phi[2][p] * u.values[2][p] * sub.coef_my);
    return sum;
}

template <typename Scalar>
double H1ProjBasedSelector<Scalar>::evaluate_error_squared_subdomain(
    int mode, const std::vector<int>& shapes, const double* coeffs,
    const typename ProjBasedSelector<Scalar>::SubDomain& sub,
    const typename ProjBasedSelector<Scalar>::SonValues& u) const
{
    int np = 0;
    const double3* points = ProjBasedSelector<Scalar>::integration_points(mode, np);
    // Scratch of the calling thread, from call to call.
    thread_local std::vector<double> proj[3];
    for (auto& row : proj)
        row.assign(np, 0.0);
    for (std::size_t k = 0; k < shapes.size(); k++) {
        const auto& phi = this->shape_value(mode, sub.trf, shapes[k]);
        for (int kind = 0; kind < 3; kind++)
            for (int p = 0; p < np; p++)
                proj[kind][p] += coeffs[k] * phi[kind][p];
    }
    double sum = 0.0;
    for (int p = 0; p < np; p++) {
        const double e0 = proj[0][p] - u.values[0][p];
        const double e1 = proj[1][p] - u.values[1][p] * sub.coef_mx;
        const double e2 = proj[2][p] - u.values[2][p] * sub.coef_my;
        sum += points[p][2] * (e0 * e0 + e1 * e1 + e2 * e2);
    }
    return sum;
}

template class H1ProjBasedSelector<double>;

} // namespace Vosmek::Vosmek2D
