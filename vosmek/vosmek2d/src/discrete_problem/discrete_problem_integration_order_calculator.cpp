/*
 * Turns the current traversal state into one quadrature order and evaluates the forms only when
 * the state's key is new. calculate_order compares with the previous key, then looks in the hash
 * map, and otherwise runs evaluate_order, which takes the maximum over the accepted volume forms
 * and, on boundary edges, the accepted surface forms. The state's isurf tells the helpers whether
 * to read interior or edge orders, and element_function_order has to be current before user
 * functions are asked for theirs. Anything new that influences an order must also enter
 * build_order_key, or states that differ in it will share a cached order.
 */
#include "discrete_problem/discrete_problem_integration_order_calculator.h"

#include "common/exceptions.h"
#include "discrete_problem/discrete_problem_selective_assembler.h"
#include "function/mesh_function.h"
#include "function/uext_function.h"
#include "mesh/element.h"
#include "mesh/refmap.h"
#include "quadrature/limit_order.h"
#include "shapeset/shapeset.h"
#include "space/space.h"
#include "weakform/forms.h"
#include "weakform/matrix_form_surf.h"
#include "weakform/matrix_form_vol.h"
#include "weakform/vector_form_surf.h"
#include "weakform/vector_form_vol.h"
#include "weakform/weakform.h"

#include <algorithm>
#include <memory>

namespace Vosmek::Vosmek2D
{

namespace
{

/// The order record of a function of polynomial order `order` on an element of `mode`, as
/// init_fn_ord builds it (on quadrilaterals derivatives keep the order of the values).
Func<Ord> ord_record(int order, int mode)
{
    // init_fn_ord returns a heap object that the caller owns; the unique_ptr frees it once the
    // returned copy has been made.
    const std::unique_ptr<Func<Ord>> record(init_fn_ord(order, mode));
    return *record;
}

/// Keys are a few numbers: compared in place rather than through the library's memcmp.
bool same_key(const std::vector<int>& a, const std::vector<int>& b)
{
    // The size test also bounds the loop below, which indexes b by the length of a.
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); k++)
        if (a[k] != b[k])
            return false;
    return true;
}

} // namespace

template <typename Scalar>
DiscreteProblemIntegrationOrderCalculator<Scalar>::DiscreteProblemIntegrationOrderCalculator(
    const DiscreteProblemSelectiveAssembler<Scalar>* selective_assembler)
    : selective_assembler(selective_assembler)
{
}

template <typename Scalar>
int DiscreteProblemIntegrationOrderCalculator<Scalar>::calculate_order(const SpaceList& spaces,
                                                                       RefMap** refmaps,
                                                                       WeakForm<Scalar>* wf)
{
    // The global order is returned as it stands: it passes through neither finish_order's limit
    // nor the cache.
    if (wf->global_integration_order_set)
        return wf->global_integration_order;

    // A state whose key would hold only its element's kind, marker, function orders and
    // inverse-map orders (no function read by the forms, no surface forms on its edges) is
    // compared with the previous key in place: most states share it, and building the key costs
    // more than the order it saves.
    const Traverse::State* state = current_state;
    const std::size_t space_count = spaces.size();
    // The layout tested here must stay that of build_order_key: mode, marker, then three entries
    // per space, so two spaces give 2 + 3 * 2 = 8. The size test comes before the reads of
    // last_key and also rejects the empty key that forget_orders leaves behind.
    if (key_functions_known && key_functions.empty() && last_key.size() == 2 + 3 * space_count &&
        !(state->isBnd && (!wf->get_mfsurf().empty() || !wf->get_vfsurf().empty())) &&
        last_key[0] == state_mode() && last_key[1] == state->rep->marker) {
        bool same = true;
        for (unsigned int k = 0; same && k < space_count; k++) {
            const Element* e = state->e[k];
            const int* last = last_key.data() + 2 + 3 * k;
            // An absent element ends the shortcut, because its key holds a single -1 instead of
            // three entries. Testing the pointer first also keeps function_order and the reference
            // map from being asked about a space without an element here.
            same = e != nullptr && last[0] == e->get_mode() &&
                   last[1] == function_order(spaces, k) &&
                   last[2] == refmaps[k]->get_inv_ref_order();
        }
        if (same)
            return last_order;
    }

    build_order_key(spaces, refmaps, wf);
    if (same_key(order_key, last_key))
        return last_order;
    // The map is searched only after the previous key has failed to match. If a form's ord throws
    // during the evaluation, neither the map nor last_key and last_order have changed, so they
    // still belong together.
    const auto known = known_orders.find(order_key);
    const int order =
        known != known_orders.end() ? known->second : evaluate_order(spaces, refmaps, wf);
    if (known == known_orders.end())
        known_orders.emplace(order_key, order);
    // Swapping hands the old key's storage to order_key, which build_order_key clears before
    // filling, so steady assembly reuses two buffers.
    last_key.swap(order_key);
    last_order = order;
    return order;
}

