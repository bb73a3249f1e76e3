#pragma once

#include "common/unset_vector.h"
#include "common/vector.h"
#include "discrete_problem/discrete_problem_integration_order_calculator.h"
#include "discrete_problem/discrete_problem_matrix_vector.h"
#include "discrete_problem/discrete_problem_runge_kutta.h"
#include "discrete_problem/discrete_problem_weak_form.h"
#include "discrete_problem/static_condensation.h"
#include "mesh/traverse.h"
#include "quadrature/quad.h"
#include "shapeset/tensor_factors.h"
#include "space/asmlist.h"
#include "weakform/geom.h"
#include "weakform/gradient_products.h"

#include <memory>
#include <unordered_map>

namespace Vosmek::Vosmek2D
{

class PrecalcShapeset;
class RefMap;
class Transformable;
template <typename Scalar> class DiscreteProblemDGAssembler;
template <typename Scalar> class DiscreteProblemSelectiveAssembler;
template <typename Scalar> class Form;
template <typename Scalar> class Func;
template <typename T> class Geom;
template <typename Scalar> class MatrixForm;
template <typename Scalar> class MatrixFormVol;
template <typename Scalar> class MeshFunction;
template <typename Scalar> class Space;
template <typename Scalar> class UExtFunction;
template <typename Scalar> class VectorForm;

/// The work of one assembly thread: its own copy of the weak form, reference maps, precalculated
/// shape functions and value buffers, so that it needs no lock while it evaluates forms; it adds
/// its results into the shared matrix and right-hand side with atomic additions.
///
/// Per assembly: set_weak_formulation, init_assembling, then for each traversal state
/// init_assembling_one_state, assemble_one_state and deinit_assembling_one_state, and last
/// deinit_assembling. Used by DiscreteProblem only.
template <typename Scalar>
class DiscreteProblemThreadAssembler : public Mixins::DiscreteProblemWeakForm<Scalar>,
                                       public Mixins::DiscreteProblemRungeKutta<Scalar>,
                                       public Mixins::DiscreteProblemMatrixVector<Scalar>
{
public:
    using SpaceList = Vosmek::vector<std::shared_ptr<Space<Scalar>>>;
    using MeshFunctionPtr = std::shared_ptr<MeshFunction<Scalar>>;

    explicit DiscreteProblemThreadAssembler(
        const DiscreteProblemSelectiveAssembler<Scalar>* selective_assembler);
    DiscreteProblemThreadAssembler(const DiscreteProblemThreadAssembler&) = delete;
    DiscreteProblemThreadAssembler& operator=(const DiscreteProblemThreadAssembler&) = delete;
    ~DiscreteProblemThreadAssembler() override;

    /// One precalculated shapeset and one reference map per space.
    void set_spaces(const SpaceList& spaces);
    /// Replaces the thread's copy of the weak form by a fresh clone of `wf`.
    void set_weak_formulation(WeakForm<Scalar>* wf) override;

    /// Prepares an assembly: the functions that follow the states' elements (shape functions,
    /// external functions, previous iterates, in the order of the problem's mesh list), the
    /// internal markers of the forms and the value buffers.
    /// @param u_ext_sln the previous iterates (one per space), or empty: zero functions then
    void init_assembling(const Vosmek::vector<MeshFunctionPtr>& u_ext_sln, const SpaceList& spaces,
                         bool nonlinear, bool add_dirichlet_lift);
    /// Selects the state's elements, fills the assembly lists, finds the integration order and
    /// evaluates the shape functions and the geometry.
    void init_assembling_one_state(const SpaceList& spaces, Traverse::State* state);
    /// Evaluates the accepted forms of the state and adds their values; with a condensation set,
    /// the state's element system is condensed into slot `state_index` first.
    void assemble_one_state();
    /// With a condensation (not owned; null: none), the states' element systems are gathered
    /// and condensed before they are added; `state_index` names each state's slot there. With a
    /// store as well (not owned; null: none), a state whose element system the store holds
    /// takes its block instead, and every state's block is kept there.
    void set_condensation(StaticCondensation<Scalar>* condensation,
                          CondensedElementStore<Scalar>* store = nullptr)
    {
        this->condensation = condensation;
        this->store = condensation != nullptr ? store : nullptr;
    }
    void set_state_index(std::size_t index) { state_index = index; }
    /// Releases the state's geometry.
    void deinit_assembling_one_state();
    /// Releases the value buffers of the assembly.
    void deinit_assembling();
    /// Releases everything: shape functions, reference maps, the weak-form copy, the previous
    /// iterates and the value buffers.
    void free();

private:
    /// The inner-edge assembler of a state works on the thread's shape functions, reference maps,
    /// previous iterates, assembly lists and weak-form copy.
    friend class DiscreteProblemDGAssembler<Scalar>;

    /// A value record, allocated on first use and kept for the rest of the assembly.
    using FuncSlot = std::unique_ptr<Func<Scalar>>;

    void init_u_ext(const SpaceList& spaces, const Vosmek::vector<MeshFunctionPtr>& u_ext_sln);
    Func<double>* base_fn(unsigned int space, unsigned int position);
    Func<double>* base_fn_surf(int edge, unsigned int space, unsigned int position);

    /// External values: one entry per user function, then one per mesh function; in Runge-Kutta
    /// mode the weak form's external solutions are added to the previous iterates.
    void init_ext_values(Vosmek::vector<Func<Scalar>*>& target,
                         const Vosmek::vector<MeshFunctionPtr>& ext,
                         const Vosmek::vector<std::shared_ptr<UExtFunction<Scalar>>>& u_ext_fn,
                         Vosmek::vector<FuncSlot>& storage, int order, Geom<double>* geometry,
                         bool weak_form_level);
    /// The external values a form reads: its own when it has external functions, else the state's.
    Func<Scalar>** form_ext_values(const Form<Scalar>* form, int order, Geom<double>* geometry);
    /// The previous iterates a form reads.
    Func<Scalar>** form_u_ext_values(const Form<Scalar>* form);

    void assemble_matrix_form(MatrixForm<Scalar>* form, bool surface, int order,
                              Func<double>** column_fns, Func<double>** row_fns,
                              const AsmList* rows, const AsmList* columns, int n_points,
                              Geom<double>* geometry, double* jacobian_x_weights);
    void assemble_vector_form(VectorForm<Scalar>* form, bool surface, int order, Func<double>** fns,
                              const AsmList* list, int n_points, Geom<double>* geometry,
                              double* jacobian_x_weights);
    void release_geometry();
    void release_value_records();

    /// Whether the current state is a rectangle on which the forms that declare a constant
    /// gradient product take their blocks from the one-dimensional factors of the functions:
    /// sets `tensor_state`, the weights and, for each space those forms use, the factors of its
    /// list (where its shapeset gives them).
    /// @return whether the state needs shape values and geometry at the points all the same (a
    /// form that does not take that road, a vector form, external values)
    bool prepare_tensor_state(const Traverse::State* state);
    /// Whether this form's block on the current state comes from the factors.
    bool takes_tensor_road(const MatrixFormVol<Scalar>* form) const;
    /// Of a form that takes that road, its nr x nc block into `form_values` as the form's values
    /// would be (the upper triangle with `upper`).
    /// @return false, having done nothing, for any other form
    bool tensor_block(const MatrixFormVol<Scalar>* form, unsigned int nr, unsigned int nc,
                      bool upper);

    /// The state's element system for the condensation: positions numbered over the assembly
    /// lists of all spaces and the lists with positions in place of free DOFs (its entries are
    /// set by the forms once the store, if any, has not got it).
    /// @throws Exceptions::Exception when a space's element is only part of the state (spaces on
    ///         different meshes)
    void prepare_element_system(const Traverse::State* state);
    /// The element list of space k that the forms write through: the global one, or the local
    /// one of the condensation.
    const AsmList* rows_of(unsigned int k) const;
    const AsmList* surface_rows_of(int edge, unsigned int k) const;
    /// Adds block[i * stride + j] at (rows[i], cols[j]), skipping negative indices: into the
    /// matrix, or into the element system when condensing.
    void add_block(unsigned int m, unsigned int n, const Scalar* block, const int* rows,
                   const int* cols, int stride);
    /// Adds v at entry `index` of the right-hand side or of the element system's.
    void add_rhs(int index, Scalar v);
    /// Adds the n x n block of one form of a space with itself whose upper triangle `upper` holds
    /// (row-major, rows and columns the positions `dofs` of the element system) and whose lower
    /// triangle is its mirror.
    void add_symmetric_to_element_matrix(unsigned int n, const Scalar* upper, const int* dofs);
    /// Whether a symmetric block of n x n entries over `list` would be the whole element system:
    /// nothing added yet, and every free entry of the list the position of its index.
    bool fills_element_matrix(unsigned int n, const AsmList& list) const;
    /// Makes the upper triangle of `form_values` the element matrix, in place of adding it to
    /// zeros: the entries are the same, and neither the zeros nor the mirror are written until
    /// another block is added.
    void take_form_values_as_element_matrix();
    /// Turns the upper triangle of the n x n form values over `list` into the entries the
    /// element matrix takes (coefficients, factor, zeros for what it does not take), the lift of
    /// the Dirichlet columns into the element's right-hand side; `column_scales` set for `list`.
    void scale_upper_in_place(unsigned int n, const AsmList& list, double factor, bool lift);
    /// The element matrix with every entry, for adding to: zeroed if nothing was added yet, the
    /// lower triangle mirrored if only an upper one was.
    Scalar* whole_element_matrix();
    /// The key of the state's element system in the store, into `element_key`; of a straight
    /// element without surface values under forms that are all position independent, the key
    /// tells its Jacobian instead of its vertices (`element_key_position_free`); under forms that
    /// are also all scale invariant, the Jacobian and the inverse map scaled by a power of two to
    /// the Jacobian's binade pair [1/2, 2).
    /// @return false for a state whose system the key cannot tell (a curved element)
    bool make_element_key(const Traverse::State* state);
    /// The block made earlier in this assembly by this thread under the current key, or null.
    std::shared_ptr<const typename StaticCondensation<Scalar>::Block> find_made_block() const;

    const DiscreteProblemSelectiveAssembler<Scalar>* selective_assembler;
    /// The thread's own copy of the weak form; `wf` of the weak-form mixin points at it.
    std::unique_ptr<WeakForm<Scalar>> wf_clone;

    unsigned int spaces_size = 0;
    Vosmek::vector<std::unique_ptr<PrecalcShapeset>> pss;
    Vosmek::vector<std::unique_ptr<RefMap>> refmaps;
    Vosmek::vector<RefMap*> refmap_pointers;
    RefMap* rep_refmap = nullptr;
    /// Previous iterates (nonlinear assembly only), with the pointer array the order calculator
    /// reads.
    Vosmek::vector<std::unique_ptr<MeshFunction<Scalar>>> u_ext;
    Vosmek::vector<MeshFunction<Scalar>*> u_ext_pointers;
    /// Every function that follows the state's elements; entry i follows element i.
    Vosmek::vector<Transformable*> fns;

    Traverse::State* current_state = nullptr;
    DiscreteProblemIntegrationOrderCalculator<Scalar> order_calculator;
    SpaceList spaces;

    int order = 0;
    int orders_surf[4] = {0, 0, 0, 0};
    int n_points = 0;
    int n_points_surf[4] = {0, 0, 0, 0};
    double jwt[V2D_MAX_POINTS];
    double jwt_surf[4][V2D_MAX_POINTS];
    Geom<double>* geometry = nullptr;
    /// The element geometry `geometry` points to during a state, with its coordinates: reused
    /// from element to element.
    Geom<double> volume_geometry;
    double volume_x[V2D_MAX_POINTS];
    double volume_y[V2D_MAX_POINTS];
    Geom<double>* geometry_surf[4] = {nullptr, nullptr, nullptr, nullptr};
    /// Whether an entry of `geometry_surf` may hold a geometry to release.
    bool surface_geometries_held = false;
    /// Which edges of the current state have surface values.
    bool surface_edges[4] = {false, false, false, false};
    /// Whether any edge of the current state has surface values.
    bool any_surface_edge = false;

    /// Shape-function values per space and assembly-list position, and the same per edge; with
    /// the pointer tables that the forms are given.
    Vosmek::vector<Vosmek::vector<std::unique_ptr<Func<double>>>> base_fns_storage;
    Vosmek::vector<Vosmek::vector<Func<double>*>> base_fns;
    /// Per space, how many leading positions of `base_fns` have their records.
    Vosmek::vector<unsigned int> base_fns_made;
    Vosmek::vector<Vosmek::vector<std::unique_ptr<Func<double>>>> base_fns_surf_storage[4];
    Vosmek::vector<Vosmek::vector<Func<double>*>> base_fns_surf[4];

    Vosmek::vector<FuncSlot> u_ext_storage;
    Vosmek::vector<Func<Scalar>*> u_ext_funcs;
    Vosmek::vector<FuncSlot> ext_storage;
    Vosmek::vector<Func<Scalar>*> ext_funcs;
    Vosmek::vector<FuncSlot> form_ext_storage;
    Vosmek::vector<Func<Scalar>*> form_ext_funcs;

    /// Whether any volume matrix form of the assembly declares a constant gradient product.
    bool tensor_forms = false;
    /// Whether the current state takes that road for such forms (prepare_tensor_state), with the
    /// weights of the x and y derivative products, and per space whether the factors of every
    /// function of its list are in `tensor_fns` (factored), are not all products (refused) or
    /// were not asked for.
    bool tensor_state = false;
    double tensor_weight_x = 0.0;
    double tensor_weight_y = 0.0;
    enum class TensorSpace : unsigned char { unknown, factored, refused };
    Vosmek::vector<TensorSpace> tensor_space;
    Vosmek::vector<Vosmek::vector<const TensorFactors*>> tensor_fns;
    /// Per space, the factors of the functions met in the assembly by index; of no terms where
    /// the function is no product. Entries stay where they are made.
    Vosmek::vector<std::unordered_map<int, TensorFactors>> tensor_cache;
    TensorProductsScratch tensor_scratch;

    Vosmek::vector<AsmList> als;
    Vosmek::vector<AsmList> als_surf[4];
    /// One form's contributions on one state, rows by columns.
    Vosmek::vector<Scalar> local_block;
    Vosmek::vector<Scalar> transposed_block;
    /// The values of a form that evaluates all pairs of the state in one call. It trades places
    /// with `element_matrix`; both grow without zeroing (an element matrix that adds is zeroed
    /// where it starts).
    Vosmek::unset_vector<Scalar> form_values;
    /// The values of a vector form that evaluates all test functions in one call: apart from
    /// `form_values`, so that neither is resized from element to element.
    Vosmek::vector<Scalar> vector_values;
    /// The coefficient of each column of a block, 0 for those that add nothing.
    Vosmek::vector<Scalar> column_scales;
    /// Of a block scaled in place: the coefficients of the columns the element matrix takes (0
    /// for the others) and the Dirichlet columns whose values are lifted.
    Vosmek::vector<Scalar> matrix_scales;
    Vosmek::vector<unsigned int> lifted_columns;

    bool nonlinear = false;
    bool add_dirichlet_lift = false;

    /// The condensation of the assembly (not owned), or null.
    StaticCondensation<Scalar>* condensation = nullptr;
    std::size_t state_index = 0;
    /// The state's element system when condensing: its size, matrix (row-major), right-hand
    /// side, the global DOF and the interior flag of each position, and the assembly lists with
    /// positions for free DOFs.
    unsigned int element_size = 0;
    Vosmek::unset_vector<Scalar> element_matrix;
    /// Which entries of `element_matrix` are set.
    enum class HeldEntries { none, upper, all };
    HeldEntries element_matrix_held = HeldEntries::none;
    Vosmek::vector<Scalar> element_rhs;
    Vosmek::vector<int> element_dofs;
    Vosmek::vector<unsigned char> element_interior;
    Vosmek::vector<AsmList> local_als;
    Vosmek::vector<AsmList> local_als_surf[4];
    typename StaticCondensation<Scalar>::Workspace condensation_scratch;
    /// The store of condensed element systems (not owned), or null; the current state's key
    /// there, whether it has one, and the block the store holds for it (null: none).
    CondensedElementStore<Scalar>* store = nullptr;
    typename CondensedElementStore<Scalar>::Key element_key;
    std::size_t element_key_hash = 0;
    /// The longest key made so far.
    std::size_t element_key_words = 0;
    bool keyed = false;
    bool element_key_position_free = false;
    std::shared_ptr<const typename StaticCondensation<Scalar>::Block> kept_block;
    /// Whether `kept_block` is of the assembly before (not made in this one).
    bool kept_from_store = false;
    /// Whether every form of the weak form is position independent, and whether every one is
    /// also scale invariant.
    bool position_free_forms = false;
    bool scale_free_forms = false;
    /// The blocks this thread made in this assembly under position-free keys, by the keys' hashes:
    /// another element of the same shape and lists takes one of them.
    struct MadeBlock {
        typename CondensedElementStore<Scalar>::Key key;
        std::shared_ptr<const typename StaticCondensation<Scalar>::Block> block;
    };
    std::unordered_multimap<std::size_t, MadeBlock> made_blocks;
};

extern template class DiscreteProblemThreadAssembler<double>;

} // namespace Vosmek::Vosmek2D
