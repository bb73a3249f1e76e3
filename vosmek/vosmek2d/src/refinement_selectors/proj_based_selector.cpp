#include "refinement_selectors/proj_based_selector.h"

#include "common/dense.h"
#include "common/exceptions.h"
#include "function/mesh_function.h"
#include "mesh/element.h"
#include "refinement_selectors/refinement_type.h"
#include "shapeset/shapeset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Orders index the error tables up to this bound.
constexpr int order_table_size = 12;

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

const TrfMatrix& son_transform(int mode, int trf)
{
    return mode == VOSMEK_MODE_TRIANGLE ? triangle_son_transforms[trf] : quad_son_transforms[trf];
}
} // namespace

// --- TrfShapeExp ------------------------------------------------------------------------------

template <typename Scalar>
ProjBasedSelector<Scalar>::TrfShapeExp::TrfShapeExp(int num_points)
    : num_points(num_points), values(new double[3 * static_cast<std::size_t>(num_points)]())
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
}

template <typename Scalar> ProjBasedSelector<Scalar>::~ProjBasedSelector() = default;

template <typename Scalar>
const double3* ProjBasedSelector<Scalar>::integration_points(int mode, int& num_points)
{
    num_points = g_quad_2d_std.get_num_points(integration_order, mode);
    return g_quad_2d_std.get_points(integration_order, mode);
}

template <typename Scalar>
void ProjBasedSelector<Scalar>::precalc_shapes(int mode, std::vector<TrfShapeExp> values[9])
{
    int np = 0;
    const double3* points = integration_points(mode, np);
    const auto& shapes = this->shape_indices[mode];
    const int num_trfs = mode == VOSMEK_MODE_TRIANGLE ? 4 : 8;

    for (int t = 0; t <= identity_trf; t++) {
        if (t >= num_trfs && t != identity_trf)
            continue;
        const TrfMatrix& m = son_transform(mode, t);
        values[t].clear();
        values[t].reserve(shapes.size());
        for (const auto& shape : shapes) {
            TrfShapeExp table(np);
            for (int i = 0; i < np; i++) {
                const double x = points[i][0] * m.scale[0] + m.shift[0];
                const double y = points[i][1] * m.scale[1] + m.shift[1];
                table[0][i] = this->shapeset->get_fn_value(shape.inx, x, y, 0, mode);
                table[1][i] = this->shapeset->get_dx_value(shape.inx, x, y, 0, mode);
                table[2][i] = this->shapeset->get_dy_value(shape.inx, x, y, 0, mode);
            }
            values[t].push_back(std::move(table));
        }
    }
}

template <typename Scalar>
const std::vector<typename ProjBasedSelector<Scalar>::TrfShapeExp>*
ProjBasedSelector<Scalar>::get_shape_values(int mode)
{
    std::lock_guard<std::mutex> lock(shape_values_mutex);
    if (!shape_values_ready[mode]) {
        precalc_shapes(mode, shape_values[mode]);
        precalc_ortho_shapes(mode, shape_values[mode]);
        shape_values_ready[mode] = true;
    }
    return shape_values[mode];
}

template <typename Scalar>
std::vector<int> ProjBasedSelector<Scalar>::shapes_up_to(int mode, int order_h, int order_v) const
{
    std::vector<int> result;
    const auto& shapes = this->shape_indices[mode];
    for (std::size_t k = 0; k < shapes.size(); k++) {
        const bool fits = mode == VOSMEK_MODE_TRIANGLE
                              ? shapes[k].order_h <= order_h
                              : shapes[k].order_h <= order_h && shapes[k].order_v <= order_v;
        if (fits)
            result.push_back(static_cast<int>(k));
    }
    return result;
}

template <typename Scalar>
const typename ProjBasedSelector<Scalar>::ProjMatrix&
ProjBasedSelector<Scalar>::get_projection_matrix(int mode, int order_h, int order_v,
                                                 const std::vector<int>& shapes)
{
    std::lock_guard<std::mutex> lock(proj_matrices_mutex);
    std::unique_ptr<ProjMatrix>& slot = proj_matrices[mode][order_h][order_v];
    if (!slot) {
        auto matrix = std::make_unique<ProjMatrix>();
        const int n = static_cast<int>(shapes.size());
        matrix->n = n;
        matrix->a = build_projection_matrix(mode, shapes);
        matrix->diag.assign(n, 0.0);
        std::vector<double*> rows(n);
        for (int i = 0; i < n; i++)
            rows[i] = matrix->a.data() + static_cast<std::size_t>(i) * n;
        if (n > 0)
            choldc(rows.data(), n, matrix->diag.data());
        slot = std::move(matrix);
    }
    return *slot;
}

