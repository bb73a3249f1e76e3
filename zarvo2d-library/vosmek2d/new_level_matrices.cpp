/*
 * Spares a transient solve the assembly of its matrix when only the time-step length changes. The
 * caller tries `form` first and passes a matrix it had to assemble itself to `assembled`, which
 * stores the first two value arrays and tests the sum on a third. The verdict in `m_check` then
 * decides whether `form` may write values. Both methods go through `samePattern`, so stored values
 * are combined only entry by entry with a matrix of the same layout on the same spaces.
 */
#include "vosmek2d/new_level_matrices.h"

#include "common/algebra/cs_matrix.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/bdf2.h"
#include "vosmek2d/block.h"
#include "vosmek2d/history_product.h"
#include "vosmek2d/problemsolver.h"
#include "vosmek2d/weakform_zarvo.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{

// The texts of this file, in the translation context "NewLevelMatrices".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(NewLevelMatrices)
};

// Shared by all objects of the process. Switching it off stops `form` alone: `assembled` goes on
// keeping and checking, so sums can start once it is on again.
std::atomic<bool> sumsAllowed{true};

/// How far the sum may differ from the assembled third matrix, relative to its largest entry:
/// a few units in the last place of the kept matrices, which the weights (at most a few) scale,
/// and the order in which the assembly adds the elements' parts.
constexpr double checkTolerance = 1e-10;

const Vosmek::Algebra::CSMatrix<double>* compressed(const Vosmek::Algebra::SparseMatrix<double>& m)
{
    return dynamic_cast<const Vosmek::Algebra::CSMatrix<double>*>(&m);
}

} // namespace

NewLevelMatrices::NewLevelMatrices(const Block* block, const QString& logModule)
    : m_block(block), m_logModule(logModule)
{
}

bool NewLevelMatrices::applies(const Block* block)
{
    return HistoryProduct::applies(block) && !matrixChangesInTime(block);
}

void NewLevelMatrices::setSumsAllowed(bool allowed)
{
    sumsAllowed = allowed;
}

double NewLevelMatrices::coefficient() const
{
    return m_block->weakForm()->bdf2Table()->matrixFormCoefficient();
}

bool NewLevelMatrices::samePattern(const Spaces& spaces,
                                   const Vosmek::Algebra::SparseMatrix<double>& matrix) const
{
    const auto* stored = compressed(matrix);
    // With nothing kept there is no pattern to match, so the first matrix handed to `assembled`
    // records its own.
    return stored != nullptr && stored->stored_values() != nullptr && !m_kept.empty() &&
           matrix.get_structure_mark() == m_structureMark && matrix.get_size() == m_size &&
           matrix.get_nnz() == m_nnz && HistoryProduct::stamp(spaces) == m_spacesStamp;
}

std::pair<double, double> NewLevelMatrices::weights(double coefficient) const
{
    // Needs two kept matrices with distinct coefficients, or the division fails. Kept at 1 and 1.5
    // and asked for 2, w is 2 and the weights are -1 and 2: -(K + M) + 2(K + 1.5 M) = K + 2M.
    const double w =
        (coefficient - m_kept[0].coefficient) / (m_kept[1].coefficient - m_kept[0].coefficient);
    return {1.0 - w, w};
}

bool NewLevelMatrices::form(const Spaces& spaces, Vosmek::Algebra::SparseMatrix<double>& matrix)
{
    // Every refusal comes before the first write, which leaves the matrix untouched for the
    // caller's assembly.
    if (!sumsAllowed || m_check != Check::Passed || m_kept.size() != 2 ||
        !samePattern(spaces, matrix))
        return false;
    const auto [first, second] = weights(coefficient());
    double* values = compressed(matrix)->stored_values();
    const double* a = m_kept[0].values.data();
    const double* b = m_kept[1].values.data();
    for (unsigned int i = 0; i < m_nnz; i++)
        values[i] = first * a[i] + second * b[i];
    m_sums++;
    Zarvo2D::log()->printDebug(m_logModule, Text::tr("Matrix of the new time-step length summed "
                                                     "from the kept ones"));
    return true;
}

void NewLevelMatrices::assembled(const Spaces& spaces,
                                 const Vosmek::Algebra::SparseMatrix<double>& matrix)
{
    const auto* stored = compressed(matrix);
    if (stored == nullptr || stored->stored_values() == nullptr)
        return;
    if (!samePattern(spaces, matrix)) {
        // A failed check is forgotten here too, so a new pattern gets its own trial. `m_nnz` must
        // be updated before the values are copied below.
        m_kept.clear();
        m_check = Check::Pending;
        m_spacesStamp = HistoryProduct::stamp(spaces);
        m_structureMark = matrix.get_structure_mark();
        m_size = matrix.get_size();
        m_nnz = matrix.get_nnz();
    }
    const double alpha = coefficient();
    // A coefficient already kept adds no information: stored twice, it would make the divisor in
    // `weights` vanish or nearly so.
    for (const Kept& kept : m_kept)
        if (BDF2Table::sameMatrixCoefficient(kept.coefficient, alpha))
            return;
    const double* values = stored->stored_values();
    if (m_kept.size() < 2) {
        m_kept.push_back({alpha, std::vector<double>(values, values + m_nnz)});
        return;
    }
    // The verdict stands until the pattern or the spaces change.
    if (m_check != Check::Pending)
        return;
    // The third coefficient: the sum must give the assembled matrix to round-off.
    const auto [first, second] = weights(alpha);
    double largest = 0.0;
    double difference = 0.0;
    for (unsigned int i = 0; i < m_nnz; i++) {
        const double sum = first * m_kept[0].values[i] + second * m_kept[1].values[i];
        largest = std::max(largest, std::abs(values[i]));
        difference = std::max(difference, std::abs(sum - values[i]));
    }
    // The bound scales with the matrix: a largest entry of 1e6 allows a difference of 1e-4.
    m_check = difference <= checkTolerance * largest ? Check::Passed : Check::Failed;
    if (m_check == Check::Passed && sumsAllowed)
        Zarvo2D::log()->printDebug(m_logModule,
                                   Text::tr("Matrices of new time-step lengths: sums of two kept "
                                            "ones"));
}
