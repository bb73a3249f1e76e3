#include "adapt/error_calculator.h"

#include "common/exceptions.h"
#include "common/parallel_team.h"
#include "discrete_problem/multimesh_dg_neighbor_tree.h"
#include "function/solution.h"
#include "mesh/refmap.h"
#include "mesh/traverse.h"
#include "neighbor_search/neighbor_search.h"
#include "quadrature/quad.h"
#include "weakform/default_norm_form_vol.h"
#include "weakform/forms.h"
#include "weakform/norm_form_dg.h"
#include "weakform/norm_form_surf.h"
#include "weakform/norm_form_vol.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <omp.h>
#include <set>
#include <string>
#include <typeinfo>

namespace Vosmek::Vosmek2D
{

namespace
{
// Norms below this are taken as zero when errors are made relative to them (ten machine epsilons).
constexpr double zero_norm = 2.220446049250313e-15;

// Element interiors are integrated with the largest orders of the standard quadrature.
constexpr int triangle_order = 20;
constexpr int quad_order = 24;

/// Whether every volume form is one of the default norms: a sum of products of the values and
/// first derivatives of its two functions with constant weights. Subclasses may integrate
/// anything and do not count.
template <typename Scalar> bool all_default_norms(const std::vector<NormFormVol<Scalar>*>& forms)
{
    for (const NormFormVol<Scalar>* form : forms)
        if (typeid(*form) != typeid(DefaultNormFormVol<Scalar>))
            return false;
    return true;
}

/// The kinds of values of its functions a default norm reads: its values, their gradients or
/// both (every kind for vector functions, whose curl and divergence take all derivatives).
int kinds_read(NormType norm)
{
    switch (norm) {
    case NormL2:
        return V2D_VAL_0;
    case NormH1Semi:
        return V2D_DX_0 | V2D_DY_0;
    default:
        return V2D_FIRST_ORDER_KINDS;
    }
}

/// The values of `kinds` of the scalar function `fu` on its active element at the points of
/// `order` into `result`, as init_fn gives them; the other tables of `result` are left as they
/// are.
template <typename Scalar>
void fill_kinds(Func<Scalar>* result, MeshFunction<Scalar>* fu, int order, int kinds)
{
    fu->set_quad_order(order, kinds);
    const int np = fu->get_quad_2d()->get_num_points(order, fu->get_active_element()->get_mode());
    result->np = np;
    result->nc = 1;
    Scalar* tables[3] = {result->val, result->dx, result->dy};
    for (int kind = 0; kind < 3; kind++)
        if (kinds & v2d_kind_bit(kind, 0)) {
            const Scalar* source = fu->get_values(0, kind);
            std::copy(source, source + np, tables[kind]);
        }
}

/// The computed solution behind a function, or null for anything else (formulas above all).
template <typename Scalar> const Solution<Scalar>* as_polynomial(const MeshFunction<Scalar>* f)
{
    const auto* solution = dynamic_cast<const Solution<Scalar>*>(f);
    return solution != nullptr && solution->get_type() == COMPUTED ? solution : nullptr;
}

// Surface values are summed with weights that add up to twice the edge length.
constexpr double edge_factor = 0.5;

// Inner-edge terms are integrated at this order whatever the elements.
constexpr int dg_order = 20;

/// A norm form without an area (the any-marker or an empty name) applies everywhere.
bool applies_everywhere(const std::string& area)
{
    return area.empty() || area == VOSMEK_ANY;
}

void atomic_add(double& target, double value)
{
#pragma omp atomic
    target += value;
}
} // namespace

/// One thread's share of a calculation: its clones of the solutions and its value records.
template <typename Scalar> class ErrorCalculator<Scalar>::ThreadErrorEvaluator
{
public:
    explicit ThreadErrorEvaluator(ErrorCalculator<Scalar>* calc) : calc(calc)
    {
        const int n = calc->component_count;
        for (int c = 0; c < n; c++) {
            coarse.push_back(calc->coarse_solutions[c]->clone());
            fine.push_back(calc->fine_solutions[c]->clone());
            coarse_polynomials.push_back(as_polynomial(coarse.back().get()));
            fine_polynomials.push_back(as_polynomial(fine.back().get()));
            coarse.back()->set_quad_2d(&g_quad_2d_std);
            fine.back()->set_quad_2d(&g_quad_2d_std);
            coarse_values.emplace_back(new Func<Scalar>());
            fine_values.emplace_back(new Func<Scalar>());
            difference_values.emplace_back(new Func<Scalar>());
        }
        differences_of_scalars = calc->volume_forms_are_products;
        for (NormFormVol<Scalar>* form : calc->mfvol) {
            if (!differences_of_scalars)
                break;
            const NormType norm = static_cast<DefaultNormFormVol<Scalar>*>(form)->get_norm();
            differences_of_scalars = differences_of_scalars && form->i == form->j &&
                                     form->input == InputDifference &&
                                     (norm == NormL2 || norm == NormH1 || norm == NormH1Semi) &&
                                     coarse[form->i]->get_num_components() == 1 &&
                                     fine[form->i]->get_num_components() == 1;
        }
    }

    void evaluate_state(Traverse::State* state)
    {
        const int n = calc->component_count;
        for (int c = 0; c < n; c++) {
            coarse[c]->set_active_element(state->e[c]);
            coarse[c]->set_transform(state->sub_idx[c]);
            fine[c]->set_active_element(state->e[n + c]);
            fine[c]->set_transform(state->sub_idx[n + c]);
        }
        const int order = state->rep->is_triangle() ? triangle_order : quad_order;

        std::vector<RefMap*> refmaps(n);
        for (int c = 0; c < n; c++)
            refmaps[c] = coarse[c]->get_refmap(true);

        if (!calc->mfvol.empty()) {
            const int volume_order = std::min(order, exact_volume_order(state, order));
            if (calc->volume_forms_are_products)
                evaluate_default_norms(state, refmaps, volume_order);
            else
                evaluate_volume(state, refmaps, volume_order);
        }
        if (state->isBnd && !calc->mfsurf.empty())
            for (int edge = 0; edge < static_cast<int>(state->rep->nvert); edge++)
                if (state->bnd[edge])
                    evaluate_boundary_edge(state, refmaps, order, edge);
        if (!calc->mfDG.empty())
            for (int edge = 0; edge < static_cast<int>(state->rep->nvert); edge++)
                if (!state->bnd[edge])
                    evaluate_dg_edge(state, edge);
    }

private:
    /// The order at which the volume forms come out exact on the state, or `order` when it
    /// cannot be told. The default norms of two polynomials of degree p and q on an element with
    /// an affine map integrate polynomials of degree 2 max(p, q) (the derivatives are
    /// polynomials of no higher degree), which the rules of that order integrate exactly: the
    /// result is the one of the largest rules to round-off, at a fraction of the points.
    int exact_volume_order(Traverse::State* state, int order) const
    {
        if (!calc->volume_forms_are_products)
            return order;
        int degree = 0;
        const int n = calc->component_count;
        for (int c = 0; c < n; c++) {
            const Solution<Scalar>* both[2] = {coarse_polynomials[c], fine_polynomials[c]};
            MeshFunction<Scalar>* functions[2] = {coarse[c].get(), fine[c].get()};
            for (int k = 0; k < 2; k++) {
                Element* e = state->e[k == 0 ? c : n + c];
                if (both[k] == nullptr || e == nullptr ||
                    !functions[k]->get_refmap()->is_jacobian_const())
                    return order;
                degree = std::max(degree, both[k]->get_elem_order(e->id));
            }
        }
        return 2 * degree;
    }

    /// The functions of `form` at the points of `order`: the error pair and the norm pair.
    void prepare_input_functions(const NormForm<Scalar>* form, int order, Func<Scalar>*& error_u,
                                 Func<Scalar>*& error_v, Func<Scalar>*& norm_u,
                                 Func<Scalar>*& norm_v)
    {
        const int i = form->i, j = form->j;
        auto fill = [&](int c) {
            init_fn(coarse_values[c].get(), coarse[c].get(), order);
            init_fn(fine_values[c].get(), fine[c].get(), order);
            *difference_values[c] = *coarse_values[c];
            difference_values[c]->subtract(*fine_values[c]);
        };
        fill(i);
        if (j != i)
            fill(j);
        input_functions(form, error_u, error_v, norm_u, norm_v);
    }

    /// The error pair and the norm pair of `form` among the values made ready.
    void input_functions(const NormForm<Scalar>* form, Func<Scalar>*& error_u,
                         Func<Scalar>*& error_v, Func<Scalar>*& norm_u, Func<Scalar>*& norm_v)
    {
        const int i = form->i, j = form->j;
        switch (form->input) {
        case InputCoarse:
            error_u = norm_u = coarse_values[i].get();
            error_v = norm_v = coarse_values[j].get();
            break;
        case InputFine:
            error_u = norm_u = fine_values[i].get();
            error_v = norm_v = fine_values[j].get();
            break;
        default:
            error_u = difference_values[i].get();
            error_v = difference_values[j].get();
            norm_u = fine_values[i].get();
            norm_v = fine_values[j].get();
            break;
        }
    }

    /// The first of the maps with an element, its points' room in this thread's arrays made.
    RefMap* volume_map(std::vector<RefMap*>& refmaps, int order)
    {
        RefMap* rm = nullptr;
        for (RefMap* candidate : refmaps)
            if (candidate != nullptr && candidate->get_active_element() != nullptr) {
                rm = candidate;
                break;
            }
        if (rm == nullptr)
            throw Exceptions::Exception("Failed assertion: %s in %s (%d)",
                                        "a reference map with an element", __FILE__, __LINE__);
        const std::size_t points =
            rm->get_quad_2d()->get_num_points(order, rm->get_active_element()->get_mode());
        if (weights.size() < points) {
            weights.resize(points);
            geometry_x.resize(points);
            geometry_y.resize(points);
        }
        return rm;
    }

    void evaluate_volume(Traverse::State* state, std::vector<RefMap*>& refmaps, int order)
    {
        // The points and weights go to this thread's own arrays, from state to state.
        RefMap* rm = volume_map(refmaps, order);
        Geom<double> geometry;
        const int np = init_geometry_points(rm, order, geometry, geometry_x.data(),
                                            geometry_y.data(), weights.data());
        for (NormFormVol<Scalar>* form : calc->mfvol) {
            if (!volume_form_applies(form, state))
                continue;
            Func<Scalar>*eu, *ev, *nu, *nv;
            prepare_input_functions(form, order, eu, ev, nu, nv);
            const int id = state->e[form->i]->id;
            atomic_add(calc->errors[form->i][id],
                       std::abs(form->value(np, weights.data(), eu, ev, &geometry)));
            atomic_add(calc->norms[form->i][id],
                       std::abs(form->value(np, weights.data(), nu, nv, &geometry)));
        }
    }

    /// evaluate_volume for volume forms that are all default norms, with the same numbers: these
    /// read the weights and the kinds of values their norms name, and neither the points nor
    /// the element. Each function is evaluated once for all forms, at the kinds they read.
    void evaluate_default_norms(Traverse::State* state, std::vector<RefMap*>& refmaps, int order)
    {
        RefMap* rm = volume_map(refmaps, order);
        const int np = jacobian_times_weights(rm, order, weights.data());
        int kinds[max_components] = {};
        for (NormFormVol<Scalar>* form : calc->mfvol)
            if (volume_form_applies(form, state)) {
                const int read =
                    kinds_read(static_cast<DefaultNormFormVol<Scalar>*>(form)->get_norm());
                kinds[form->i] |= read;
                kinds[form->j] |= read;
            }
        if (differences_of_scalars) {
            // Straight from the functions' tables, error and norm in one pass.
            for (int c = 0; c < calc->component_count; c++)
                if (kinds[c] != 0) {
                    coarse[c]->set_quad_order(order, kinds[c]);
                    fine[c]->set_quad_order(order, kinds[c]);
                }
            for (NormFormVol<Scalar>* form : calc->mfvol) {
                if (!volume_form_applies(form, state))
                    continue;
                const int c = form->i;
                const Scalar *coarse_tables[3], *fine_tables[3];
                for (int kind = 0; kind < 3; kind++) {
                    coarse_tables[kind] = coarse[c]->get_values(0, kind);
                    fine_tables[kind] = fine[c]->get_values(0, kind);
                }
                Scalar error, norm;
                static_cast<DefaultNormFormVol<Scalar>*>(form)->difference_and_fine(
                    np, weights.data(), coarse_tables, fine_tables, error, norm);
                const int id = state->e[c]->id;
                atomic_add(calc->errors[c][id], std::abs(error));
                atomic_add(calc->norms[c][id], std::abs(norm));
            }
            return;
        }
        for (int c = 0; c < calc->component_count; c++)
            if (kinds[c] != 0)
                fill_difference(c, order, kinds[c]);
        Geom<double> geometry;
        for (NormFormVol<Scalar>* form : calc->mfvol) {
            if (!volume_form_applies(form, state))
                continue;
            Func<Scalar>*eu, *ev, *nu, *nv;
            input_functions(form, eu, ev, nu, nv);
            const int id = state->e[form->i]->id;
            atomic_add(calc->errors[form->i][id],
                       std::abs(form->value(np, weights.data(), eu, ev, &geometry)));
            atomic_add(calc->norms[form->i][id],
                       std::abs(form->value(np, weights.data(), nu, nv, &geometry)));
        }
    }

    /// The coarse and fine values of component c at the points of `order` and their difference,
    /// of `kinds` for a scalar function (the others as prepare_input_functions makes them).
    void fill_difference(int c, int order, int kinds)
    {
        Func<Scalar>* coarse_f = coarse_values[c].get();
        Func<Scalar>* fine_f = fine_values[c].get();
        Func<Scalar>* difference = difference_values[c].get();
        if (coarse[c]->get_num_components() != 1 || fine[c]->get_num_components() != 1) {
            init_fn(coarse_f, coarse[c].get(), order);
            init_fn(fine_f, fine[c].get(), order);
            *difference = *coarse_f;
            difference->subtract(*fine_f);
            return;
        }
        fill_kinds(coarse_f, coarse[c].get(), order, kinds);
        fill_kinds(fine_f, fine[c].get(), order, kinds);
        // Both are evaluated at the points of the state's element.
        const int np = coarse_f->np;
        difference->np = np;
        difference->nc = 1;
        const Scalar* minuend[3] = {coarse_f->val, coarse_f->dx, coarse_f->dy};
        const Scalar* subtrahend[3] = {fine_f->val, fine_f->dx, fine_f->dy};
        Scalar* result[3] = {difference->val, difference->dx, difference->dy};
        for (int kind = 0; kind < 3; kind++)
            if (kinds & v2d_kind_bit(kind, 0))
                for (int i = 0; i < np; i++)
                    result[kind][i] = minuend[kind][i] - subtrahend[kind][i];
    }

    /// Whether a volume form applies on the state: its area is the user marker of the coarse
    /// element of its component (looked up in the coarse mesh, failing that in the fine one).
    bool volume_form_applies(const NormFormVol<Scalar>* form, Traverse::State* state)
    {
        if (applies_everywhere(form->get_area()))
            return true;
        const int marker = state->e[form->i]->marker;
        auto user = calc->coarse_solutions[form->i]
                        ->get_mesh()
                        ->get_element_markers_conversion()
                        .get_user_marker(marker);
        if (!user.valid)
            user = calc->fine_solutions[form->i]
                       ->get_mesh()
                       ->get_element_markers_conversion()
                       .get_user_marker(marker);
        return user.valid && user.marker == form->get_area();
    }

    /// Whether a surface form applies on `edge` of the coarse element of its component.
    bool surface_form_applies(const NormFormSurf<Scalar>* form, Traverse::State* state, int edge)
    {
        if (applies_everywhere(form->get_area()))
            return true;
        Element* e = state->e[form->i];
        const int marker = e->en[edge]->marker;
        auto user = calc->coarse_solutions[form->i]
                        ->get_mesh()
                        ->get_boundary_markers_conversion()
                        .get_user_marker(marker);
        if (!user.valid)
            user = calc->fine_solutions[form->i]
                       ->get_mesh()
                       ->get_boundary_markers_conversion()
                       .get_user_marker(marker);
        return user.valid && user.marker == form->get_area();
    }

    void evaluate_boundary_edge(Traverse::State* state, std::vector<RefMap*>& refmaps, int order,
                                int edge)
    {
        Geom<double>* geometry = nullptr;
        double* weights = nullptr;
        int edge_order = order;
        const int np =
            init_surface_geometry_points(refmaps.data(), static_cast<unsigned>(refmaps.size()),
                                         edge_order, edge, state->rep->marker, geometry, weights);
        std::unique_ptr<double[]> weights_owner(weights);
        try {
            for (NormFormSurf<Scalar>* form : calc->mfsurf) {
                if (!surface_form_applies(form, state, edge))
                    continue;
                Func<Scalar>*eu, *ev, *nu, *nv;
                prepare_input_functions(form, edge_order, eu, ev, nu, nv);
                const int id = state->e[form->i]->id;
                atomic_add(calc->errors[form->i][id],
                           edge_factor * std::abs(form->value(np, weights, eu, ev, geometry)));
                atomic_add(calc->norms[form->i][id],
                           edge_factor * std::abs(form->value(np, weights, nu, nv, geometry)));
            }
        } catch (...) {
            geometry->free();
            delete geometry;
            throw;
        }
        geometry->free();
        delete geometry;
    }

    /// The function that follows element m of a state: the coarse solutions, then the fine ones.
    MeshFunction<Scalar>* state_function(int m)
    {
        const int n = calc->component_count;
        return m < n ? coarse[m].get() : fine[m - n].get();
    }

    /// Inner-edge terms of DG norm forms: the neighbour searches over all meshes of the state,
    /// brought to common segments, each side of a segment evaluated at 20th-order edge points.
    void evaluate_dg_edge(Traverse::State* state, int edge)
    {
        using Search = NeighborSearch<Scalar>;
        const int mesh_count = 2 * calc->component_count;
        std::vector<std::unique_ptr<Search>> owned;
        std::vector<Search*> searches(mesh_count, nullptr);
        bool between_elements = false;
        for (int m = 0; m < mesh_count; m++) {
            for (int earlier = 0; earlier < m && searches[m] == nullptr; earlier++)
                if (state->e[earlier] == state->e[m])
                    searches[m] = searches[earlier];
            if (searches[m] != nullptr)
                continue;
            owned.push_back(std::make_unique<Search>(state->e[m], state_function(m)->get_mesh()));
            searches[m] = owned.back().get();
            searches[m]->set_starting_transformation(state->sub_idx[m]);
            if (searches[m]->activate_edge_multimesh(edge))
                between_elements = true;
        }
        if (!between_elements)
            return;

        unsigned int segment_count = 0;
        std::vector<bool> done;
        MultimeshDGNeighborTree<Scalar>::build_segments(searches, segment_count, done);
        for (unsigned int s = 0; s < segment_count; s++) {
            try {
                evaluate_dg_segment(state, edge, static_cast<int>(s), searches);
            } catch (...) {
                for (int m = 0; m < mesh_count; m++)
                    state_function(m)->set_transform(searches[m]->get_starting_transformation());
                throw;
            }
            for (int m = 0; m < mesh_count; m++)
                state_function(m)->set_transform(searches[m]->get_starting_transformation());
        }
    }

    void evaluate_dg_segment(Traverse::State* state, int edge, int segment,
                             const std::vector<NeighborSearch<Scalar>*>& searches)
    {
        const int n = calc->component_count;
        for (int m = 0; m < 2 * n; m++) {
            searches[m]->select_segment(segment);
            searches[m]->central_transformations[segment].apply_on(state_function(m));
        }
        for (int m = 0; m < 2 * n; m++)
            searches[m]->set_edge_quad_order(dg_order);

        using Sided = std::unique_ptr<DiscontinuousFunc<Scalar>>;
        auto coarse_values = [&](int c) {
            return Sided(searches[c]->two_sided_values(coarse[c].get()));
        };
        auto fine_values = [&](int c) {
            return Sided(searches[n + c]->two_sided_values(fine[c].get()));
        };

        for (NormFormDG<Scalar>* form : calc->mfDG) {
            const int i = form->i, j = form->j;
            Sided error_u, error_v, norm_u, norm_v;
            switch (form->input) {
            case InputCoarse:
                error_u = coarse_values(i);
                error_v = coarse_values(j);
                norm_u = coarse_values(i);
                norm_v = coarse_values(j);
                break;
            case InputFine:
                error_u = fine_values(i);
                error_v = fine_values(j);
                norm_u = fine_values(i);
                norm_v = fine_values(j);
                break;
            default:
                error_u = coarse_values(i);
                error_u->subtract(*fine_values(i));
                error_v = coarse_values(j);
                error_v->subtract(*fine_values(j));
                norm_u = fine_values(i);
                norm_v = fine_values(j);
                break;
            }

            // Taking the neighbours' values moved the functions (and their reference maps) away
            // and back: the maps follow the segment again only when asked.
            std::vector<RefMap*> refmaps(n);
            for (int c = 0; c < n; c++)
                refmaps[c] = coarse[c]->get_refmap(true);
            Geom<double>* geometry = nullptr;
            double* weights = nullptr;
            int order = dg_order;
            const int np =
                init_surface_geometry_points(refmaps.data(), static_cast<unsigned>(n), order, edge,
                                             state->rep->marker, geometry, weights);
            std::unique_ptr<double[]> weights_owner(weights);
            Element* neighbor = searches[i]->get_neighb_el();
            InterfaceGeom<double> interface(geometry, neighbor->marker, neighbor->id,
                                            neighbor->get_diameter());
            try {
                const int id = state->e[i]->id;
                atomic_add(calc->errors[i][id],
                           edge_factor * std::abs(form->value(np, weights, error_u.get(),
                                                              error_v.get(), &interface)));
                atomic_add(calc->norms[i][id], std::abs(form->value(np, weights, norm_u.get(),
                                                                    norm_v.get(), &interface)));
            } catch (...) {
                interface.free();
                throw;
            }
            interface.free();
        }
    }

    ErrorCalculator<Scalar>* calc;
    std::vector<std::unique_ptr<MeshFunction<Scalar>>> coarse;
    std::vector<std::unique_ptr<MeshFunction<Scalar>>> fine;
    /// The clones that are computed solutions (null for the others).
    std::vector<const Solution<Scalar>*> coarse_polynomials;
    std::vector<const Solution<Scalar>*> fine_polynomials;
    std::vector<std::unique_ptr<Func<Scalar>>> coarse_values;
    std::vector<std::unique_ptr<Func<Scalar>>> fine_values;
    std::vector<std::unique_ptr<Func<Scalar>>> difference_values;
    /// The volume points of the state and their weights.
    std::vector<double> weights, geometry_x, geometry_y;
    /// Whether the volume forms are all default norms of the difference of a scalar function
    /// with itself, which take their error and norm straight from the functions' tables.
    bool differences_of_scalars = false;
};

template <typename Scalar>
ErrorCalculator<Scalar>::ErrorCalculator(ErrorCalculationMode mode)
    : Vosmek::Mixins::TimeMeasurable(), Vosmek::Mixins::Loggable(false), mode(mode)
{
}

template <typename Scalar> ErrorCalculator<Scalar>::~ErrorCalculator() = default;

template <typename Scalar> void ErrorCalculator<Scalar>::add_error_form(NormForm<Scalar>* form)
{
    if (form == nullptr)
        throw Exceptions::NullException(1);
    if (auto* vol = dynamic_cast<NormFormVol<Scalar>*>(form))
        mfvol.push_back(vol);
    else if (auto* surf = dynamic_cast<NormFormSurf<Scalar>*>(form))
        mfsurf.push_back(surf);
    else if (auto* dg = dynamic_cast<NormFormDG<Scalar>*>(form))
        mfDG.push_back(dg);
    else
        throw Exceptions::Exception(
            "A norm form passed to ErrorCalculator::add_error_form() is neither a "
            "volume, a "
            "surface nor a DG form.");
}

template <typename Scalar> bool ErrorCalculator<Scalar>::isOkay() const
{
    if (fine_solutions.size() != coarse_solutions.size())
        throw Exceptions::LengthException(0, static_cast<int>(fine_solutions.size()),
                                          component_count);
    if (mfvol.empty() && mfsurf.empty() && mfDG.empty())
        throw Exceptions::Exception("No error forms - instances of NormForm<Scalar> passed to "
                                    "ErrorCalculator via add_error_form().");
    return true;
}

template <typename Scalar> void ErrorCalculator<Scalar>::check_calculated() const
{
    if (!entries)
        throw Exceptions::Exception("Elements / norms have not been calculated so far.");
}

template <typename Scalar> double ErrorCalculator<Scalar>::get_total_error_squared() const
{
    check_calculated();
    return total_error_squared;
}

template <typename Scalar> double ErrorCalculator<Scalar>::get_total_norm_squared() const
{
    check_calculated();
    return total_norm_squared;
}

template <typename Scalar> double ErrorCalculator<Scalar>::get_error_squared(int component) const
{
    check_calculated();
    if (component < 0 || component >= component_count)
        throw Exceptions::ValueException("component", component, 0, component_count - 1);
    return component_errors[component];
}

template <typename Scalar> double ErrorCalculator<Scalar>::get_norm_squared(int component) const
{
    check_calculated();
    if (component < 0 || component >= component_count)
        throw Exceptions::ValueException("component", component, 0, component_count - 1);
    return component_norms[component];
}

template <typename Scalar>
double ErrorCalculator<Scalar>::get_element_error_squared(int component, int element_id) const
{
    check_calculated();
    if (component < 0 || component >= component_count)
        throw Exceptions::ValueException("component", component, 0, component_count - 1);
    if (element_id < 0 || element_id >= static_cast<int>(errors[component].size()))
        throw Exceptions::ValueException("element_id", element_id, 0,
                                         static_cast<double>(errors[component].size()) - 1);
    return errors[component][element_id];
}

template <typename Scalar>
void ErrorCalculator<Scalar>::calculate_errors(MeshFunctionSharedPtr<Scalar> coarse_solution,
                                               MeshFunctionSharedPtr<Scalar> fine_solution,
                                               bool sort)
{
    calculate_errors(std::vector<MeshFunctionSharedPtr<Scalar>>{coarse_solution},
                     std::vector<MeshFunctionSharedPtr<Scalar>>{fine_solution}, sort);
}

template <typename Scalar> void ErrorCalculator<Scalar>::prepare_storage()
{
    total_error_squared = total_norm_squared = 0.0;
    entry_count = 0;
    for (int c = 0; c < component_count; c++) {
        MeshSharedPtr mesh = coarse_solutions[c]->get_mesh();
        errors[c].assign(mesh->get_max_element_id(), 0.0);
        norms[c].assign(mesh->get_max_element_id(), 0.0);
        component_errors[c] = component_norms[c] = 0.0;
        element_counts[c] = mesh->get_num_active_elements();
        entry_count += element_counts[c];
    }

    entries.reset(new ElementErrorEntry[entry_count]);
    int k = 0;
    for (int c = 0; c < component_count; c++) {
        MeshSharedPtr mesh = coarse_solutions[c]->get_mesh();
        for (int id = 0; id < mesh->get_max_element_id() && k < entry_count; id++) {
            Element* e = mesh->get_element_fast(id);
            if (e == nullptr || !e->used || !e->active)
                continue;
            entries[k++] = ElementErrorEntry{id, c, &errors[c][id], &norms[c][id]};
        }
    }
    entry_count = k;
}

template <typename Scalar>
void ErrorCalculator<Scalar>::calculate_errors(
    const std::vector<MeshFunctionSharedPtr<Scalar>>& coarse,
    const std::vector<MeshFunctionSharedPtr<Scalar>>& fine, bool sort)
{
    this->reset();
    if (static_cast<int>(coarse.size()) > max_components)
        throw Exceptions::ValueException("components", static_cast<double>(coarse.size()), 0,
                                         max_components);
    for (std::size_t c = 0; c < coarse.size(); c++)
        if (!coarse[c])
            throw Exceptions::NullException(1, static_cast<int>(c));
    for (std::size_t c = 0; c < fine.size(); c++)
        if (!fine[c])
            throw Exceptions::NullException(2, static_cast<int>(c));
    coarse_solutions = coarse;
    fine_solutions = fine;
    component_count = static_cast<int>(coarse.size());
    this->check();
    prepare_storage();
    elements_sorted = false;
    volume_forms_are_products = all_default_norms(mfvol);

    std::vector<MeshSharedPtr> meshes;
    for (const auto& f : coarse_solutions)
        meshes.push_back(f->get_mesh());
    for (const auto& f : fine_solutions)
        meshes.push_back(f->get_mesh());
    Traverse traverse(component_count);
    std::vector<std::unique_ptr<Traverse::State>> states = traverse.get_states(meshes);
    const int num_states = static_cast<int>(states.size());

    // The states come in runs that share an element of a coarse mesh (the union's sub-elements
    // of one element follow each other); each run goes to one thread whole, so every element
    // sums its contributions in the order of the states whatever the threads, and the threads
    // take runs as they get free: high-order elements cost far more than the others.
    std::vector<int> run_starts{0};
    for (int s = 1; s < num_states; s++) {
        bool shares = false;
        for (int c = 0; c < component_count && !shares; c++)
            shares = states[s]->e[c] == states[s - 1]->e[c];
        if (!shares)
            run_starts.push_back(s);
    }
    run_starts.push_back(num_states);
    const int runs = static_cast<int>(run_starts.size()) - 1;

    this->exception_message_caught_in_parallel_block.clear();
    std::atomic<bool> failed{false};
    std::mutex failure_mutex;
    // A state costs a microsecond or a few (the functions evaluated at its quadrature points),
    // and every thread that joins makes its own evaluator and clones: some five hundred states
    // repay waking the threads. Below that a pass takes less than a millisecond.
    constexpr std::size_t parallel_states = 512;
    const int num_threads_used = runs > 1 ? team_size(static_cast<std::size_t>(num_states),
                                                      parallel_states, this->num_threads)
                                          : 1;
    std::atomic<int> next_run{0};
    run_team(num_threads_used, [&](int) {
        std::unique_ptr<ThreadErrorEvaluator> evaluator;
        try {
            for (int run = next_run++; run < runs && !failed.load(std::memory_order_relaxed);
                 run = next_run++) {
                // Made once the thread has a run to evaluate: a thread that comes too late for
                // one makes nothing.
                if (evaluator == nullptr)
                    evaluator = std::make_unique<ThreadErrorEvaluator>(this);
                for (int s = run_starts[run]; s < run_starts[run + 1]; s++)
                    evaluator->evaluate_state(states[s].get());
            }
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> lock(failure_mutex);
            this->exception_message_caught_in_parallel_block = e.what();
            failed = true;
        }
    });

    states.clear();
    for (const MeshSharedPtr& mesh : meshes)
        for (int id = 0; id < mesh->get_max_element_id(); id++) {
            Element* e = mesh->get_element_fast(id);
            if (e != nullptr && e->used && e->active)
                e->visited = false;
        }
    if (failed)
        throw Exceptions::Exception("%s", this->exception_message_caught_in_parallel_block.c_str());

    normalize_errors();
    if (sort)
        sort_entries();
    this->tick();
}

template <typename Scalar>
void ErrorCalculator<Scalar>::set_norm_groups(const std::vector<int>& group_of_component)
{
    if (std::any_of(group_of_component.begin(), group_of_component.end(),
                    [](int g) { return g < 0; }))
        throw Exceptions::Exception("A norm group is negative.");
    const int groups =
        group_of_component.empty()
            ? 0
            : *std::max_element(group_of_component.begin(), group_of_component.end()) + 1;
    for (int g = 0; g < groups; g++)
        if (std::find(group_of_component.begin(), group_of_component.end(), g) ==
            group_of_component.end())
            throw Exceptions::Exception("Norm group %d has no component.", g);
    norm_groups = group_of_component;
}

template <typename Scalar> void ErrorCalculator<Scalar>::normalize_errors()
{
    if (mode == ErrorRelativeToComponentNorm && !norm_groups.empty()) {
        normalize_errors_by_groups();
        return;
    }
    const bool relative = mode != ErrorAbsolute;
    int k = 0;
    for (int c = 0; c < component_count; c++) {
        const int first = k;
        while (k < entry_count && entries[k].comp == c) {
            component_errors[c] += *entries[k].error;
            component_norms[c] += *entries[k].norm;
            // An element whose norm vanishes keeps its absolute error.
            if (mode == ErrorRelativeToElementNorm && *entries[k].norm >= zero_norm)
                *entries[k].error /= *entries[k].norm;
            k++;
        }
        if (mode == ErrorRelativeToComponentNorm)
            for (int i = first; i < k; i++)
                *entries[i].error =
                    component_norms[c] < zero_norm ? 0.0 : *entries[i].error / component_norms[c];

        total_error_squared += component_errors[c];
        total_norm_squared += component_norms[c];
        if (relative)
            component_errors[c] =
                component_norms[c] < zero_norm ? 0.0 : component_errors[c] / component_norms[c];
    }
    if (relative)
        total_error_squared =
            total_norm_squared < zero_norm ? 0.0 : total_error_squared / total_norm_squared;
}

template <typename Scalar> void ErrorCalculator<Scalar>::normalize_errors_by_groups()
{
    // A component beyond the list given is a group of its own.
    const int listed = static_cast<int>(norm_groups.size());
    const int first_free = *std::max_element(norm_groups.begin(), norm_groups.end()) + 1;
    std::vector<int> group(component_count);
    for (int c = 0; c < component_count; c++)
        group[c] = c < listed ? norm_groups[c] : first_free + c - listed;
    const int groups = *std::max_element(group.begin(), group.end()) + 1;

    for (int k = 0; k < entry_count; k++) {
        component_errors[entries[k].comp] += *entries[k].error;
        component_norms[entries[k].comp] += *entries[k].norm;
    }
    std::vector<double> group_norms(groups, 0.0);
    for (int c = 0; c < component_count; c++) {
        group_norms[group[c]] += component_norms[c];
        total_norm_squared += component_norms[c];
    }
    // Only groups with a component in this calculation count.
    const int counted = static_cast<int>(std::set<int>(group.begin(), group.end()).size());
    auto relative = [&](double error, int c) {
        const double norm = group_norms[group[c]];
        return norm < zero_norm ? 0.0 : error / norm;
    };
    for (int k = 0; k < entry_count; k++)
        *entries[k].error = relative(*entries[k].error, entries[k].comp) / counted;
    for (int c = 0; c < component_count; c++) {
        component_errors[c] = relative(component_errors[c], c);
        total_error_squared += component_errors[c] / counted;
    }
}

template <typename Scalar> void ErrorCalculator<Scalar>::sort_entries()
{
    // NaN errors rank above every number, so the order is a strict weak ordering and such elements
    // come first.
    auto key = [](const ElementErrorEntry& entry) {
        return std::isnan(*entry.error) ? std::numeric_limits<double>::infinity() : *entry.error;
    };
    std::stable_sort(
        entries.get(), entries.get() + entry_count,
        [&](const ElementErrorEntry& a, const ElementErrorEntry& b) { return key(a) > key(b); });
    elements_sorted = true;
}

template class ErrorCalculator<double>;

} // namespace Vosmek::Vosmek2D