// Seeding with the length makes it count as well as the values; for the key {1} the result is 1 *
// 1000003 ^ 1 = 1000002. The multiplication binds tighter than the xor, and unsigned overflow
// simply wraps. The cast through unsigned int keeps a -1 entry from being sign-extended over the
// upper bits of a 64-bit hash.
template <typename Scalar>
std::size_t DiscreteProblemIntegrationOrderCalculator<Scalar>::KeyHash::operator()(
    const std::vector<int>& key) const
{
    std::size_t hash = key.size();
    for (int value : key)
        hash = hash * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned int>(value));
    return hash;
}

template <typename Scalar>
void DiscreteProblemIntegrationOrderCalculator<Scalar>::build_order_key(const SpaceList& spaces,
                                                                        RefMap** refmaps,
                                                                        WeakForm<Scalar>* wf)
{
    const Traverse::State* state = current_state;
    std::vector<int>& key = order_key;
    key.clear();
    key.push_back(state_mode());
    key.push_back(state->rep->marker);
    for (unsigned int k = 0; k < spaces.size(); k++) {
        const Element* e = state->e[k];
        if (e == nullptr) {
            // One -1 stands for the whole space, so keys of states with absent elements are
            // shorter than those with all elements present.
            key.push_back(-1);
            continue;
        }
        key.push_back(e->get_mode());
        key.push_back(function_order(spaces, k));
        key.push_back(refmaps[k]->get_inv_ref_order());
    }

    // The functions whose orders the forms (and the user functions) read: the same for every
    // state of an assembly.
    if (!key_functions_known) {
        // Null pointers are collected too and later contribute -1 to the key. User functions are
        // not listed, since their orders follow from the mesh functions, the marker and the
        // element orders, which the key holds already. The raw pointers are kept until
        // forget_orders, so the functions must live that long.
        key_functions.clear();
        if (u_ext != nullptr)
            for (int i = 0; i < selective_assembler->get_space_count(); i++)
                key_functions.push_back(u_ext[i]);
        for (const auto& function : wf->get_ext())
            key_functions.push_back(function.get());
        for (const Form<Scalar>* form : wf->get_forms())
            for (const auto& function : form->ext)
                key_functions.push_back(function.get());
        key_functions_known = true;
    }
    const bool surface = state->isBnd && (!wf->get_mfsurf().empty() || !wf->get_vfsurf().empty());
    const int edges = static_cast<int>(state->rep->nvert);
    // The entries have to match what mesh_function_order will return for the interior and for each
    // boundary edge, including the extra order for two components: order 3 is stored as 4 for such
    // a function. Edge orders are added only when surface forms will read them.
    auto add_function = [&](const MeshFunction<Scalar>* function) {
        if (function == nullptr || function->get_active_element() == nullptr) {
            key.push_back(-1);
            return;
        }
        const int components = function->get_num_components() > 1 ? 1 : 0;
        key.push_back(function->get_fn_order() + components);
        if (surface)
            for (int edge = 0; edge < edges; edge++)
                if (state->bnd[edge])
                    key.push_back(function->get_edge_fn_order(edge) + components);
    };
    for (const MeshFunction<Scalar>* function : key_functions)
        add_function(function);

    // Edge markers belong in the key because the forms get the state with its current edge, and
    // acceptance can depend on it. Every edge gets an entry, so the position tells which edges lie
    // on the boundary.
    if (surface)
        for (int edge = 0; edge < edges; edge++)
            key.push_back(state->bnd[edge] ? state->rep->en[edge]->marker : -1);
}

