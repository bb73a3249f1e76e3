#include "discrete_problem/discrete_problem_thread_assembler.h"

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "common/exceptions.h"
#include "discrete_problem/discrete_problem_selective_assembler.h"
#include "function/mesh_function.h"
#include "function/solution.h"
#include "function/uext_function.h"
#include "function/zero_solution.h"
#include "function/zero_solution_vector.h"
#include "mesh/refmap.h"
#include "shapeset/precalc.h"
#include "solver/butcher_table.h"
#include "space/space.h"
#include "weakform/forms.h"
#include "weakform/gradient_products.h"
#include "weakform/matrix_form_surf.h"
#include "weakform/matrix_form_vol.h"
#include "weakform/vector_form_surf.h"
#include "weakform/vector_form_vol.h"
#include "weakform/weakform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace Vosmek::Vosmek2D
{

namespace
{

/// Coefficients of free DOFs below this (2^-26, the square root of the machine epsilon) are
/// round-off of the constraints of hanging nodes; their shape functions are not evaluated against
/// the others. A Dirichlet entry's coefficient is the prescribed value itself, in the user's
/// units, and is never negligible: a displacement of 1e-9 m is a value.
constexpr double negligible_coef = 1.4901161193847656e-08;

/// Values integrated along an edge with the edge weights come out twice the edge integral.
constexpr double edge_factor = 0.5;

/// Whether entry k of the list adds nothing worth evaluating: a free DOF of a round-off
/// coefficient, or any entry of coefficient 0.
bool negligible(const AsmList& list, unsigned int k)
{
    const double coef = std::fabs(list.coef[k]);
    return list.dof[k] >= 0 ? coef < negligible_coef : coef == 0.0;
}

/// Whether every entry of the list is a free DOF with coefficient 1.
bool unit_free(const AsmList& list)
{
    for (unsigned int p = 0; p < list.cnt; p++)
        if (list.dof[p] < 0 || list.coef[p] != 1.0)
            return false;
    return true;
}

/// Whether the list holds a Dirichlet entry whose known value adds to the right-hand side.
bool holds_dirichlet(const AsmList& list)
{
    for (unsigned int p = 0; p < list.cnt; p++)
        if (list.dof[p] < 0 && list.coef[p] != 0.0)
            return true;
    return false;
}

} // namespace

template <typename Scalar>
DiscreteProblemThreadAssembler<Scalar>::DiscreteProblemThreadAssembler(
    const DiscreteProblemSelectiveAssembler<Scalar>* selective_assembler)
    : selective_assembler(selective_assembler), order_calculator(selective_assembler)
{
}

template <typename Scalar> DiscreteProblemThreadAssembler<Scalar>::~DiscreteProblemThreadAssembler()
{
    free();
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::set_spaces(const SpaceList& spaces)
{
    pss.clear();
    refmaps.clear();
    refmap_pointers.clear();
    spaces_size = static_cast<unsigned int>(spaces.size());
    for (const std::shared_ptr<Space<Scalar>>& space : spaces) {
        pss.push_back(std::make_unique<PrecalcShapeset>(space->get_shapeset()));
        auto rm = std::make_unique<RefMap>();
        rm->set_quad_2d(&g_quad_2d_std);
        refmap_pointers.push_back(rm.get());
        refmaps.push_back(std::move(rm));
    }
    als.assign(spaces_size, AsmList());
    local_als.assign(spaces_size, AsmList());
    tensor_space.assign(spaces_size, TensorSpace::unknown);
    tensor_fns.resize(spaces_size);
    tensor_cache.assign(spaces_size, {});
    for (int e = 0; e < 4; e++) {
        als_surf[e].assign(spaces_size, AsmList());
        local_als_surf[e].assign(spaces_size, AsmList());
    }
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::set_weak_formulation(WeakForm<Scalar>* wf)
{
    Mixins::DiscreteProblemWeakForm<Scalar>::set_weak_formulation(wf);
    if (wf_clone != nullptr) {
        wf_clone->clear_ext();
        wf_clone.reset();
    }
    this->wf = nullptr;
    wf_clone.reset(wf->clone());
    wf_clone->clone_members(wf);
    this->wf = wf_clone.get();
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::init_assembling(
    const Vosmek::vector<MeshFunctionPtr>& u_ext_sln, const SpaceList& spaces, bool nonlinear,
    bool add_dirichlet_lift)
{
    WeakForm<Scalar>* wf = wf_clone.get();
    this->spaces = spaces;
    this->nonlinear = nonlinear;
    this->add_dirichlet_lift = add_dirichlet_lift;

    // The order of this list is the order of the problem's mesh list: entry i follows element i
    // of every state.
    fns.clear();
    for (unsigned int k = 0; k < spaces_size; k++) {
        pss[k]->set_quad_2d(&g_quad_2d_std);
        fns.push_back(pss[k].get());
    }
    for (const MeshFunctionPtr& function : wf->get_ext()) {
        function->set_quad_2d(&g_quad_2d_std);
        fns.push_back(function.get());
    }
    for (Form<Scalar>* form : wf->get_forms())
        for (const MeshFunctionPtr& function : form->ext)
            if (function != nullptr) {
                function->set_quad_2d(&g_quad_2d_std);
                fns.push_back(function.get());
            }
    if (nonlinear) {
        init_u_ext(spaces, u_ext_sln);
        for (unsigned int k = 0; k < wf->get_neq(); k++) {
            u_ext[k]->set_quad_2d(&g_quad_2d_std);
            fns.push_back(u_ext[k].get());
        }
    } else {
        order_calculator.set_u_ext(nullptr);
    }

    wf->convert_form_areas(spaces);

    position_free_forms =
        !wf->get_forms().empty() && wf->get_ext().empty() && wf->get_u_ext_fn().empty();
    scale_free_forms = position_free_forms;
    for (const Form<Scalar>* form : wf->get_forms()) {
        position_free_forms = position_free_forms && form->position_independent &&
                              form->ext.empty() && form->u_ext_fn.empty();
        scale_free_forms = scale_free_forms && position_free_forms && form->scale_invariant;
    }
    made_blocks.clear();

    tensor_forms = false;
    for (auto& known : tensor_cache)
        known.clear();
    if constexpr (std::is_same_v<Scalar, double>)
        for (const MatrixFormVol<Scalar>* form : wf->get_mfvol())
            tensor_forms = tensor_forms || form->gradient_product_coefficient.has_value();

    release_value_records();
    base_fns_storage.resize(spaces_size);
    base_fns.resize(spaces_size);
    base_fns_made.assign(spaces_size, 0);
    for (int e = 0; e < 4; e++) {
        base_fns_surf_storage[e].resize(spaces_size);
        base_fns_surf[e].resize(spaces_size);
    }
    for (unsigned int k = 0; k < spaces_size; k++) {
        base_fns_storage[k].resize(V2D_MAX_LOCAL_BASIS_SIZE);
        base_fns[k].assign(V2D_MAX_LOCAL_BASIS_SIZE, nullptr);
        for (int e = 0; e < 4; e++) {
            base_fns_surf_storage[e][k].resize(V2D_MAX_LOCAL_BASIS_SIZE);
            base_fns_surf[e][k].assign(V2D_MAX_LOCAL_BASIS_SIZE, nullptr);
        }
    }

    // Forms of linear assembly receive an array of null previous iterates.
    u_ext_storage.clear();
    u_ext_funcs.assign(spaces_size, nullptr);
    if (nonlinear)
        for (unsigned int k = 0; k < spaces_size; k++) {
            u_ext_storage.push_back(std::make_unique<Func<Scalar>>());
            u_ext_funcs[k] = u_ext_storage.back().get();
        }
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::init_u_ext(
    const SpaceList& spaces, const Vosmek::vector<MeshFunctionPtr>& u_ext_sln)
{
    VOSMEK_ASSERT(this->spaces_size == spaces.size() && !this->pss.empty());
    u_ext.clear();
    u_ext_pointers.clear();
    for (unsigned int k = 0; k < spaces_size; k++) {
        MeshSharedPtr mesh = spaces[k]->get_mesh();
        std::unique_ptr<MeshFunction<Scalar>> function;
        if (!u_ext_sln.empty()) {
            auto solution = std::make_unique<Solution<Scalar>>(mesh);
            solution->copy(u_ext_sln[k].get());
            function = std::move(solution);
        } else if (spaces[k]->get_shapeset()->get_num_components() == 1) {
            function = std::make_unique<ZeroSolution<Scalar>>(mesh);
        } else {
            function = std::make_unique<ZeroSolutionVector<Scalar>>(mesh);
        }
        u_ext_pointers.push_back(function.get());
        u_ext.push_back(std::move(function));
    }
    order_calculator.set_u_ext(u_ext_pointers.data());
}

template <typename Scalar>
Func<double>* DiscreteProblemThreadAssembler<Scalar>::base_fn(unsigned int space,
                                                              unsigned int position)
{
    Func<double>*& fn = base_fns[space][position];
    if (fn == nullptr) {
        base_fns_storage[space][position] = std::make_unique<Func<double>>();
        fn = base_fns_storage[space][position].get();
    }
    return fn;
}

template <typename Scalar>
Func<double>* DiscreteProblemThreadAssembler<Scalar>::base_fn_surf(int edge, unsigned int space,
                                                                   unsigned int position)
{
    Func<double>*& fn = base_fns_surf[edge][space][position];
    if (fn == nullptr) {
        base_fns_surf_storage[edge][space][position] = std::make_unique<Func<double>>();
        fn = base_fns_surf_storage[edge][space][position].get();
    }
    return fn;
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::init_assembling_one_state(const SpaceList& spaces,
                                                                       Traverse::State* state)
{
    // A state that failed half-way may have left its geometry behind.
    release_geometry();

    WeakForm<Scalar>* wf = wf_clone.get();
    current_state = state;
    order_calculator.set_current_state(state);

    VOSMEK_ASSERT(state->e.size() >= fns.size());
    for (std::size_t i = 0; i < fns.size(); i++) {
        if (state->e[i] == nullptr)
            continue;
        fns[i]->set_active_element(state->e[i]);
        fns[i]->set_transform(state->sub_idx[i]);
    }

    rep_refmap = nullptr;
    for (unsigned int k = 0; k < spaces_size; k++) {
        Element* e = state->e[k];
        if (e == nullptr)
            continue;
        // The assembly checked its spaces when it started.
        spaces[k]->get_element_assembly_list_unchecked(e, &als[k]);
        refmaps[k]->set_active_element(e);
        refmaps[k]->force_transform(pss[k]->get_transform(),
                                    const_cast<TrfMatrix*>(pss[k]->get_ctm()));
        rep_refmap = refmaps[k].get();
    }
    VOSMEK_ASSERT(rep_refmap != nullptr);

    const bool surface_forms = !wf->get_mfsurf().empty() || !wf->get_vfsurf().empty();
    const int edges = static_cast<int>(state->rep->nvert);
    any_surface_edge = false;
    std::fill(std::begin(surface_edges), std::end(surface_edges), false);
    for (int edge = 0; state->isBnd && surface_forms && edge < edges; edge++) {
        surface_edges[edge] = state->bnd[edge];
        any_surface_edge = any_surface_edge || surface_edges[edge];
    }
    for (int edge = 0; any_surface_edge && edge < edges; edge++) {
        if (!surface_edges[edge])
            continue;
        for (unsigned int k = 0; k < spaces_size; k++)
            if (state->e[k] != nullptr)
                spaces[k]->get_boundary_assembly_list(state->e[k], edge, &als_surf[edge][k]);
    }

    if (condensation != nullptr)
        prepare_element_system(state);

    order = order_calculator.calculate_order(spaces, refmap_pointers.data(), wf);

    // An element system the store holds needs neither shape values nor geometry.
    kept_block = nullptr;
    keyed = store != nullptr && make_element_key(state);
    if (keyed) {
        element_key_hash = CondensedElementStore<Scalar>::hash(element_key);
        kept_block = store->find(element_key, element_key_hash);
        kept_from_store = kept_block != nullptr;
        if (kept_block == nullptr && element_key_position_free)
            kept_block = find_made_block();
        if (kept_block != nullptr)
            return;
    }
    if (condensation != nullptr) {
        element_matrix_held = HeldEntries::none;
        element_rhs.assign(element_size, Scalar(0));
    }

    // The blocks of a rectangle under forms of constant gradient products alone come from the
    // factors of its functions, without values at the points.
    tensor_state = false;
    const bool point_values = !tensor_forms || prepare_tensor_state(state);
    for (unsigned int k = 0; point_values && k < spaces_size; k++) {
        if (state->e[k] == nullptr)
            continue;
        // Records are made from position 0 up and kept for the rest of the assembly.
        for (unsigned int p = base_fns_made[k]; p < als[k].cnt; p++)
            base_fn(k, p);
        base_fns_made[k] = std::max(base_fns_made[k], als[k].cnt);
        init_fns(base_fns[k].data(), pss[k].get(), als[k].idx, static_cast<int>(als[k].cnt),
                 refmaps[k].get(), order);
    }

    n_points = 0;
    if (point_values) {
        n_points =
            init_geometry_points(rep_refmap, order, volume_geometry, volume_x, volume_y, jwt);
        geometry = &volume_geometry;
    }

    for (int edge = 0; any_surface_edge && edge < edges; edge++) {
        if (!surface_edges[edge])
            continue;
        orders_surf[edge] = order;
        surface_geometries_held = true;
        n_points_surf[edge] =
            init_surface_geometry_points(rep_refmap, orders_surf[edge], edge, state->rep->marker,
                                         geometry_surf[edge], jwt_surf[edge]);
        for (unsigned int k = 0; k < spaces_size; k++) {
            if (state->e[k] == nullptr)
                continue;
            const AsmList& list = als_surf[edge][k];
            for (unsigned int p = 0; p < list.cnt; p++) {
                pss[k]->set_active_shape(list.idx[p]);
                init_fn(base_fn_surf(edge, k, p), pss[k].get(), refmaps[k].get(),
                        orders_surf[edge]);
            }
        }
    }
}

template <typename Scalar>
bool DiscreteProblemThreadAssembler<Scalar>::prepare_tensor_state(const Traverse::State* state)
{
    // A straight quadrilateral whose inverse map takes the reference axes to orthogonal
    // directions: grad u . grad v has no mixed xi-eta products there, and each of the others is
    // a product of one-dimensional integrals with a constant weight.
    if (!state->rep->is_quad() || !rep_refmap->is_jacobian_const())
        return true;
    const double2x2& m = *rep_refmap->get_const_inv_ref_map();
    if (m[0][0] * m[0][1] + m[1][0] * m[1][1] != 0.0)
        return true;
    // A space on a part of its element (another mesh's smaller element) has transformed
    // functions.
    for (unsigned int k = 0; k < spaces_size; k++)
        if (state->e[k] != nullptr && state->sub_idx[k] != 0)
            return true;

    WeakForm<Scalar>* wf = wf_clone.get();
    std::fill(tensor_space.begin(), tensor_space.end(), TensorSpace::unknown);
    for (const MatrixFormVol<Scalar>* form : wf->get_mfvol()) {
        if (!form->gradient_product_coefficient)
            continue;
        for (const unsigned int k : {form->i, form->j}) {
            if (tensor_space[k] != TensorSpace::unknown || state->e[k] == nullptr)
                continue;
            const AsmList& list = als[k];
            Vosmek::vector<const TensorFactors*>& factors = tensor_fns[k];
            if (factors.size() < list.cnt)
                factors.resize(list.cnt);
            const Shapeset* shapeset = spaces[k]->get_shapeset();
            std::unordered_map<int, TensorFactors>& known = tensor_cache[k];
            bool all = true;
            for (unsigned int p = 0; all && p < list.cnt; p++) {
                auto [entry, added] = known.try_emplace(list.idx[p]);
                // No terms: the function is no product.
                if (added &&
                    !shapeset->get_tensor_factors(list.idx[p], VOSMEK_MODE_QUAD, entry->second))
                    entry->second.x_count = entry->second.y_count = 0;
                factors[p] = &entry->second;
                all = entry->second.x_count > 0;
            }
            tensor_space[k] = all ? TensorSpace::factored : TensorSpace::refused;
        }
    }
    tensor_state = true;
    const double jacobian = rep_refmap->get_const_jacobian();
    tensor_weight_x = jacobian * (m[0][0] * m[0][0] + m[1][0] * m[1][0]);
    tensor_weight_y = jacobian * (m[0][1] * m[0][1] + m[1][1] * m[1][1]);

    if (!wf->get_ext().empty() || !wf->get_u_ext_fn().empty())
        return true;
    const bool matrix_forms = this->current_mat != nullptr || add_dirichlet_lift;
    for (const MatrixFormVol<Scalar>* form : wf->get_mfvol())
        if (matrix_forms && !takes_tensor_road(form) &&
            selective_assembler->accepts_form(form, state))
            return true;
    if (this->current_rhs != nullptr)
        for (const VectorFormVol<Scalar>* form : wf->get_vfvol())
            if (selective_assembler->accepts_form(form, state))
                return true;
    return false;
}

template <typename Scalar>
bool DiscreteProblemThreadAssembler<Scalar>::takes_tensor_road(
    const MatrixFormVol<Scalar>* form) const
{
    return tensor_state && form->gradient_product_coefficient &&
           tensor_space[form->i] == TensorSpace::factored &&
           tensor_space[form->j] == TensorSpace::factored;
}

template <typename Scalar>
bool DiscreteProblemThreadAssembler<Scalar>::tensor_block(const MatrixFormVol<Scalar>* form,
                                                          unsigned int nr, unsigned int nc,
                                                          bool upper)
{
    if constexpr (std::is_same_v<Scalar, double>) {
        if (!takes_tensor_road(form))
            return false;
        const double coefficient = *form->gradient_product_coefficient;
        tensor_gradient_products(coefficient * tensor_weight_x, coefficient * tensor_weight_y,
                                 static_cast<int>(nc), tensor_fns[form->j].data(),
                                 static_cast<int>(nr), tensor_fns[form->i].data(), upper,
                                 form_values.data(), tensor_scratch);
        return true;
    } else {
        return false;
    }
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::prepare_element_system(const Traverse::State* state)
{
    // Room for every position at once: the lists are written by index.
    unsigned int positions = 0;
    for (unsigned int k = 0; k < spaces_size; k++)
        positions += state->e[k] != nullptr ? als[k].cnt : 0;
    element_dofs.resize(positions);
    element_interior.resize(positions);
    element_size = 0;
    for (unsigned int k = 0; k < spaces_size; k++) {
        Element* e = state->e[k];
        if (e == nullptr)
            continue;
        // A bubble is interior to the state only when the state covers its whole element;
        // those of an element that the union of the meshes cuts stay in the condensed system.
        const bool whole = state->sub_idx[k] == 0;
        const AsmList& global = als[k];
        AsmList& local = local_als[k];
        const unsigned int first_bubble =
            global.cnt - static_cast<unsigned int>(spaces[k]->get_bubble_count(e));
        local.cnt = global.cnt;
        std::copy(global.idx, global.idx + global.cnt, local.idx);
        std::copy(global.coef, global.coef + global.cnt, local.coef);
        std::copy(global.dof, global.dof + global.cnt, element_dofs.data() + element_size);
        for (unsigned int p = 0; p < global.cnt; p++) {
            local.dof[p] = global.dof[p] >= 0 ? static_cast<int>(element_size + p) : global.dof[p];
            element_interior[element_size + p] = whole && p >= first_bubble ? 1 : 0;
        }
        // An edge list holds entries of the element list: the same shape function and DOF.
        for (int edge = 0; edge < 4; edge++) {
            if (!surface_edges[edge])
                continue;
            const AsmList& edge_global = als_surf[edge][k];
            AsmList& edge_local = local_als_surf[edge][k];
            edge_local.cnt = edge_global.cnt;
            for (unsigned int q = 0; q < edge_global.cnt; q++) {
                edge_local.idx[q] = edge_global.idx[q];
                edge_local.coef[q] = edge_global.coef[q];
                edge_local.dof[q] = edge_global.dof[q];
                if (edge_global.dof[q] < 0)
                    continue;
                unsigned int p = 0;
                while (p < global.cnt &&
                       (global.idx[p] != edge_global.idx[q] || global.dof[p] != edge_global.dof[q]))
                    p++;
                VOSMEK_ASSERT(p < global.cnt);
                edge_local.dof[q] = static_cast<int>(element_size + p);
            }
        }
        element_size += global.cnt;
    }
}

template <typename Scalar>
bool DiscreteProblemThreadAssembler<Scalar>::make_element_key(const Traverse::State* state)
{
    const Element* e = state->rep;
    if (e->cm != nullptr)
        return false;
    // A part of an element (where the components' meshes differ) has no key: its system
    // depends on where in the element it lies.
    for (unsigned int k = 0; k < spaces_size; k++)
        if (state->e[k] != nullptr && state->sub_idx[k] != 0)
            return false;
    element_key_position_free =
        position_free_forms && !any_surface_edge && rep_refmap->is_jacobian_const();
    // The key of the last element was handed to the store: one allocation of its size makes
    // room for this one, instead of growing word by word.
    element_key.clear();
    element_key.reserve(element_key_words);
    auto word = [&](long long v) { element_key.push_back(static_cast<std::uint64_t>(v)); };
    auto real = [&](double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        element_key.push_back(bits);
    };
    // An entry is a word of its shape index and two flags, whether it is a free DOF and whether
    // its coefficient is 1, followed by its coefficient if not and by its DOF (a position of the
    // element system, or a negative Dirichlet DOF) if the position is not implied: in the
    // element lists a free DOF is the position of its entry, the count of the spaces' lists
    // before it plus its index. Most entries of high orders (the bubbles) are one word.
    auto list = [&](const AsmList& al, bool positions_implied) {
        word(al.cnt);
        for (unsigned int p = 0; p < al.cnt; p++) {
            const bool free = al.dof[p] >= 0;
            const bool unit = al.coef[p] == 1.0;
            word(static_cast<long long>(
                static_cast<std::uint64_t>(static_cast<std::uint32_t>(al.idx[p])) << 2 |
                (free ? 2u : 0u) | (unit ? 1u : 0u)));
            if (!unit)
                real(al.coef[p]);
            if (!free || !positions_implied)
                word(al.dof[p]);
        }
    };
    word(e->nvert);
    word(element_key_position_free);
    word(e->marker);
    word(order);
    if (element_key_position_free) {
        // The forms see the element's place only through the weights and the gradients: its
        // Jacobian and the inverse map, the same at every point.
        const double2x2& inverse = *rep_refmap->get_const_inv_ref_map();
        const double jacobian = rep_refmap->get_const_jacobian();
        // Under scale-invariant forms an element scaled by 2^m has the Jacobian times 4^m and the
        // inverse map times 2^-m: undone here, so that all its sizes have one key.
        int halved = 0;
        if (scale_free_forms) {
            int exponent = 0;
            std::frexp(jacobian, &exponent);
            halved = (exponent - (exponent & 1)) / 2;
        }
        word(scale_free_forms);
        real(std::ldexp(jacobian, -2 * halved));
        real(std::ldexp(inverse[0][0], halved));
        real(std::ldexp(inverse[0][1], halved));
        real(std::ldexp(inverse[1][0], halved));
        real(std::ldexp(inverse[1][1], halved));
    } else {
        for (unsigned int i = 0; i < e->nvert; i++) {
            real(e->vn[i]->x);
            real(e->vn[i]->y);
        }
    }
    // The interior positions of each list are its last ones: their count says which they are.
    std::size_t position = 0;
    for (unsigned int k = 0; k < spaces_size; k++) {
        if (state->e[k] == nullptr) {
            word(-1);
            continue;
        }
        const AsmList& local = local_als[k];
        list(local, true);
        unsigned int interior = 0;
        for (unsigned int p = 0; p < local.cnt; p++)
            interior += element_interior[position + p];
        position += local.cnt;
        word(interior);
    }
    for (unsigned int edge = 0; edge < e->nvert; edge++) {
        word(surface_edges[edge]);
        if (!surface_edges[edge])
            continue;
        word(e->en[edge]->marker);
        for (unsigned int k = 0; k < spaces_size; k++)
            if (state->e[k] != nullptr)
                list(local_als_surf[edge][k], false);
    }
    element_key_words = std::max(element_key_words, element_key.size());
    return true;
}

template <typename Scalar>
std::shared_ptr<const typename StaticCondensation<Scalar>::Block>
DiscreteProblemThreadAssembler<Scalar>::find_made_block() const
{
    auto [first, last] = made_blocks.equal_range(element_key_hash);
    for (; first != last; ++first)
        if (first->second.key == element_key)
            return first->second.block;
    return nullptr;
}

template <typename Scalar>
const AsmList* DiscreteProblemThreadAssembler<Scalar>::rows_of(unsigned int k) const
{
    return condensation != nullptr ? &local_als[k] : &als[k];
}

template <typename Scalar>
const AsmList* DiscreteProblemThreadAssembler<Scalar>::surface_rows_of(int edge,
                                                                       unsigned int k) const
{
    return condensation != nullptr ? &local_als_surf[edge][k] : &als_surf[edge][k];
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::add_block(unsigned int m, unsigned int n,
                                                       const Scalar* block, const int* rows,
                                                       const int* cols, int stride)
{
    if (condensation == nullptr) {
        this->current_mat->add_dense_block(m, n, block, rows, cols, stride);
        return;
    }
    Scalar* entries = whole_element_matrix();
    for (unsigned int i = 0; i < m; i++) {
        if (rows[i] < 0)
            continue;
        Scalar* row = entries + std::size_t(rows[i]) * element_size;
        for (unsigned int j = 0; j < n; j++)
            if (cols[j] >= 0)
                row[cols[j]] += block[std::size_t(i) * stride + j];
    }
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::add_symmetric_to_element_matrix(unsigned int n,
                                                                             const Scalar* upper,
                                                                             const int* dofs)
{
    Scalar* entries = whole_element_matrix();
    for (unsigned int r = 0; r < n; r++) {
        const std::size_t row_dof = static_cast<std::size_t>(dofs[r]);
        Scalar* row = entries + row_dof * element_size;
        const Scalar* values = upper + std::size_t(r) * n;
        row[row_dof] += values[r];
        for (unsigned int c = r + 1; c < n; c++) {
            const std::size_t column_dof = static_cast<std::size_t>(dofs[c]);
            row[column_dof] += values[c];
            entries[column_dof * element_size + row_dof] += values[c];
        }
    }
}

template <typename Scalar>
bool DiscreteProblemThreadAssembler<Scalar>::fills_element_matrix(unsigned int n,
                                                                  const AsmList& list) const
{
    if (element_matrix_held != HeldEntries::none || n != element_size)
        return false;
    for (unsigned int p = 0; p < n; p++)
        if (list.dof[p] >= 0 && list.dof[p] != static_cast<int>(p))
            return false;
    return true;
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::take_form_values_as_element_matrix()
{
    std::swap(form_values, element_matrix);
    element_matrix_held = HeldEntries::upper;
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::scale_upper_in_place(unsigned int n,
                                                                  const AsmList& list,
                                                                  double factor, bool lift)
{
    // Each entry as the element matrix would take it: the raw value times the factor and the
    // coefficients of its column and row; 0 where the matrix takes nothing. The rows go from the
    // last to the first, so that the lift of a row still reads the raw values of the Dirichlet
    // rows above it. The lift is taken first, in the order of the columns, then the row is
    // scaled by the coefficients of the columns the matrix takes, 0 for the others, in one pass
    // without branches (times a factor of 1 changes nothing, so then it is left out).
    lifted_columns.clear();
    matrix_scales.resize(n);
    for (unsigned int c = 0; c < n; c++) {
        const bool fixed = list.dof[c] < 0;
        if (lift && fixed && column_scales[c] != Scalar(0))
            lifted_columns.push_back(c);
        matrix_scales[c] = fixed ? Scalar(0) : column_scales[c];
    }
    const Scalar* scales = matrix_scales.data();
    Scalar* values = form_values.data();
    for (unsigned int r = n; r-- > 0;) {
        Scalar* row = values + std::size_t(r) * n;
        if (negligible(list, r) || list.dof[r] < 0) {
            std::fill(row + r, row + n, Scalar(0));
            continue;
        }
        const Scalar row_coef = list.coef[r];
        const int row_dof = list.dof[r];
        for (unsigned int c : lifted_columns) {
            const Scalar raw = c < r ? values[std::size_t(c) * n + r] : row[c];
            add_rhs(row_dof, -(raw * factor * column_scales[c] * row_coef));
        }
        if (factor == 1.0)
            for (unsigned int c = r; c < n; c++)
                row[c] = row[c] * scales[c] * row_coef;
        else
            for (unsigned int c = r; c < n; c++)
                row[c] = row[c] * factor * scales[c] * row_coef;
    }
}

template <typename Scalar> Scalar* DiscreteProblemThreadAssembler<Scalar>::whole_element_matrix()
{
    const std::size_t n = element_size;
    if (element_matrix_held == HeldEntries::none)
        element_matrix.assign(n * n, Scalar(0));
    else if (element_matrix_held == HeldEntries::upper)
        for (std::size_t r = 1; r < n; r++)
            for (std::size_t c = 0; c < r; c++)
                element_matrix[r * n + c] = element_matrix[c * n + r];
    element_matrix_held = HeldEntries::all;
    return element_matrix.data();
}

template <typename Scalar> void DiscreteProblemThreadAssembler<Scalar>::add_rhs(int index, Scalar v)
{
    if (condensation == nullptr)
        this->current_rhs->add(static_cast<unsigned int>(index), v);
    else
        element_rhs[index] += v;
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::init_ext_values(
    Vosmek::vector<Func<Scalar>*>& target, const Vosmek::vector<MeshFunctionPtr>& ext,
    const Vosmek::vector<std::shared_ptr<UExtFunction<Scalar>>>& u_ext_fn,
    Vosmek::vector<FuncSlot>& storage, int order, Geom<double>* geometry, bool weak_form_level)
{
    const std::size_t user_count = u_ext_fn.size();
    const std::size_t count = user_count + ext.size();
    if (count == 0) {
        if (!target.empty())
            target.clear();
        return;
    }
    while (storage.size() < count)
        storage.push_back(std::make_unique<Func<Scalar>>());
    // The records stay where they are made: a target of the same length points at them already.
    if (target.size() != count) {
        target.resize(count);
        for (std::size_t k = 0; k < count; k++)
            target[k] = storage[k].get();
    }

    for (std::size_t k = 0; k < ext.size(); k++)
        if (ext[k] != nullptr && ext[k]->get_active_element() != nullptr)
            init_fn(target[user_count + k], ext[k].get(), order);

    // In list order, so that a user function reads the mesh functions and the user functions
    // before it.
    const int mode = current_state->rep->nvert == 3 ? VOSMEK_MODE_TRIANGLE : VOSMEK_MODE_QUAD;
    for (std::size_t k = 0; k < user_count; k++)
        if (u_ext_fn[k] != nullptr)
            init_fn(target[k], u_ext_fn[k].get(), target.data(), u_ext_funcs.data(), order,
                    geometry, mode);

    // Runge-Kutta stages iterate on increments: the weak form's external solutions hold the
    // solution of the previous step, one per space of a stage, and the forms read the sum.
    if (weak_form_level && this->rk_mode && nonlinear && user_count == 0)
        for (std::size_t k = 0; k < ext.size() && k < u_ext_funcs.size(); k++)
            u_ext_funcs[k]->add(*target[k]);
}

template <typename Scalar>
Func<Scalar>** DiscreteProblemThreadAssembler<Scalar>::form_ext_values(const Form<Scalar>* form,
                                                                       int order,
                                                                       Geom<double>* geometry)
{
    if (form->ext.empty() && form->u_ext_fn.empty())
        return ext_funcs.empty() ? nullptr : ext_funcs.data();
    init_ext_values(form_ext_funcs, form->ext,
                    form->u_ext_fn.empty() ? wf_clone->get_u_ext_fn() : form->u_ext_fn,
                    form_ext_storage, order, geometry, false);
    return form_ext_funcs.empty() ? nullptr : form_ext_funcs.data();
}

template <typename Scalar>
Func<Scalar>** DiscreteProblemThreadAssembler<Scalar>::form_u_ext_values(const Form<Scalar>* form)
{
    if (u_ext_funcs.empty())
        return nullptr;
    const int offset = this->rk_mode ? form->u_ext_offset : 0;
    return u_ext_funcs.data() + offset;
}

template <typename Scalar> void DiscreteProblemThreadAssembler<Scalar>::assemble_one_state()
{
    if (kept_block != nullptr) {
        condensation->add(state_index, kept_block, element_size, element_dofs.data(),
                          element_interior.data(), this->current_mat, this->current_rhs,
                          condensation_scratch);
        store->keep(state_index, element_key, element_key_hash, std::move(kept_block),
                    kept_from_store);
        return;
    }

    WeakForm<Scalar>* wf = wf_clone.get();
    Traverse::State* state = current_state;
    wf->set_active_state(state->e.data());

    auto previous_iterates = [&](int at_order) {
        if (!nonlinear)
            return;
        for (unsigned int k = 0; k < spaces_size; k++)
            if (u_ext[k]->get_active_element() != nullptr)
                init_fn(u_ext_funcs[k], u_ext[k].get(), at_order);
    };

    previous_iterates(order);
    // Without external functions there is nothing to evaluate (and nothing left to clear).
    if (!wf->get_ext().empty() || !wf->get_u_ext_fn().empty() || !ext_funcs.empty())
        init_ext_values(ext_funcs, wf->get_ext(), wf->get_u_ext_fn(), ext_storage, order, geometry,
                        true);

    const bool matrix_forms = this->current_mat != nullptr || add_dirichlet_lift;
    if (matrix_forms)
        for (MatrixFormVol<Scalar>* form : wf->get_mfvol())
            if (selective_assembler->accepts_form(form, state))
                assemble_matrix_form(form, false, order, base_fns[form->j].data(),
                                     base_fns[form->i].data(), rows_of(form->i), rows_of(form->j),
                                     n_points, geometry, jwt);
    if (this->current_rhs != nullptr)
        for (VectorFormVol<Scalar>* form : wf->get_vfvol())
            if (selective_assembler->accepts_form(form, state))
                assemble_vector_form(form, false, order, base_fns[form->i].data(), rows_of(form->i),
                                     n_points, geometry, jwt);

    const int edges = static_cast<int>(state->rep->nvert);
    for (int edge = 0; any_surface_edge && edge < edges; edge++) {
        if (!surface_edges[edge])
            continue;
        state->isurf = edge;
        wf->set_active_edge_state(state->e.data(), edge);
        previous_iterates(orders_surf[edge]);
        init_ext_values(ext_funcs, wf->get_ext(), wf->get_u_ext_fn(), ext_storage,
                        orders_surf[edge], geometry_surf[edge], true);
        if (matrix_forms)
            for (MatrixFormSurf<Scalar>* form : wf->get_mfsurf())
                if (selective_assembler->accepts_form(form, state))
                    assemble_matrix_form(
                        form, true, orders_surf[edge], base_fns_surf[edge][form->j].data(),
                        base_fns_surf[edge][form->i].data(), surface_rows_of(edge, form->i),
                        surface_rows_of(edge, form->j), n_points_surf[edge], geometry_surf[edge],
                        jwt_surf[edge]);
        if (this->current_rhs != nullptr)
            for (VectorFormSurf<Scalar>* form : wf->get_vfsurf())
                if (selective_assembler->accepts_form(form, state))
                    assemble_vector_form(form, true, orders_surf[edge],
                                         base_fns_surf[edge][form->i].data(),
                                         surface_rows_of(edge, form->i), n_points_surf[edge],
                                         geometry_surf[edge], jwt_surf[edge]);
    }

    if (condensation != nullptr) {
        if (element_matrix_held == HeldEntries::none)
            whole_element_matrix();
        auto block = condensation->condense(
            state_index, element_size, element_matrix.data(),
            element_matrix_held == HeldEntries::upper, element_rhs.data(), element_dofs.data(),
            element_interior.data(), this->current_mat, this->current_rhs, condensation_scratch);
        if (keyed && element_key_position_free)
            made_blocks.emplace(element_key_hash, MadeBlock{element_key, block});
        if (keyed)
            store->keep(state_index, element_key, element_key_hash, std::move(block), false);
    }
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::assemble_matrix_form(
    MatrixForm<Scalar>* form, bool surface, int order, Func<double>** column_fns,
    Func<double>** row_fns, const AsmList* rows, const AsmList* columns, int n_points,
    Geom<double>* geometry, double* jacobian_x_weights)
{
    Algebra::SparseMatrix<Scalar>* mat = this->current_mat;
    Algebra::Vector<Scalar>* rhs = this->current_rhs;
    const bool lift = add_dirichlet_lift && rhs != nullptr;

    double block_weight = 1.0;
    if (this->rk_mode && this->butcher_table != nullptr) {
        const unsigned int n = static_cast<unsigned int>(this->RK_spaces_per_stage);
        block_weight = this->butcher_table->get_A(form->i / n, form->j / n);
    }
    const double factor = block_weight * form->scaling_factor * (surface ? edge_factor : 1.0);

    const bool mirrored = form->i != form->j && form->sym != NONSYM;
    const bool symmetric_diagonal = form->i == form->j && form->sym == SYM;

    // Without the matrix (a right-hand side for kept factors) a block adds only the lift of its
    // Dirichlet columns, and of a mirrored form that of its Dirichlet rows: the blocks of the
    // elements away from Dirichlet boundaries add nothing and are not evaluated.
    if (mat == nullptr &&
        (!lift || !(holds_dirichlet(*columns) || (mirrored && holds_dirichlet(*rows)))))
        return;

    const unsigned int nr = rows->cnt;
    const unsigned int nc = columns->cnt;
    // The values are all written before they are read: the buffer only grows, without copying
    // or zeroing what it held.
    if (form_values.size() < std::size_t(nr) * nc) {
        form_values.clear();
        form_values.resize(std::size_t(nr) * nc);
    }
    // Forms that evaluate all pairs in one call do so; of a symmetric diagonal block they give
    // the upper triangle, whose mirror serves the Dirichlet columns below the diagonal. A
    // constant gradient product on a rectangle takes its block from the functions' factors, in
    // the same layout.
    Func<Scalar>** ext = nullptr;
    Func<Scalar>** u_ext_values = nullptr;
    bool all_pairs = true;
    if (surface || !tensor_state ||
        !tensor_block(static_cast<const MatrixFormVol<Scalar>*>(form), nr, nc,
                      symmetric_diagonal)) {
        ext = form_ext_values(form, order, geometry);
        u_ext_values = form_u_ext_values(form);
        // A block of zeros would add nothing, to the matrix or to the lift.
        if (form->vanishes(n_points, u_ext_values, geometry, ext))
            return;
        all_pairs = form->values(n_points, jacobian_x_weights, u_ext_values, static_cast<int>(nc),
                                 column_fns, static_cast<int>(nr), row_fns, geometry, ext,
                                 symmetric_diagonal, form_values.data());
    }
    // The common case: every entry of both lists is a free DOF with coefficient 1 and the form
    // is not scaled. The form's values are then the entries as they stand (the general path
    // below multiplies them by ones); of a symmetric diagonal block the lower triangle is the
    // mirror of the upper one.
    if (all_pairs && mat != nullptr && !mirrored && factor == 1.0 && unit_free(*rows) &&
        (columns == rows || unit_free(*columns))) {
        if (condensation != nullptr && symmetric_diagonal) {
            if (fills_element_matrix(nr, *rows))
                take_form_values_as_element_matrix();
            else
                add_symmetric_to_element_matrix(nr, form_values.data(), rows->dof);
            return;
        }
        if (symmetric_diagonal)
            for (unsigned int r = 1; r < nr; r++)
                for (unsigned int c = 0; c < r; c++)
                    form_values[std::size_t(r) * nc + c] = form_values[std::size_t(c) * nc + r];
        add_block(nr, nc, form_values.data(), rows->dof, columns->dof, static_cast<int>(nc));
        return;
    }

    // All pairs evaluated, the block not mirrored into another: the scaled entries go straight
    // into the matrix being assembled (the element system, or the block added to the matrix),
    // those of Dirichlet columns into the lift, entry by entry as the general loop below takes
    // them.
    if (all_pairs && mat != nullptr && !mirrored) {
        const bool to_element = condensation != nullptr;
        if (!to_element)
            local_block.assign(std::size_t(nr) * nc, Scalar(0));
        column_scales.resize(nc);
        for (unsigned int c = 0; c < nc; c++)
            column_scales[c] = negligible(*columns, c) ? Scalar(0) : columns->coef[c];
        if (to_element && symmetric_diagonal && fills_element_matrix(nr, *rows)) {
            scale_upper_in_place(nr, *rows, factor, lift);
            take_form_values_as_element_matrix();
            return;
        }
        Scalar* element_entries = to_element ? whole_element_matrix() : nullptr;
        const Scalar* values = form_values.data();
        for (unsigned int r = 0; r < nr; r++) {
            if (negligible(*rows, r) || rows->dof[r] < 0)
                continue;
            const Scalar row_coef = rows->coef[r];
            const int row_dof = rows->dof[r];
            Scalar* target = to_element ? element_entries + std::size_t(row_dof) * element_size
                                        : local_block.data() + std::size_t(r) * nc;
            // Of a symmetric diagonal block the entries left of the diagonal are those of the
            // rows above; only Dirichlet columns are taken there, from the upper triangle.
            if (symmetric_diagonal && lift)
                for (unsigned int c = 0; c < r; c++)
                    if (columns->dof[c] < 0 && column_scales[c] != Scalar(0))
                        add_rhs(row_dof, -(values[std::size_t(c) * nc + r] * factor *
                                           column_scales[c] * row_coef));
            const Scalar* raw = values + std::size_t(r) * nc;
            for (unsigned int c = symmetric_diagonal ? r : 0; c < nc; c++) {
                if (column_scales[c] == Scalar(0))
                    continue;
                const Scalar v = raw[c] * factor * column_scales[c] * row_coef;
                const int column_dof = columns->dof[c];
                if (column_dof < 0) {
                    if (lift)
                        add_rhs(row_dof, -v);
                    continue;
                }
                if (to_element) {
                    target[column_dof] += v;
                    if (symmetric_diagonal && c != r)
                        element_entries[std::size_t(column_dof) * element_size + row_dof] += v;
                } else {
                    target[c] = v;
                    if (symmetric_diagonal)
                        local_block[std::size_t(c) * nc + r] = v;
                }
            }
        }
        if (!to_element)
            add_block(nr, nc, local_block.data(), rows->dof, columns->dof, static_cast<int>(nc));
        return;
    }

    local_block.assign(std::size_t(nr) * nc, Scalar(0));
    auto block = [&](unsigned int r, unsigned int c) -> Scalar& {
        return local_block[std::size_t(r) * nc + c];
    };
    auto evaluate = [&](unsigned int r, unsigned int c) {
        Scalar raw;
        if (!all_pairs)
            raw = form->value(n_points, jacobian_x_weights, u_ext_values, column_fns[c], row_fns[r],
                              geometry, ext);
        else if (symmetric_diagonal && c < r)
            raw = form_values[std::size_t(c) * nc + r];
        else
            raw = form_values[std::size_t(r) * nc + c];
        return raw * factor * columns->coef[c] * rows->coef[r];
    };

    for (unsigned int r = 0; r < nr; r++) {
        if (negligible(*rows, r))
            continue;
        if (rows->dof[r] >= 0) {
            for (unsigned int c = 0; c < nc; c++) {
                if (negligible(*columns, c))
                    continue;
                const bool free_column = columns->dof[c] >= 0;
                // The upper triangle of a symmetric diagonal block serves both halves.
                if (symmetric_diagonal && c < r && free_column)
                    continue;
                if (free_column && mat == nullptr)
                    continue;
                const Scalar v = evaluate(r, c);
                if (free_column) {
                    block(r, c) = v;
                    if (symmetric_diagonal)
                        block(c, r) = v;
                } else if (lift) {
                    // A Dirichlet column: its known value moves to the right-hand side.
                    add_rhs(rows->dof[r], -v);
                }
            }
        } else if (mirrored && lift) {
            // A Dirichlet row: these entries become, mirrored, the lift of the other block.
            for (unsigned int c = 0; c < nc; c++)
                if (columns->dof[c] >= 0 && !negligible(*columns, c))
                    block(r, c) = evaluate(r, c);
        }
    }

    if (mat != nullptr)
        add_block(nr, nc, local_block.data(), rows->dof, columns->dof, static_cast<int>(nc));

    if (!mirrored)
        return;
    const Scalar sign = form->sym == ANTISYM ? Scalar(-1) : Scalar(1);
    transposed_block.assign(std::size_t(nc) * nr, Scalar(0));
    for (unsigned int r = 0; r < nr; r++)
        for (unsigned int c = 0; c < nc; c++)
            transposed_block[std::size_t(c) * nr + r] = sign * block(r, c);
    if (mat != nullptr)
        add_block(nc, nr, transposed_block.data(), columns->dof, rows->dof, static_cast<int>(nr));
    if (lift)
        for (unsigned int r = 0; r < nr; r++) {
            if (rows->dof[r] >= 0)
                continue;
            for (unsigned int c = 0; c < nc; c++)
                if (columns->dof[c] >= 0)
                    add_rhs(columns->dof[c], -transposed_block[std::size_t(c) * nr + r]);
        }
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::assemble_vector_form(
    VectorForm<Scalar>* form, bool surface, int order, Func<double>** fns, const AsmList* list,
    int n_points, Geom<double>* geometry, double* jacobian_x_weights)
{
    Func<Scalar>** ext = form_ext_values(form, order, geometry);
    Func<Scalar>** u_ext_values = form_u_ext_values(form);
    const double factor = form->scaling_factor * (surface ? edge_factor : 1.0);
    // Forms that evaluate all test functions in one call do so (Dirichlet entries included,
    // whose values are not used).
    vector_values.resize(list->cnt);
    const bool all_functions =
        form->values(n_points, jacobian_x_weights, u_ext_values, static_cast<int>(list->cnt), fns,
                     geometry, ext, vector_values.data());
    // The values go to the right-hand side being assembled, or to the element system (as
    // add_rhs takes them).
    Algebra::Vector<Scalar>* rhs = condensation == nullptr ? this->current_rhs : nullptr;
    for (unsigned int p = 0; p < list->cnt; p++) {
        if (list->dof[p] < 0 || negligible(*list, p))
            continue;
        const Scalar v = all_functions ? vector_values[p]
                                       : form->value(n_points, jacobian_x_weights, u_ext_values,
                                                     fns[p], geometry, ext);
        const Scalar entry = v * factor * list->coef[p];
        if (rhs != nullptr)
            rhs->add(static_cast<unsigned int>(list->dof[p]), entry);
        else
            element_rhs[list->dof[p]] += entry;
    }
}

template <typename Scalar> void DiscreteProblemThreadAssembler<Scalar>::release_geometry()
{
    // The element geometry is the assembler's own and holds no storage of its own.
    geometry = nullptr;
    if (!surface_geometries_held)
        return;
    surface_geometries_held = false;
    for (Geom<double>*& edge_geometry : geometry_surf)
        if (edge_geometry != nullptr) {
            edge_geometry->free();
            delete edge_geometry;
            edge_geometry = nullptr;
        }
}

template <typename Scalar>
void DiscreteProblemThreadAssembler<Scalar>::deinit_assembling_one_state()
{
    release_geometry();
}

template <typename Scalar> void DiscreteProblemThreadAssembler<Scalar>::release_value_records()
{
    base_fns_storage.clear();
    base_fns.clear();
    base_fns_made.clear();
    for (int e = 0; e < 4; e++) {
        base_fns_surf_storage[e].clear();
        base_fns_surf[e].clear();
    }
    u_ext_storage.clear();
    u_ext_funcs.clear();
    ext_storage.clear();
    ext_funcs.clear();
    form_ext_storage.clear();
    form_ext_funcs.clear();
}

template <typename Scalar> void DiscreteProblemThreadAssembler<Scalar>::deinit_assembling()
{
    release_geometry();
    release_value_records();
    made_blocks.clear();
}

template <typename Scalar> void DiscreteProblemThreadAssembler<Scalar>::free()
{
    release_geometry();
    release_value_records();
    made_blocks.clear();
    fns.clear();
    u_ext_pointers.clear();
    u_ext.clear();
    order_calculator.set_u_ext(nullptr);
    pss.clear();
    refmaps.clear();
    refmap_pointers.clear();
    if (wf_clone != nullptr) {
        wf_clone->clear_ext();
        wf_clone.reset();
    }
    this->wf = nullptr;
}

template class DiscreteProblemThreadAssembler<double>;

} // namespace Vosmek::Vosmek2D
