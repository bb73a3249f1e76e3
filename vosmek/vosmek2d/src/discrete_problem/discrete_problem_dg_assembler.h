#pragma once

#include "common/vector.h"
#include "mesh/traverse.h"
#include "neighbor_search/neighbor_search.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Vosmek::Algebra
{
template <typename Scalar> class SparseMatrix;
template <typename Scalar> class Vector;
} // namespace Vosmek::Algebra

namespace Vosmek::Vosmek2D
{

class PrecalcShapeset;
class RefMap;
class Transformable;
template <typename Scalar> class DiscreteProblemThreadAssembler;
template <typename Scalar> class DiscreteProblemSelectiveAssembler;
template <typename Scalar> class Func;
template <typename Scalar> class MeshFunction;
template <typename Scalar> class Space;
template <typename Scalar> class WeakForm;

/// Assembles the inner-edge (DG) forms of the traversal states of one thread.
///
/// For every inner edge of a state it searches the neighbours of the state's element in every
/// mesh, brings the meshes' different subdivisions of the edge to common segments and evaluates
/// the DG forms segment by segment with values from both sides, at 20th-order edge points.
/// Matrix terms of a segment are added once, by the side assembled first (the elements of every
/// assembled state carry the `visited` mark until the problem clears it); vector terms are added
/// by each side for its own DOFs.
///
/// Built per thread and assembly over the thread assembler, whose shape functions, reference
/// maps, assembly lists, previous iterates and weak-form copy it uses. `assemble_one_state` of all
/// DG assemblers runs under one lock, since the marks and the meshes are shared.
template <typename Scalar> class DiscreteProblemDGAssembler
{
public:
    using SpaceList = Vosmek::vector<std::shared_ptr<Space<Scalar>>>;

    /// @param meshes the problem's mesh list: mesh i carries element i of every state
    DiscreteProblemDGAssembler(DiscreteProblemThreadAssembler<Scalar>* thread_assembler,
                               const SpaceList& spaces,
                               const Vosmek::vector<MeshSharedPtr>& meshes);
    DiscreteProblemDGAssembler(const DiscreteProblemDGAssembler&) = delete;
    DiscreteProblemDGAssembler& operator=(const DiscreteProblemDGAssembler&) = delete;
    ~DiscreteProblemDGAssembler();

    void init_assembling_one_state(Traverse::State* state);
    /// Adds the DG terms of every inner edge of the state.
    /// @throws the neighbour search's and the neighbour tree's failures, the forms' failures
    void assemble_one_state();
    void deinit_assembling_one_state();

    /// The integration order of every DG term.
    static constexpr int dg_order = 20;

private:
    using Search = NeighborSearch<Scalar>;

    /// Searches of the current edge for every mesh of the state (shared between meshes whose
    /// element is the same object). @return whether any mesh that needs DG terms (an L2 space,
    /// an external function, a previous iterate) has the edge between two of its elements.
    bool init_edge_neighbor_searches(int edge);
    void release_edge_neighbor_searches();
    /// Evaluates the DG forms on segment `segment` of the current edge; with `done` its matrix
    /// terms exist already.
    void assemble_segment(bool done, int segment);
    /// The values of the weak form's external functions on both sides of the segment.
    void two_sided_ext_values(Vosmek::vector<Func<Scalar>*>& values);

    DiscreteProblemThreadAssembler<Scalar>* thread_assembler;
    const SpaceList& spaces;
    const Vosmek::vector<MeshSharedPtr>& meshes;
    WeakForm<Scalar>* wf;
    const DiscreteProblemSelectiveAssembler<Scalar>* selective_assembler;
    Algebra::SparseMatrix<Scalar>* current_mat;
    Algebra::Vector<Scalar>* current_rhs;
    unsigned int spaces_size;
    bool nonlinear;
    bool has_dg_matrix_forms;
    bool has_dg_vector_forms;

    /// Neighbour-side shape functions and reference maps, one per space (DG matrix forms only).
    Vosmek::vector<std::unique_ptr<PrecalcShapeset>> neighbor_pss;
    Vosmek::vector<std::unique_ptr<RefMap>> neighbor_refmaps;

    Traverse::State* current_state = nullptr;
    /// The searches of the current edge, one slot per mesh, and the distinct ones (owned).
    std::vector<Search*> neighbor_searches;
    std::vector<std::unique_ptr<Search>> owned_searches;
    unsigned int segment_count = 0;
    std::vector<bool> segment_done;

    /// One DG matrix form's values on one segment; rows and columns run over the central and
    /// the neighbour DOFs together.
    static constexpr int block_stride = 616;
    std::vector<Scalar> local_block;

    /// Serialises the DG part of all threads.
    static std::mutex dg_mutex;
};

extern template class DiscreteProblemDGAssembler<double>;

} // namespace Vosmek::Vosmek2D