// Starts from 0 and only ever raises the order, so one rule serves all forms of the state. It
// changes the state's isurf: afterwards it is -1, or the edge count if the surface loop ran, while
// a cached order leaves it untouched.
template <typename Scalar>
int DiscreteProblemIntegrationOrderCalculator<Scalar>::evaluate_order(const SpaceList& spaces,
                                                                      RefMap** refmaps,
                                                                      WeakForm<Scalar>* wf)
{
    Traverse::State* state = current_state;
    // Computed before init_ext_orders, which passes it to the user functions; a value left from
    // another state would give them the wrong order.
    element_function_order = 0;
    for (unsigned int k = 0; k < spaces.size(); k++)
        if (state->e[k] != nullptr)
            element_function_order = std::max(element_function_order, function_order(spaces, k));
    // Element orders first: a negative edge index means the element interior.
    state->isurf = -1;
    OrdRecords u_ext_orders = init_u_ext_orders();
    OrdRecords ext_orders = init_ext_orders(wf->get_ext(), wf->get_u_ext_fn(), u_ext_orders);

    int order = 0;
    for (MatrixFormVol<Scalar>* form : wf->get_mfvol()) {
        if (!selective_assembler->accepts_form(form, state))
            continue;
        // The form needs its weak form before its order is calculated, because
        // calc_order_matrix_form may fall back to the user functions of form->wf.
        form->set_weakform(wf);
        order = std::max(order,
                         calc_order_matrix_form(spaces, form, refmaps, u_ext_orders, ext_orders));
    }
    for (VectorFormVol<Scalar>* form : wf->get_vfvol()) {
        if (!selective_assembler->accepts_form(form, state))
            continue;
        form->set_weakform(wf);
        order = std::max(order,
                         calc_order_vector_form(spaces, form, refmaps, u_ext_orders, ext_orders));
    }

    if (state->isBnd && (!wf->get_mfsurf().empty() || !wf->get_vfsurf().empty())) {
        const int edges = static_cast<int>(state->rep->nvert);
        // The state's own isurf is the loop variable, so accepts_form, mesh_function_order and
        // ord_geometry all see the edge being treated.
        for (state->isurf = 0; state->isurf < edges; state->isurf++) {
            if (!state->bnd[state->isurf])
                continue;
            // The interior records cannot be reused here: a function's order along an edge may
            // differ from its order on the element, so both sets are rebuilt for each boundary
            // edge.
            OrdRecords u_ext_edge = init_u_ext_orders();
            OrdRecords ext_edge = init_ext_orders(wf->get_ext(), wf->get_u_ext_fn(), u_ext_edge);
            for (MatrixFormSurf<Scalar>* form : wf->get_mfsurf()) {
                if (!selective_assembler->accepts_form(form, state))
                    continue;
                form->set_weakform(wf);
                order = std::max(
                    order, calc_order_matrix_form(spaces, form, refmaps, u_ext_edge, ext_edge));
            }
            for (VectorFormSurf<Scalar>* form : wf->get_vfsurf()) {
                if (!selective_assembler->accepts_form(form, state))
                    continue;
                form->set_weakform(wf);
                order = std::max(
                    order, calc_order_vector_form(spaces, form, refmaps, u_ext_edge, ext_edge));
            }
        }
    }
    return order;
}

