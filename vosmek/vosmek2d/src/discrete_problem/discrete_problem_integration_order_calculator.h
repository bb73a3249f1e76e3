#pragma once

#include "common/ord.h"
#include "common/vector.h"
#include "discrete_problem/discrete_problem_runge_kutta.h"
#include "mesh/traverse.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Vosmek::Vosmek2D
{

class RefMap;
template <typename Scalar> class DiscreteProblemSelectiveAssembler;
template <typename Scalar> class Func;
template <typename Scalar> class MatrixForm;
template <typename Scalar> class MeshFunction;
template <typename Scalar> class Space;
template <typename Scalar> class UExtFunction;
template <typename Scalar> class VectorForm;
template <typename Scalar> class WeakForm;

/// Finds one quadrature order for a traversal state that is exact enough for every form
/// assembled there: each accepted form's `ord` is evaluated on the orders of its functions, the
/// order of the element's inverse reference map is added, and the result is limited to what the
/// quadrature offers. A weak form with a global integration order uses that order instead.
///
/// Lives inside a thread assembler, which sets the state (and the previous iterates of nonlinear
/// assembly) before each call.
template <typename Scalar>
class DiscreteProblemIntegrationOrderCalculator : public Mixins::DiscreteProblemRungeKutta<Scalar>
{
public:
    using SpaceList = Vosmek::vector<std::shared_ptr<Space<Scalar>>>;

    explicit DiscreteProblemIntegrationOrderCalculator(
        const DiscreteProblemSelectiveAssembler<Scalar>* selective_assembler);

    /// @return the order of the current state for the forms of `wf` (0 when no form is accepted)
    /// @param refmaps one per space, on the state's elements
    /// @throws what the forms' and user functions' `ord` throw; a failed assertion
    ///         "this->u_ext[i]" for a missing previous iterate
    int calculate_order(const SpaceList& spaces, RefMap** refmaps, WeakForm<Scalar>* wf);

    /// The previous iterates, one per space (not owned); null for linear assembly.
    void set_u_ext(MeshFunction<Scalar>** u_ext)
    {
        this->u_ext = u_ext;
        forget_orders();
    }
    /// Drops the orders found so far; to be called whenever the forms, the spaces or the
    /// functions that the forms read change (every assembly).
    void forget_orders()
    {
        known_orders.clear();
        last_key.clear();
        key_functions_known = false;
    }
    void set_current_state(Traverse::State* state) { current_state = state; }

private:
    /// Order records that live for one order computation, with the array of pointers to them
    /// that forms receive.
    struct OrdRecords {
        Vosmek::vector<std::unique_ptr<Func<Ord>>> owned;
        Vosmek::vector<Func<Ord>*> pointers;
        Func<Ord>** data() { return pointers.empty() ? nullptr : pointers.data(); }
    };

    /// The orders of the previous iterates on the current element or edge; empty without them.
    OrdRecords init_u_ext_orders() const;
    /// The orders of the user functions (first) and of the mesh functions (after them); null
    /// entries where a function is null or has no element.
    OrdRecords
    init_ext_orders(const Vosmek::vector<std::shared_ptr<MeshFunction<Scalar>>>& ext,
                    const Vosmek::vector<std::shared_ptr<UExtFunction<Scalar>>>& u_ext_fn,
                    OrdRecords& u_ext_orders) const;
    int calc_order_matrix_form(const SpaceList& spaces, MatrixForm<Scalar>* form, RefMap** refmaps,
                               OrdRecords& u_ext_orders, OrdRecords& ext_orders) const;
    int calc_order_vector_form(const SpaceList& spaces, VectorForm<Scalar>* form, RefMap** refmaps,
                               OrdRecords& u_ext_orders, OrdRecords& ext_orders) const;
    /// The polynomial order of space k's functions on the state's element: the element order
    /// (the larger direction of a quadrilateral) raised to its largest edge order, plus one for
    /// two-component spaces.
    int function_order(const SpaceList& spaces, unsigned int k) const;
    /// The order of a mesh function on its element (or along the current edge), plus one for
    /// two components.
    int mesh_function_order(const MeshFunction<Scalar>* function) const;
    /// The element mode of the current state (its representative element).
    int state_mode() const;
    /// Writes into `order_key` everything the order of the current state depends on: the
    /// element kinds and markers, the orders of the spaces' functions and of the functions the
    /// forms read, the inverse-map orders and, with surface forms, the boundary edges.
    void build_order_key(const SpaceList& spaces, RefMap** refmaps, WeakForm<Scalar>* wf);
    /// The order from the forms' `ord`, as calculate_order returns it.
    int evaluate_order(const SpaceList& spaces, RefMap** refmaps, WeakForm<Scalar>* wf);

    struct KeyHash {
        std::size_t operator()(const std::vector<int>& key) const;
    };
    /// The orders of the states seen in this assembly by their keys: a form's order depends only
    /// on what the key holds, and most elements of a mesh share a few keys.
    std::unordered_map<std::vector<int>, int, KeyHash> known_orders;
    std::vector<int> order_key;
    /// The key and order of the previous state: neighbouring states mostly share them, and the
    /// comparison costs less than the lookup. An empty key matches no state.
    std::vector<int> last_key;
    int last_order = 0;
    /// The highest function_order among the spaces on the state whose order is evaluated: what
    /// the user functions' ord_on_element receive.
    int element_function_order = 0;
    /// The mesh functions whose orders go into the key (previous iterates, the weak form's and
    /// the forms' external functions), collected at the first state after forget_orders.
    std::vector<const MeshFunction<Scalar>*> key_functions;
    bool key_functions_known = false;
    /// Adds the inverse-map order of space i's reference map and limits the sum.
    static int finish_order(int form_order, RefMap* rm);

    const DiscreteProblemSelectiveAssembler<Scalar>* selective_assembler;
    MeshFunction<Scalar>** u_ext = nullptr;
    Traverse::State* current_state = nullptr;
};

extern template class DiscreteProblemIntegrationOrderCalculator<double>;

} // namespace Vosmek::Vosmek2D
