#pragma once

#include "space/space.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class Block;

namespace Vosmek::Algebra
{
template <typename Scalar> class SparseMatrix;
}

/// The matrices of a linear transient block whose matrix depends on the time step through the
/// coefficient alpha of the new level alone, K + alpha M (values constant in time, no matrix form
/// that reads the previous levels): two matrices assembled with different coefficients give the
/// matrix of any other one as their weighted sum,
///
///     A(alpha) = (1 - w) A(alpha1) + w A(alpha2),  w = (alpha - alpha1) / (alpha2 - alpha1),
///
/// so that a new step length costs a sum of the stored values and a numeric factorisation on the
/// kept pattern instead of an assembly. The first two coefficients of a solve are assembled and
/// kept; the third is assembled too and checked against the sum: only a matrix that is a straight
/// function of alpha to round-off is summed from then on, every other one assembled as before.
/// New spaces or a new pattern start again. Used by the thread that solves only.
class NewLevelMatrices
{
public:
    using Spaces = std::vector<Vosmek::Vosmek2D::SpaceSharedPtr<double>>;

    /// @param block the block (borrowed; it outlives the object), whose weak form's time scheme
    ///        gives the coefficient of the new level
    /// @param logModule the module of the debug line that says when the sums begin
    NewLevelMatrices(const Block* block, const QString& logModule);

    /// Whether the block's matrix may be summed at all: a linear transient block without
    /// couplings and adaptivity whose matrix depends on the step length only through the
    /// coefficient of the new level.
    static bool applies(const Block* block);

    /// Fills the values of `matrix` (the one the kept matrices were assembled into, or one of
    /// their pattern) for the coefficient of the weak form's time scheme from the kept matrices.
    /// @return false (matrix untouched) when it cannot: the caller assembles the matrix and hands
    ///         it to `assembled`
    bool form(const Spaces& spaces, Vosmek::Algebra::SparseMatrix<double>& matrix);

    /// A matrix just assembled on the spaces with the weak form's coefficient: kept (the first
    /// two coefficients of a pattern) or checked against the sum (the third).
    void assembled(const Spaces& spaces, const Vosmek::Algebra::SparseMatrix<double>& matrix);

    /// How many matrices the sums gave since the object was made.
    int sums() const { return m_sums; }

    /// Whether the sums are made at all in this process (true unless switched off): for a
    /// comparison with the assembled matrices in tests and benchmarks.
    static void setSumsAllowed(bool allowed);

private:
    enum class Check { Pending, Passed, Failed };
    struct Kept {
        double coefficient;
        std::vector<double> values;
    };

    double coefficient() const;
    /// Whether the matrix has the pattern of the kept ones on the same spaces.
    bool samePattern(const Spaces& spaces,
                     const Vosmek::Algebra::SparseMatrix<double>& matrix) const;
    /// The weights of the two kept matrices for the coefficient.
    std::pair<double, double> weights(double coefficient) const;

    const Block* m_block;
    QString m_logModule;
    std::vector<long long> m_spacesStamp;
    std::uint64_t m_structureMark = 0;
    unsigned int m_size = 0;
    unsigned int m_nnz = 0;
    std::vector<Kept> m_kept;
    Check m_check = Check::Pending;
    int m_sums = 0;
};