// Callers check for an active element first; this method asks the function for its order without
// testing.
template <typename Scalar>
int DiscreteProblemIntegrationOrderCalculator<Scalar>::mesh_function_order(
    const MeshFunction<Scalar>* function) const
{
    const int order = current_state->isurf < 0 ? function->get_fn_order()
                                               : function->get_edge_fn_order(current_state->isurf);
    return order + (function->get_num_components() > 1 ? 1 : 0);
}

template <typename Scalar> int DiscreteProblemIntegrationOrderCalculator<Scalar>::state_mode() const
{
    return current_state->rep->get_mode();
}

// An iterate without an active element gets a record of order 0 rather than a null entry, unlike
// the external functions in init_ext_orders. A null iterate fails the assertion.
template <typename Scalar>
typename DiscreteProblemIntegrationOrderCalculator<Scalar>::OrdRecords
DiscreteProblemIntegrationOrderCalculator<Scalar>::init_u_ext_orders() const
{
    OrdRecords records;
    if (u_ext == nullptr)
        return records;
    const int count = selective_assembler->get_space_count();
    for (int i = 0; i < count; i++) {
        VOSMEK_ASSERT(this->u_ext[i]);
        const int order =
            u_ext[i]->get_active_element() == nullptr ? 0 : mesh_function_order(u_ext[i]);
        records.owned.push_back(std::make_unique<Func<Ord>>(ord_record(order, state_mode())));
        records.pointers.push_back(records.owned.back().get());
    }
    return records;
}

// With 2 user functions and 3 mesh functions the user records take slots 0 and 1 and the mesh
// records slots 2 to 4. The mesh slots are filled first because the user functions read them.
template <typename Scalar>
typename DiscreteProblemIntegrationOrderCalculator<Scalar>::OrdRecords
DiscreteProblemIntegrationOrderCalculator<Scalar>::init_ext_orders(
    const Vosmek::vector<std::shared_ptr<MeshFunction<Scalar>>>& ext,
    const Vosmek::vector<std::shared_ptr<UExtFunction<Scalar>>>& u_ext_fn,
    OrdRecords& u_ext_orders) const
{
    OrdRecords records;
    if (ext.empty() && u_ext_fn.empty())
        return records;
    const std::size_t user_count = u_ext_fn.size();
    // Sized once up front, so the pointer into the array taken below stays valid while slots are
    // filled. The records themselves live on the heap and do not move when owned grows or the
    // result is moved.
    records.pointers.assign(user_count + ext.size(), nullptr);
    for (std::size_t k = 0; k < ext.size(); k++) {
        const MeshFunction<Scalar>* function = ext[k].get();
        if (function == nullptr || function->get_active_element() == nullptr)
            continue;
        records.owned.push_back(
            std::make_unique<Func<Ord>>(ord_record(mesh_function_order(function), state_mode())));
        records.pointers[user_count + k] = records.owned.back().get();
    }
    // A user function's order sees the orders of the mesh functions only, besides the element's
    // marker and the order of the spaces' functions there (both in the key of the order).
    Func<Ord>** mesh_function_orders = records.pointers.data() + user_count;
    const int marker = current_state->rep->marker;
    for (std::size_t k = 0; k < user_count; k++) {
        if (u_ext_fn[k] == nullptr)
            continue;
        // The record starts at order 0 and is handed to ord_on_element as the place for its
        // result.
        records.owned.push_back(std::make_unique<Func<Ord>>(ord_record(0, state_mode())));
        Func<Ord>* record = records.owned.back().get();
        u_ext_fn[k]->ord_on_element(marker, element_function_order, mesh_function_orders,
                                    u_ext_orders.data(), record);
        records.pointers[k] = record;
    }
    return records;
}

template <typename Scalar>
int DiscreteProblemIntegrationOrderCalculator<Scalar>::function_order(const SpaceList& spaces,
                                                                      unsigned int k) const
{
    const Space<Scalar>* space = spaces[k].get();
    int order = space->get_function_order(current_state->e[k]);
    if (space->get_shapeset()->get_num_components() > 1)
        order++;
    return order;
}

