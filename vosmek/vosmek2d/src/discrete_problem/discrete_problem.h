#pragma once

#include "common/mixins.h"
#include "common/vector.h"
#include "discrete_problem/assembly_order.h"
#include "discrete_problem/assembly_states.h"
#include "discrete_problem/discrete_problem_matrix_vector.h"
#include "discrete_problem/discrete_problem_runge_kutta.h"
#include "discrete_problem/discrete_problem_selective_assembler.h"
#include "discrete_problem/discrete_problem_weak_form.h"
#include "discrete_problem/static_condensation.h"
#include "mixins2d.h"
#include "space/settable_spaces.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class DiscreteProblemDGAssembler;
template <typename Scalar> class DiscreteProblemThreadAssembler;
template <typename Scalar> class MeshFunction;

/// Turns a weak form on a list of spaces (one per equation) into a sparse matrix and a
/// right-hand side.
///
/// The elements of all meshes involved are visited together as the states of their union mesh.
/// The states are cut into contiguous blocks, one per thread (the last thread takes the rest),
/// and each thread assembles its block with its own thread assembler, adding into the shared
/// matrix and vector atomically. The sparse structure is built before the threads start and is
/// reused while the spaces and the weak form stay the same.
///
/// A failure inside a thread stops the other threads before their next state; after the
/// parallel region it is thrown as Exceptions::Exception with the thread's message.
///
/// `assemble` is called from one thread at a time. The number of threads is read from the common
/// parameter table when the problem is built.
template <typename Scalar>
class DiscreteProblem : public Vosmek::Mixins::TimeMeasurable,
                        public Mixins::SettableSpaces<Scalar>,
                        public Vosmek::Mixins::StateQueryable,
                        public Mixins::DiscreteProblemRungeKutta<Scalar>,
                        public Mixins::DiscreteProblemWeakForm<Scalar>,
                        public Vosmek::Mixins::IntegrableWithGlobalOrder,
                        public Mixins::DiscreteProblemMatrixVector<Scalar>,
                        public Mixins::Parallel
{
public:
    using SpaceList = Vosmek::vector<std::shared_ptr<Space<Scalar>>>;
    using MeshFunctionPtr = std::shared_ptr<MeshFunction<Scalar>>;

    /// No weak form and no spaces yet; nonlinear assembly without Dirichlet lift.
    DiscreteProblem();
    /// A problem of one space; see set_space and set_weak_formulation.
    DiscreteProblem(WeakForm<Scalar>* wf, std::shared_ptr<Space<Scalar>> space);
    DiscreteProblem(const DiscreteProblem&) = delete;
    DiscreteProblem& operator=(const DiscreteProblem&) = delete;
    ~DiscreteProblem() override;

    /// Linear assembly works around no previous iterate; with `dirichlet_lift` equal to `linear`
    /// the Dirichlet columns go to the right-hand side. The linear solver and the projections use
    /// (true, true), the Picard solver (false, false); Newton keeps the construction defaults.
    void set_linear(bool linear = true, bool dirichlet_lift = true);

    /// @throws Exceptions::LengthException (0, new count, old count) when the number of spaces
    ///         changes; Exceptions::NullException (0, index) for a null space; the state check
    ///         of each space
    void set_spaces(SpaceList spaces) override;
    SpaceList get_spaces() const override { return spaces; }

    /// Stores the weak form (not owned) and invalidates the sparse structure.
    /// @throws Exceptions::NullException (0) for a null weak form
    void set_weak_formulation(WeakForm<Scalar>* wf) override;
    void set_RK(int spaces_per_stage, bool force_diagonal_blocks,
                const ButcherTable* butcher_table) override;
    void set_matrix(Algebra::SparseMatrix<Scalar>* mat) override;
    void set_rhs(Algebra::Vector<Scalar>* rhs) override;

    /// Ready when a weak form and spaces are set and every space is current and passes its check.
    /// @throws Exceptions::Exception "Space is out of date, if you manually refine it, you have
    ///         to call assign_dofs()." for the first space changed since its DOFs were assigned
    bool isOkay() const override;
    std::string getClassName() const override { return "DiscreteProblem"; }

    /// Assembles the matrix and the right-hand side (either may be null) around the previous
    /// iterate given by its coefficient vector (nonlinear assembly; may be null: zero iterate).
    /// @throws Exceptions::Exception "The instance of DiscreteProblem is not OK." (and the
    ///         check's own texts) before any work; the text of any failure inside a thread
    void assemble(const Scalar* coeff_vec, Algebra::SparseMatrix<Scalar>* mat,
                  Algebra::Vector<Scalar>* rhs = nullptr);
    /// The right-hand side only.
    void assemble(const Scalar* coeff_vec, Algebra::Vector<Scalar>* rhs);
    /// As above with the previous iterates given as solutions (one per space), or none.
    void assemble(const Vosmek::vector<MeshFunctionPtr>& u_ext_sln,
                  Algebra::SparseMatrix<Scalar>* mat, Algebra::Vector<Scalar>* rhs);

    /// With `enabled`, the element-interior DOFs (bubbles) are condensed out of each assembled
    /// system (see StaticCondensation): the matrix and the right-hand side hold the condensed
    /// system of the other DOFs (get_num_condensed_dofs of them, in their order), and
    /// complete_condensed_solution expands its solution to all DOFs. The matrix and the
    /// right-hand side are then assembled together, without inner-edge forms, with every space
    /// on one mesh.
    void set_static_condensation(bool enabled);
    bool has_static_condensation() const { return condensing; }
    /// The size of the last condensed system.
    /// @throws Exceptions::Exception "No condensed system has been assembled." before one
    int get_num_condensed_dofs() const;
    /// Expands `reduced`, a solution of the last condensed system, to `full`, the coefficients of
    /// all DOFs of the spaces.
    /// @throws Exceptions::Exception "No condensed system has been assembled." before one
    void complete_condensed_solution(const Scalar* reduced, Scalar* full) const;

    /// With static condensation, the condensed element systems of each assembly are kept in
    /// `store` (borrowed; null: none), and an element whose system the store holds from the
    /// assembly before takes it instead of evaluating its forms again (see
    /// CondensedElementStore for what the forms must then satisfy). Linear assemblies without
    /// external functions only; other assemblies leave the store alone.
    /// @param element_functions the caller's word that the weak form's functions of the iterates
    ///        (`WeakForm::set_u_ext_fn`, a form's own too) read nothing but the element in a
    ///        linear assembly, as coefficients of the position do: such forms keep their systems
    ///        too
    void set_condensed_element_store(CondensedElementStore<Scalar>* store,
                                     bool element_functions = false)
    {
        this->store = store;
        this->element_functions = element_functions;
    }

    /// Deletes the thread assemblers (the destructor does).
    virtual void free_thread_assemblers();

    bool is_nonlinear() const { return nonlinear; }
    bool has_dirichlet_lift() const { return add_dirichlet_lift; }
    const DiscreteProblemSelectiveAssembler<Scalar>& get_selective_assembler() const
    {
        return selective_assembler;
    }

private:
    void create_thread_assemblers();
    /// The meshes whose elements make up the states, in the order the thread assemblers' functions
    /// follow them: spaces, the weak form's external functions, the forms' external functions
    /// and, for nonlinear assembly, the spaces again (previous iterates).
    Vosmek::vector<MeshSharedPtr> assembly_meshes() const;
    /// The threads of an assembly of the current states: as many as its work repays, at most
    /// the thread assemblers.
    int team_size() const;
    /// A team member's share of the blocks of the order.
    void assemble_blocks(int member, const Vosmek::vector<MeshFunctionPtr>& u_ext_sln,
                         const Vosmek::vector<MeshSharedPtr>& meshes);
    /// Stores a thread's failure text (the last one stored is thrown) and stops the threads.
    void record_failure(const std::string& message);
    /// Clears the per-element change marks of the spaces and the scratch marks of the elements of
    /// every mesh of the states (the inner-edge assembly marks the elements it has assembled).
    void clear_element_marks();
    /// Clears those marks for the elements of one state of whole elements.
    void clear_state_marks(const Traverse::State* state);
    /// Starts loading the spaces' records of the nodes of `e` (null: nothing).
    void prefetch_node_data(const Element* e) const;
    /// Whether the forms' values on an element depend on its shape functions and geometry only,
    /// as far as the assembly can tell: linear, no Runge-Kutta stage, no external functions (and
    /// no functions of the iterates, unless the caller said they read the element only).
    bool forms_depend_on_elements_only() const;

    SpaceList spaces;
    int spaces_size = 0;
    bool nonlinear = true;
    bool add_dirichlet_lift = false;
    Vosmek::vector<std::unique_ptr<DiscreteProblemThreadAssembler<Scalar>>> thread_assemblers;
    /// The first this many thread assemblers have the current spaces; the others get them when
    /// an assembly first takes them.
    int assemblers_on_spaces = 0;
    DiscreteProblemSelectiveAssembler<Scalar> selective_assembler;

    bool condensing = false;
    /// Whether the last assembly completed condensed: its system can be expanded.
    bool condensed_assembly = false;
    /// The interior parts of the elements of the last condensed assembly; null until condensing.
    std::unique_ptr<StaticCondensation<Scalar>> condensation;
    /// Condensed element systems kept between assemblies (not owned), or null.
    CondensedElementStore<Scalar>* store = nullptr;
    /// See set_condensed_element_store.
    bool element_functions = false;

    /// The states of the last assembly, kept while its meshes are unchanged.
    AssemblyStates states;
    /// Per space, by element id, the elements that the states cut into pieces (empty: none).
    void split_elements(std::vector<std::vector<char>>& split) const;
    /// What split_elements found for the last condensed assembly.
    std::vector<std::vector<char>> split;
    /// Whether the threads clear the element marks state by state (states of whole elements
    /// without inner-edge forms, whose assembly sets no mark): the sweep after the assembly is
    /// then left out unless the assembly failed.
    bool marks_by_state = false;

    /// Set by the first thread that fails; the others stop before their next state.
    std::atomic<bool> failed{false};
    /// The order of the states' contributions, kept with the states.
    AssemblyOrder<Scalar> order;
    /// The blocks ready to assemble, by position in the order, in the order they became ready
    /// (places from next_ready on hold not_ready), and the first place no thread has taken yet:
    /// threads take the blocks as they get to them, so that a thread the system holds back
    /// leaves its share to the others.
    static constexpr std::size_t not_ready = SIZE_MAX;
    std::unique_ptr<std::atomic<std::size_t>[]> ready;
    std::atomic<std::size_t> next_ready{0};
    std::atomic<std::size_t> next_block{0};
    /// By position in the order, the blocks that each block still waits for.
    std::unique_ptr<std::atomic<std::uint32_t>[]> waiting;
    /// What a member of the assembly's team holds from one block to the next: whether its
    /// assembler is set up for the assembly, and its inner-edge assembler.
    struct Member {
        bool ready = false;
        std::unique_ptr<DiscreteProblemDGAssembler<Scalar>> dg_assembler;
    };
    std::vector<Member> members;
    /// Guards the failure text (the Parallel mixin's message) while the threads run.
    std::mutex failure_mutex;
};

extern template class DiscreteProblem<double>;

} // namespace Vosmek::Vosmek2D