template <typename Scalar>
double ProjBasedSelector<Scalar>::calc_error_part(int mode, int part, int order_h, int order_v,
                                                  const SonValues sons[4],
                                                  std::vector<double>& rhs_cache)
{
    const std::vector<int> shapes = shapes_up_to(mode, order_h, order_v);
    const int n = static_cast<int>(shapes.size());
    if (n > this->get_shape_count(mode, order_h, order_v))
        throw Exceptions::Exception("more shapes than predicted, possible incosistency");

    const PartLayout layout = part_layout(part);
    auto sub_domain = [&](int s) {
        const TrfMatrix& m = son_transform(mode, layout.trfs[s]);
        return SubDomain{layout.sons[s], layout.trfs[s], 1.0 / m.scale[0], 1.0 / m.scale[1]};
    };

    // Inner products of the part with each shape; a shape's entry serves every order of the part.
    std::vector<double> rhs(n);
    for (int k = 0; k < n; k++) {
        double& cached = rhs_cache[shapes[k]];
        if (std::isnan(cached)) {
            double sum = 0.0;
            for (int s = 0; s < layout.num_sons; s++)
                sum += evaluate_rhs_subdomain(mode, shapes[k], sub_domain(s), sons[layout.sons[s]]);
            cached = sum / layout.num_sons;
        }
        rhs[k] = cached;
    }

    std::vector<double> coeffs(n, 0.0);
    if (n > 0) {
        const ProjMatrix& matrix = get_projection_matrix(mode, order_h, order_v, shapes);
        std::vector<const double*> rows(n);
        for (int i = 0; i < n; i++)
            rows[i] = matrix.a.data() + static_cast<std::size_t>(i) * n;
        cholsl(rows.data(), n, matrix.diag.data(), rhs.data(), coeffs.data());
    }

    double error = 0.0;
    for (int s = 0; s < layout.num_sons; s++)
        error += evaluate_error_squared_subdomain(mode, shapes, coeffs.data(), sub_domain(s),
                                                  sons[layout.sons[s]]);
    return error / layout.num_sons;
}

template <typename Scalar>
void ProjBasedSelector<Scalar>::calc_projection_errors(Element* element,
                                                       const std::vector<Cand>& candidates,
                                                       MeshFunction<Scalar>* rsln,
                                                       double errors[9][12][12])
{
    const int mode = element->get_mode();
    const bool triangle = element->is_triangle();

    // Which parts are needed at which orders.
    bool needed[num_parts][order_table_size][order_table_size] = {};
    auto need = [&](int part, int order) {
        const int h = std::min(V2D_GET_H_ORDER(order), order_table_size - 1);
        const int v = triangle ? h : std::min(V2D_GET_V_ORDER(order), order_table_size - 1);
        needed[part][h][v] = true;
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

    // The reference solution on the element's sons.
    Element* ref_element = rsln->get_mesh()->get_element(element->id);
    SonValues sons[4];
    try {
        for (int s = 0; s < 4; s++)
            precalc_ref_solution(s, rsln, ref_element, sons[s]);

        get_shape_values(mode);
        const int num_shapes = static_cast<int>(this->shape_indices[mode].size());
        for (int part = 0; part < num_parts; part++) {
            std::vector<double> rhs_cache(num_shapes, std::nan(""));
            for (int h = 0; h < order_table_size; h++)
                for (int v = 0; v < order_table_size; v++)
                    errors[part][h][v] = needed[part][h][v]
                                             ? calc_error_part(mode, part, h, v, sons, rhs_cache)
                                             : -1.0;
        }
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
    for (std::size_t i = 0; i < candidates.size(); i++)
        if (triangle && candidates[i].split > RefineH)
            throw Exceptions::Exception("Unknown split type \"%d\" at candidate %d",
                                        candidates[i].split, static_cast<int>(i));

    double errors[num_parts][order_table_size][order_table_size];
    calc_projection_errors(element, candidates, rsln, errors);

    auto error_at = [&](int part, int order) {
        const int h = std::min(V2D_GET_H_ORDER(order), order_table_size - 1);
        const int v = triangle ? h : std::min(V2D_GET_V_ORDER(order), order_table_size - 1);
        return errors[part][h][v];
    };

    for (Cand& c : candidates) {
        double mean = 0.0;
        double weight = error_weight_p;
        switch (c.split) {
        case RefineP:
            c.errors[0] = error_at(part_whole, c.p[0]);
            mean = c.errors[0];
            break;
        case RefineH:
            for (int j = 0; j < 4; j++) {
                c.errors[j] = error_at(part_first_son + j, c.p[j]);
                mean += c.errors[j];
            }
            mean /= 4.0;
            weight = error_weight_h;
            break;
        case RefineAnisoH:
        case RefineAnisoV: {
            const bool horizontal = c.split == RefineAnisoH;
            c.errors[0] = error_at(horizontal ? part_bottom : part_left, c.p[0]);
            c.errors[1] = error_at(horizontal ? part_top : part_right, c.p[1]);
            mean = (c.errors[0] + c.errors[1]) / 2.0;
            weight = error_weight_aniso;
            break;
        }
        }
        c.error = std::sqrt(mean) * weight;
    }
}

template class ProjBasedSelector<double>;

} // namespace Vosmek::Vosmek2D
