#pragma once

#include "common/vector.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vosmek::Algebra
{
template <typename Scalar> class SparseMatrix;
template <typename Scalar> class Vector;
} // namespace Vosmek::Algebra

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class Space;

/// Static condensation of element-interior DOFs (bubbles).
///
/// A bubble function lives on one element only, so the element's system can be solved for its
/// bubbles in terms of the other DOFs before anything is added to the global system:
///
///     [K_ii K_ib] [x_i]   [f_i]           x_i = K_ii^-1 (f_i - K_ib x_b) = z - Z x_b
///     [K_bi K_bb] [x_b] = [f_b]    gives  (K_bb - K_bi Z) x_b = f_b - K_bi z.
///
/// Only the Schur complement K_bb - K_bi Z and its right-hand side go into the global system,
/// which is numbered over the DOFs that are not interior: at high orders the interior DOFs are
/// most of the element's, and the global matrix, its ordering and its factor shrink
/// accordingly. Once that system is solved, `complete` recovers the interior DOFs from Z and z,
/// which are kept per element.
///
/// Each element (traversal state) has its own slot: assembly threads condense different
/// elements without locks.
template <typename Scalar> class StaticCondensation
{
public:
    /// Scratch of one assembly thread, reused from element to element.
    struct Workspace {
        std::vector<Scalar> interior_block;
        std::vector<Scalar> coupling_block;
        std::vector<Scalar> schur;
        std::vector<Scalar> schur_rows;
        std::vector<int> pivots;
        std::vector<int> interior;
        std::vector<int> boundary;
    };

    /// Forgets every element, makes room for `count` of them and numbers the condensed system:
    /// the DOFs of the spaces that are not bubbles, in their order.
    void reset(std::size_t count, const Vosmek::vector<std::shared_ptr<Space<Scalar>>>& spaces);

    /// The condensed system's index of each DOF of the spaces; -1 for interior DOFs.
    const Vosmek::vector<int>& get_reduced_index() const { return reduced_index; }
    /// The number of unknowns of the condensed system.
    int get_reduced_size() const { return reduced_size; }

    /// Condenses one element system and adds the condensed part to the condensed system.
    /// @param element the element's slot (below the count given to reset)
    /// @param n the number of local positions
    /// @param K n x n, row-major: K[r * n + c] couples position r (row) with position c (column);
    ///        rows and columns of fixed positions are ignored
    /// @param f n right-hand side entries (Dirichlet lift included)
    /// @param dofs n DOFs of the spaces; negative for fixed positions
    /// @param interior n flags: the position is an element-interior DOF
    /// @throws Exceptions::Exception "Static condensation: the interior block of element %d is
    ///         singular." when the interior DOFs are not determined by the element's system
    void condense(std::size_t element, unsigned int n, const Scalar* K, const Scalar* f,
                  const int* dofs, const unsigned char* interior,
                  Algebra::SparseMatrix<Scalar>* mat, Algebra::Vector<Scalar>* rhs,
                  Workspace& scratch);

    /// Expands a solution of the condensed system to all DOFs of the spaces.
    /// @param reduced get_reduced_size() entries
    /// @param full get_reduced_index().size() entries, overwritten
    void complete(const Scalar* reduced, Scalar* full, int thread_count) const;

private:
    /// What the back substitution of one element needs.
    struct Condensed {
        /// DOFs of the spaces.
        std::vector<int> interior_dofs;
        /// Indices of the condensed system.
        std::vector<int> boundary_dofs;
        /// [Z | z] = K_ii^-1 [K_ib | f_i], column-major, interior by boundary + 1.
        std::vector<Scalar> solved;
    };

    std::vector<Condensed> elements;
    Vosmek::vector<int> reduced_index;
    int reduced_size = 0;
};

extern template class StaticCondensation<double>;

} // namespace Vosmek::Vosmek2D