// A form order of 5 with an inverse-map order of 1 gives 6, which is then limited for a triangle
// or a quadrilateral according to the vertex count.
template <typename Scalar>
int DiscreteProblemIntegrationOrderCalculator<Scalar>::finish_order(int form_order, RefMap* rm)
{
    int order = form_order + rm->get_inv_ref_order();
    limit_order(order,
                rm->get_active_element()->nvert == 3 ? VOSMEK_MODE_TRIANGLE : VOSMEK_MODE_QUAD);
    return order;
}

namespace
{

/// The geometry seen by `ord`: every coordinate, normal and tangent entry has order 1.
template <typename State> Geom<Ord> ord_geometry(const State* state)
{
    Geom<Ord> geometry;
    geometry.x = geometry.y = Ord(1);
    geometry.nx = geometry.ny = geometry.tx = geometry.ty = Ord(1);
    geometry.id = state->rep->id;
    geometry.elem_marker = state->rep->marker;
    // In the interior isurf becomes 4, an index that no edge of a triangle or quadrilateral has,
    // instead of the state's negative value.
    geometry.isurf = state->isurf < 0 ? 4 : state->isurf;
    return geometry;
}

} // namespace

template <typename Scalar>
int DiscreteProblemIntegrationOrderCalculator<Scalar>::calc_order_matrix_form(
    const SpaceList& spaces, MatrixForm<Scalar>* form, RefMap** refmaps, OrdRecords& u_ext_orders,
    OrdRecords& ext_orders) const
{
    OrdRecords own_ext;
    OrdRecords* ext = &ext_orders;
    // A form with its own functions gets its own records in place of the shared ones. If it brings
    // only mesh functions, the weak form's user functions still come first; if it brings only user
    // functions, the weak form's mesh functions are not added.
    if (!form->ext.empty() || !form->u_ext_fn.empty()) {
        own_ext = init_ext_orders(
            form->ext, form->u_ext_fn.empty() ? form->wf->get_u_ext_fn() : form->u_ext_fn,
            u_ext_orders);
        ext = &own_ext;
    }
    // u takes the order of space j and v that of space i; the inverse-map order added at the end
    // also comes from space i.
    Func<Ord> u = ord_record(function_order(spaces, form->j), state_mode());
    Func<Ord> v = ord_record(function_order(spaces, form->i), state_mode());
    Geom<Ord> geometry = ord_geometry(current_state);
    // Orders do not depend on the point, so a single point of weight 1 is enough to run the form.
    double weight = 1.0;
    const Ord result = form->ord(1, &weight, u_ext_orders.data(), &u, &v, &geometry, ext->data());
    return finish_order(result.get_order(), refmaps[form->i]);
}

template <typename Scalar>
int DiscreteProblemIntegrationOrderCalculator<Scalar>::calc_order_vector_form(
    const SpaceList& spaces, VectorForm<Scalar>* form, RefMap** refmaps, OrdRecords& u_ext_orders,
    OrdRecords& ext_orders) const
{
    OrdRecords own_ext;
    OrdRecords* ext = &ext_orders;
    // The same choice of records as for matrix forms; the two have to stay alike, since both kinds
    // of form index their external functions by this layout.
    if (!form->ext.empty() || !form->u_ext_fn.empty()) {
        own_ext = init_ext_orders(
            form->ext, form->u_ext_fn.empty() ? form->wf->get_u_ext_fn() : form->u_ext_fn,
            u_ext_orders);
        ext = &own_ext;
    }
    Func<Ord> v = ord_record(function_order(spaces, form->i), state_mode());
    Geom<Ord> geometry = ord_geometry(current_state);
    double weight = 1.0;
    const Ord result = form->ord(1, &weight, u_ext_orders.data(), &v, &geometry, ext->data());
    return finish_order(result.get_order(), refmaps[form->i]);
}

// The header declares this instantiation extern, so the definitions that other sources link
// against come from here; another Scalar would need its own line.
template class DiscreteProblemIntegrationOrderCalculator<double>;

} // namespace Vosmek::Vosmek2D
