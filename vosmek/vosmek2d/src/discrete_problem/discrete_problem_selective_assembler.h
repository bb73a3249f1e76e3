#pragma once

#include "common/vector.h"
#include "discrete_problem/discrete_problem_runge_kutta.h"
#include "discrete_problem/discrete_problem_weak_form.h"
#include "mesh/traverse.h"

#include <cstdint>
#include <memory>

namespace Vosmek::Algebra
{
template <typename Scalar> class SparseMatrix;
template <typename Scalar> class Vector;
} // namespace Vosmek::Algebra

namespace Vosmek::Vosmek2D
{

class AssemblyStates;
template <typename Scalar> class Space;
template <typename Scalar> class StaticCondensation;
template <typename Scalar> class MatrixFormVol;
template <typename Scalar> class MatrixFormSurf;
template <typename Scalar> class MatrixFormDG;
template <typename Scalar> class VectorFormVol;
template <typename Scalar> class VectorFormSurf;
template <typename Scalar> class VectorFormDG;

/// Decides which form is assembled on which traversal state, and prepares the sparse structure
/// of the matrix and the size of the right-hand side before an assembly.
///
/// The structure and the size stay valid from one assembly to the next (a reused matrix and
/// vector are only zeroed) until the weak form is replaced or the sequence number of a space
/// changes. A caller keeps one matrix and one vector per problem while they stay valid; a
/// matrix or vector given in between gets a structure or size of its own, and the kept one
/// gets it again the next time it comes.
///
/// The structure is prepared on the calling thread; during an assembly the assembler is only read
/// (the form tests), by any number of threads.
template <typename Scalar>
class DiscreteProblemSelectiveAssembler : public Mixins::DiscreteProblemRungeKutta<Scalar>,
                                          public Mixins::DiscreteProblemWeakForm<Scalar>
{
public:
    using SpaceList = Vosmek::vector<std::shared_ptr<Space<Scalar>>>;

    DiscreteProblemSelectiveAssembler();
    ~DiscreteProblemSelectiveAssembler() override;

    /// The first call fixes the number of spaces; later calls compare each space's sequence number
    /// with the one seen last time and invalidate the structure and the size on a change.
    void set_spaces(const SpaceList& spaces);
    /// Stores the weak form and invalidates the structure and the size.
    /// @throws Exceptions::NullException (0) for a null weak form
    void set_weak_formulation(WeakForm<Scalar>* wf) override;

    /// Whether a form takes part in the assembly of a state: its spaces have elements there, its
    /// scaling factor (and for matrix forms the Butcher-table entry of its block) is not below
    /// 2^-26 in magnitude, and its areas hold the element's marker (volume forms) or the marker of
    /// the state's current edge `isurf` (surface forms; never on an edge with marker 0).
    bool accepts_form(const MatrixFormVol<Scalar>* form, const Traverse::State* state) const;
    bool accepts_form(const MatrixFormSurf<Scalar>* form, const Traverse::State* state) const;
    bool accepts_form(const MatrixFormDG<Scalar>* form, const Traverse::State* state) const;
    bool accepts_form(const VectorFormVol<Scalar>* form, const Traverse::State* state) const;
    bool accepts_form(const VectorFormSurf<Scalar>* form, const Traverse::State* state) const;
    bool accepts_form(const VectorFormDG<Scalar>* form, const Traverse::State* state) const;

    /// Zeroes a matrix and a vector that still have the current structure and size; otherwise
    /// frees the matrix and records the sparsity pattern of the weak form's blocks on the states,
    /// and sizes the vector to the number of DOFs. Either pointer may be null.
    /// @param zero_matrix false: a matrix of the current structure keeps its values (the caller
    ///        zeroes it)
    /// @param threads the threads that may collect the pattern of a large mesh
    /// @return true
    /// @throws the space and matrix exceptions; a failed structure stays marked as not built
    bool prepare_sparse_structure(Algebra::SparseMatrix<Scalar>* mat, Algebra::Vector<Scalar>* rhs,
                                  const SpaceList& spaces, const AssemblyStates& states,
                                  bool zero_matrix = true, int threads = 1);

    /// With a condensation (not owned; null: none), the matrix and the vector are sized and
    /// numbered as its condensed system, and the structure holds what a condensed assembly adds:
    /// per element, the element's DOFs that are not interior, of all spaces, with each other.
    /// Invalidates the structure and the size when it is switched on or off.
    void set_static_condensation(const StaticCondensation<Scalar>* condensation);

    int get_space_count() const { return space_count; }
    bool is_matrix_structure_ready() const { return matrix_structure_ready; }
    bool is_vector_ready() const { return vector_ready; }

protected:
    /// Adds the couplings of the state's elements with their neighbours across inner edges,
    /// needed by inner-edge matrix forms: for every pair of spaces (k, l) whose block (or its
    /// mirror) exists, the DOFs of space k's element with those of every neighbour of space l's
    /// element.
    /// @throws the neighbour search's failures for a mesh that is not consistent
    virtual void add_inner_edge_couplings(Algebra::SparseMatrix<Scalar>* mat,
                                          const SpaceList& spaces, const Traverse::State* state,
                                          const Vosmek::vector<Vosmek::vector<bool>>& blocks);

private:
    bool matrix_test(unsigned int i, unsigned int j, double scaling_factor,
                     const Traverse::State* state) const;
    static bool vector_test(unsigned int i, double scaling_factor, const Traverse::State* state);
    static bool in_areas(bool everywhere, const Vosmek::vector<int>& areas, int marker);
    static int edge_marker(const Traverse::State* state);
    void build_structure(Algebra::SparseMatrix<Scalar>* mat, const SpaceList& spaces,
                         const AssemblyStates& states, unsigned int ndofs, int threads);
    void build_condensed_structure(Algebra::SparseMatrix<Scalar>* mat, const SpaceList& spaces,
                                   const AssemblyStates& states, unsigned int ndofs);

    /// The state of the spaces and meshes: their sequence numbers and the number of DOFs.
    Vosmek::vector<int> space_state(const SpaceList& spaces, int ndofs) const;

    int space_count = 0;
    /// Per space, the sequence number seen by the last set_spaces; empty before the first.
    Vosmek::vector<int> space_seqs;
    /// The state of the spaces when the structure or the size was last prepared: a space that
    /// changed since (without a new set_spaces) gets a new structure too.
    Vosmek::vector<int> prepared_state;
    /// Whether a structure of the prepared state was built, into the matrix that carries
    /// `structure_mark`.
    bool matrix_structure_ready = false;
    std::uint64_t structure_mark = 0;
    bool vector_ready = false;
    const StaticCondensation<Scalar>* condensation = nullptr;
};

extern template class DiscreteProblemSelectiveAssembler<double>;

} // namespace Vosmek::Vosmek2D
