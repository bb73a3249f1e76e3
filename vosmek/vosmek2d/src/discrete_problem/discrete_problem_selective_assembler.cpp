/*
 * Chooses the forms that act on a traversal state, and keeps a matrix pattern and a vector size
 * usable over several assemblies. The setters clear two ready flags when spaces, forms or
 * condensation change; the preparation step also compares sequence numbers with those of its last
 * run, then either zeroes its targets or builds them again. A mark stored in the matrix ties it to
 * the pattern made here, so a matrix swapped in between is noticed. set_spaces has to run before
 * the first preparation, because its count drives the pattern loops.
 */
#include "discrete_problem/discrete_problem_selective_assembler.h"

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"
#include "discrete_problem/assembly_states.h"
#include "discrete_problem/static_condensation.h"
#include "neighbor_search/neighbor_search.h"
#include "solver/butcher_table.h"
#include "space/space.h"
#include "weakform/matrix_form_dg.h"
#include "weakform/matrix_form_surf.h"
#include "weakform/matrix_form_vol.h"
#include "weakform/vector_form_dg.h"
#include "weakform/vector_form_surf.h"
#include "weakform/vector_form_vol.h"
#include "weakform/weakform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace Vosmek::Vosmek2D
{

namespace
{

/// Scaling factors, Butcher-table entries and assembly-list coefficients below this (2^-26, the
/// square root of the machine epsilon) are round-off and are not assembled.
constexpr double negligible = 1.4901161193847656e-08;

} // namespace

template <typename Scalar>
DiscreteProblemSelectiveAssembler<Scalar>::DiscreteProblemSelectiveAssembler() = default;

template <typename Scalar>
DiscreteProblemSelectiveAssembler<Scalar>::~DiscreteProblemSelectiveAssembler() = default;

template <typename Scalar>
void DiscreteProblemSelectiveAssembler<Scalar>::set_spaces(const SpaceList& spaces)
{
    // The first call records only the count and the placeholder -1, so the next call treats a
    // space with any other sequence number as changed.
    if (space_seqs.empty()) {
        space_count = static_cast<int>(spaces.size());
        space_seqs.assign(space_count, -1);
        return;
    }
    // The loop uses the count from the first call, so a later list needs at least that many
    // non-null spaces.
    for (int i = 0; i < space_count; i++) {
        const int seq = spaces[i]->get_seq();
        if (seq != space_seqs[i]) {
            matrix_structure_ready = false;
            vector_ready = false;
        }
        space_seqs[i] = seq;
    }
}

template <typename Scalar>
void DiscreteProblemSelectiveAssembler<Scalar>::set_weak_formulation(WeakForm<Scalar>* wf)
{
    // If the base setter throws, the flags below keep their values. Setting the same form again
    // does clear them.
    Mixins::DiscreteProblemWeakForm<Scalar>::set_weak_formulation(wf);
    matrix_structure_ready = false;
    vector_ready = false;
}

template <typename Scalar>
void DiscreteProblemSelectiveAssembler<Scalar>::set_static_condensation(
    const StaticCondensation<Scalar>* condensation)
{
    // True when exactly one of the two pointers is null, that is, when the numbering switches
    // between all DOFs and the reduced ones.
    if ((condensation == nullptr) != (this->condensation == nullptr)) {
        matrix_structure_ready = false;
        vector_ready = false;
    }
    this->condensation = condensation;
}

template <typename Scalar>
bool DiscreteProblemSelectiveAssembler<Scalar>::matrix_test(unsigned int i, unsigned int j,
                                                            double scaling_factor,
                                                            const Traverse::State* state) const
{
    // A null element means the space is absent from this state, so it has no assembly list to
    // supply rows or columns.
    if (state->e[i] == nullptr || state->e[j] == nullptr)
        return false;
    if (std::fabs(scaling_factor) < negligible)
        return false;
    if (this->butcher_table != nullptr) {
        // Integer division turns a space index into its stage: with two spaces per stage, block
        // (3, 0) reads A(1, 0). A set table therefore needs a nonzero RK_spaces_per_stage, whose
        // default is 0.
        const unsigned int n = static_cast<unsigned int>(this->RK_spaces_per_stage);
        // assemble_matrix_form multiplies the block by this same entry, so a block refused here
        // would have added only round-off. For an explicit method this drops the blocks on and
        // above the stage diagonal.
        if (std::fabs(this->butcher_table->get_A(i / n, j / n)) < negligible)
            return false;
    }
    return true;
}

// The Butcher table plays no part here: its A entries weight matrix blocks only, so the test needs
// no member state.
template <typename Scalar>
bool DiscreteProblemSelectiveAssembler<Scalar>::vector_test(unsigned int i, double scaling_factor,
                                                            const Traverse::State* state)
{
    return state->e[i] != nullptr && std::fabs(scaling_factor) >= negligible;
}

template <typename Scalar>
bool DiscreteProblemSelectiveAssembler<Scalar>::in_areas(bool everywhere,
                                                         const Vosmek::vector<int>& areas,
                                                         int marker)
{
    // An empty area list matches no marker, so such a form takes part only when it is assembled
    // everywhere.
    return everywhere || std::find(areas.begin(), areas.end(), marker) != areas.end();
}

// Depends on `isurf`, which the thread assembler sets for each boundary edge before it tests the
// surface forms. The volume and inner-edge overloads do not read it.
template <typename Scalar>
int DiscreteProblemSelectiveAssembler<Scalar>::edge_marker(const Traverse::State* state)
{
    return state->rep->en[state->isurf]->marker;
}

template <typename Scalar>
bool DiscreteProblemSelectiveAssembler<Scalar>::accepts_form(const MatrixFormVol<Scalar>* form,
                                                             const Traverse::State* state) const
{
    // The marker comes from the representative element of the state, whichever elements the form's
    // two spaces have there.
    return matrix_test(form->i, form->j, form->scaling_factor, state) &&
           in_areas(form->assemble_everywhere, form->areas_internal, state->rep->marker);
}

template <typename Scalar>
bool DiscreteProblemSelectiveAssembler<Scalar>::accepts_form(const MatrixFormSurf<Scalar>* form,
                                                             const Traverse::State* state) const
{
    if (!matrix_test(form->i, form->j, form->scaling_factor, state))
        return false;
    const int marker = edge_marker(state);
    // The zero test stands before the area test so that it also overrules assemble_everywhere,
    // which would otherwise accept the edge.
    return marker != 0 && in_areas(form->assemble_everywhere, form->areas_internal, marker);
}

template <typename Scalar>
bool DiscreteProblemSelectiveAssembler<Scalar>::accepts_form(const MatrixFormDG<Scalar>* form,
                                                             const Traverse::State* state) const
{
    // No marker is looked up, so the areas of an inner-edge form do not restrict it at this point.
    return matrix_test(form->i, form->j, form->scaling_factor, state);
}

template <typename Scalar>
bool DiscreteProblemSelectiveAssembler<Scalar>::accepts_form(const VectorFormVol<Scalar>* form,
                                                             const Traverse::State* state) const
{
    return vector_test(form->i, form->scaling_factor, state) &&
           in_areas(form->assemble_everywhere, form->areas_internal, state->rep->marker);
}

template <typename Scalar>
bool DiscreteProblemSelectiveAssembler<Scalar>::accepts_form(const VectorFormSurf<Scalar>* form,
                                                             const Traverse::State* state) const
{
    if (!vector_test(form->i, form->scaling_factor, state))
        return false;
    const int marker = edge_marker(state);
    return marker != 0 && in_areas(form->assemble_everywhere, form->areas_internal, marker);
}

template <typename Scalar>
bool DiscreteProblemSelectiveAssembler<Scalar>::accepts_form(const VectorFormDG<Scalar>* form,
                                                             const Traverse::State* state) const
{
    return vector_test(form->i, form->scaling_factor, state);
}

// Works in a fixed order: detect changes, zero what can be reused, build what cannot, and record
// the new state last.
template <typename Scalar>
bool DiscreteProblemSelectiveAssembler<Scalar>::prepare_sparse_structure(
    Algebra::SparseMatrix<Scalar>* mat, Algebra::Vector<Scalar>* rhs, const SpaceList& spaces,
    const AssemblyStates& states, bool zero_matrix, int threads)
{
    const int ndofs = Space<Scalar>::get_num_dofs(spaces);
    // A condensed system has the unknowns that are not interior.
    const int size = condensation != nullptr ? condensation->get_reduced_size() : ndofs;
    // A structure of other DOFs would take additions outside its pattern.
    const Vosmek::vector<int> state = space_state(spaces, ndofs);
    // Catches a change that no set_spaces call reported, such as a mesh with a new sequence
    // number. On the first run prepared_state is empty while the new state holds at least the DOF
    // count, so they differ.
    if (state != prepared_state) {
        matrix_structure_ready = false;
        vector_ready = false;
    }
    // The matrix holds the structure only when it is the one that structure was built into:
    // another matrix given in between (a scratch matrix, one of other spaces) has its own. A
    // linear solver may also release the storage of a matrix it has solved (the external solver
    // does, before its program runs): the structure is then built again.
    const bool matrix_holds_structure = matrix_structure_ready && mat != nullptr &&
                                        mat->get_nnz() != 0 &&
                                        mat->get_structure_mark() == structure_mark;

    if (matrix_holds_structure && zero_matrix)
        mat->zero();
    // A vector is handled either here or in the last block, depending on whether its size was
    // already settled for this state; it is never allocated twice in one call.
    if (vector_ready && rhs != nullptr) {
        // Likewise a vector of another size is another problem's.
        if (rhs->get_size() == static_cast<unsigned int>(size) && size != 0)
            rhs->zero();
        else
            rhs->alloc(size);
    }

    if (!matrix_holds_structure && mat != nullptr) {
        // A structure of new spaces or forms gets a new mark; the same structure built into
        // another matrix keeps its mark.
        if (!matrix_structure_ready) {
            // One counter serves all assemblers of the same Scalar, so their marks differ and one
            // assembler does not mistake another's matrix for its own. It is atomic because
            // assemblers may run on different threads. The first mark is 1, which leaves the
            // initial 0 of structure_mark unused.
            static std::atomic<std::uint64_t> last_mark{0};
            // If the build below throws, this number is just skipped: the ready flag is still
            // false and the next attempt draws a new one.
            structure_mark = ++last_mark;
        }
        if (condensation != nullptr)
            build_condensed_structure(mat, spaces, states, static_cast<unsigned int>(size));
        else
            build_structure(mat, spaces, states, static_cast<unsigned int>(ndofs), threads);
        // Only a structure that was built completely counts: a failure above leaves the matrix
        // unmarked, so the next assembly builds it again instead of adding into a broken matrix.
        mat->set_structure_mark(structure_mark);
        matrix_structure_ready = true;
    }

    // With a null vector the flag stays false, so the first vector given later is allocated here.
    // The size is the one used for the matrix, reduced or full.
    if (!vector_ready && rhs != nullptr) {
        rhs->alloc(size);
        vector_ready = true;
    }
    // Reached only when nothing above threw; after a failure the older state remains and the next
    // call finds the difference again.
    prepared_state = state;
    return true;
}

// Lists two numbers per space and then the DOF count, so two spaces give five entries. A plain
// vector comparison thus notices a changed space, mesh, DOF count or number of spaces.
template <typename Scalar>
Vosmek::vector<int> DiscreteProblemSelectiveAssembler<Scalar>::space_state(const SpaceList& spaces,
                                                                           int ndofs) const
{
    Vosmek::vector<int> state;
    for (const std::shared_ptr<Space<Scalar>>& space : spaces) {
        state.push_back(space->get_seq());
        state.push_back(space->get_mesh()->get_seq());
    }
    state.push_back(ndofs);
    return state;
}

// Visits every state and announces a full block for each coupled pair of spaces. The additions
// have to lie between begin_pattern and alloc.
template <typename Scalar>
void DiscreteProblemSelectiveAssembler<Scalar>::build_structure(Algebra::SparseMatrix<Scalar>* mat,
                                                                const SpaceList& spaces,
                                                                const AssemblyStates& states,
                                                                unsigned int ndofs, int threads)
{
    mat->free();
    mat->begin_pattern(ndofs);

    // The blocks hold for all states: areas and markers are not consulted, so a position may be
    // reserved where accepts_form later refuses the form. It then stays zero, whereas a missing
    // position would have no room for an addition.
    const Vosmek::vector<Vosmek::vector<bool>> blocks =
        this->wf->get_blocks(this->force_diagonal_blocks);
    const bool inner_edge_couplings = this->wf->is_DG() && !this->wf->get_mfDG().empty();

    // The blocks of the states from `begin` to `end`, announced through `add`.
    auto collect = [&](std::size_t begin, std::size_t end, const auto& add) {
        // Lists and scratch state belong to one call of `collect`, because several threads may run
        // it at the same time.
        Vosmek::vector<AsmList> lists(space_count);
        Traverse::State scratch;
        for (std::size_t s = begin; s < end; s++) {
            const Traverse::State* state = states.get(s, scratch);
            // All lists are filled before the pairs are formed, so each space is asked once per
            // state and not once per block.
            for (int k = 0; k < space_count; k++)
                if (state->e[k] != nullptr)
                    spaces[k]->get_element_assembly_list(state->e[k], &lists[k]);

            if (inner_edge_couplings)
                add_inner_edge_couplings(mat, spaces, state, blocks);

            // The list of an absent space still holds the entries of an earlier state, so null
            // elements must be skipped again here.
            for (int k = 0; k < space_count; k++) {
                if (state->e[k] == nullptr)
                    continue;
                // k gives the rows and l the columns. Both orders of a pair are visited, so block
                // (l, k) is announced only if it is itself present.
                for (int l = 0; l < space_count; l++) {
                    if (!blocks[k][l] || state->e[l] == nullptr)
                        continue;
                    add(lists[k], lists[l]);
                }
            }
        }
    };

    // Large meshes are collected by the engine's threads, in ranges of states that each keep
    // their blocks apart, handed to the matrix in the states' order: the pattern is the one of a
    // single thread. The couplings across inner edges go straight into the matrix, on one thread.
    constexpr std::size_t parallel_states = 16384;
    const int team = inner_edge_couplings ? 1 : team_size(states.size(), parallel_states, threads);
    if (team <= 1) {
        collect(0, states.size(), [&](const AsmList& rows, const AsmList& cols) {
            mat->pattern_add_block(rows.dof, rows.cnt, cols.dof, cols.cnt);
        });
    } else {
        // Four parts per thread let a thread that finishes early take more work: a team of 4
        // shares 16 parts.
        const std::size_t parts = 4 * static_cast<std::size_t>(team);
        std::vector<Algebra::PatternBlocks> collected(parts, mat->new_pattern_blocks());
        std::atomic<std::size_t> next_part{0};
        run_team(team, [&](int) {
            // The atomic increment hands out each part once. Every thread stops at its first
            // number that is not below `parts`.
            for (std::size_t p = next_part++; p < parts; p = next_part++) {
                Algebra::PatternBlocks& part = collected[p];
                // Neighbouring ranges share a bound, so no state is lost or taken twice.
                // Multiplying before dividing spreads the remainder: 16385 states in 16 parts give
                // 1024 to the first and 1025 to the last.
                collect(states.size() * p / parts, states.size() * (p + 1) / parts,
                        [&](const AsmList& rows, const AsmList& cols) {
                            // No lock is needed, since only the thread that drew this part writes
                            // to it.
                            part.add(rows.dof, rows.cnt, cols.dof, cols.cnt);
                        });
            }
        });
        for (Algebra::PatternBlocks& part : collected)
            mat->pattern_add_blocks(part);
    }
    mat->alloc();
}

// Gathers the neighbours of each space first and then pairs the spaces, so the neighbour search
// runs once per space and edge, not once per pair.
template <typename Scalar>
void DiscreteProblemSelectiveAssembler<Scalar>::add_inner_edge_couplings(
    Algebra::SparseMatrix<Scalar>* mat, const SpaceList& spaces, const Traverse::State* state,
    const Vosmek::vector<Vosmek::vector<bool>>& blocks)
{
    // The neighbours of every inner edge of the element of every space.
    std::vector<std::vector<std::vector<Element*>>> neighbors(space_count);
    for (int k = 0; k < space_count; k++) {
        Element* e = state->e[k];
        if (e == nullptr)
            continue;
        // Boundary edges keep an empty list and absent spaces an empty outer one, so the pairing
        // loops pass over them without a test.
        neighbors[k].resize(e->nvert);
        // Each space is searched on its own mesh, as the same state can have different neighbours
        // on different meshes.
        NeighborSearch<Scalar> search(e, spaces[k]->get_mesh());
        for (int edge = 0; edge < static_cast<int>(e->nvert); edge++) {
            if (e->en[edge]->bnd)
                continue;
            search.set_active_edge(edge);
            neighbors[k][edge] = search.get_neighbors();
        }
    }

    AsmList central, neighbor_list;
    for (int k = 0; k < space_count; k++) {
        if (state->e[k] == nullptr)
            continue;
        spaces[k]->get_element_assembly_list(state->e[k], &central);
        for (int l = 0; l < space_count; l++) {
            // Either direction is enough, because an inner edge couples both ways. With only block
            // (0, 1) present, the pair k=0, l=1 adds central rows with neighbour columns, and the
            // pair k=1, l=0 adds neighbour rows with central columns.
            if (!(blocks[k][l] || blocks[l][k]) || state->e[l] == nullptr)
                continue;
            for (const std::vector<Element*>& edge_neighbors : neighbors[l])
                for (Element* neighbor : edge_neighbors) {
                    spaces[l]->get_element_assembly_list(neighbor, &neighbor_list);
                    for (unsigned int p = 0; p < central.cnt; p++) {
                        // A negative DOF is a Dirichlet entry, which has no row or column in the
                        // matrix; the neighbour's entries are filtered likewise.
                        if (central.dof[p] < 0)
                            continue;
                        for (unsigned int q = 0; q < neighbor_list.cnt; q++) {
                            if (neighbor_list.dof[q] < 0)
                                continue;
                            if (blocks[k][l])
                                mat->pattern_add(central.dof[p], neighbor_list.dof[q]);
                            if (blocks[l][k])
                                mat->pattern_add(neighbor_list.dof[q], central.dof[p]);
                        }
                    }
                }
        }
    }
}

// Merges the DOFs of all spaces into one dense block per state and ignores the weak form's blocks:
// eliminating the interior unknowns can couple any two of the remaining ones, even where no form
// does.
template <typename Scalar>
void DiscreteProblemSelectiveAssembler<Scalar>::build_condensed_structure(
    Algebra::SparseMatrix<Scalar>* mat, const SpaceList& spaces, const AssemblyStates& states,
    unsigned int ndofs)
{
    mat->free();
    mat->begin_pattern(ndofs);
    // Maps a DOF to its number in the condensed system, negative if it was eliminated. Dirichlet
    // DOFs are negative themselves and must be ruled out before they are used as an index. DOFs 4,
    // -1 and 7 with reduced numbers 2 for 4 and -1 for 7 leave only 2.
    const Vosmek::vector<int>& reduced_index = condensation->get_reduced_index();
    AsmList list;
    Vosmek::vector<int> boundary;
    Traverse::State scratch;
    for (std::size_t s = 0; s < states.size(); s++) {
        const Traverse::State* state = states.get(s, scratch);
        // Cleared once per state and not per space, so that the list collects all spaces before
        // the block is added.
        boundary.clear();
        for (int k = 0; k < space_count; k++) {
            Element* e = state->e[k];
            if (e == nullptr)
                continue;
            spaces[k]->get_element_assembly_list(e, &list);
            // Every DOF of the condensed system: the bubbles it keeps (those of elements that
            // the union of the meshes cuts) with the rest.
            for (unsigned int p = 0; p < list.cnt; p++)
                if (list.dof[p] >= 0 && reduced_index[list.dof[p]] >= 0)
                    boundary.push_back(reduced_index[list.dof[p]]);
        }
        const unsigned int count = static_cast<unsigned int>(boundary.size());
        // The same list serves as rows and columns, so three remaining DOFs reserve nine
        // positions, diagonal included.
        mat->pattern_add_block(boundary.data(), count, boundary.data(), count);
    }
    mat->alloc();
}

template class DiscreteProblemSelectiveAssembler<double>;

} // namespace Vosmek::Vosmek2D
