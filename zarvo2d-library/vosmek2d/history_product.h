#pragma once

#include "space/space.h"

#include <QString>
#include <future>
#include <map>
#include <memory>
#include <vector>

class Block;
template <typename Scalar> class WeakFormZarvo;

namespace Vosmek::Algebra
{
template <typename Scalar> class CSRMatrix;
template <typename Scalar> class Vector;
} // namespace Vosmek::Algebra

namespace Vosmek::Vosmek2D
{
template <typename Scalar> class DiscreteProblem;
}

/// The right-hand side of a linear transient block whose matrix stays from step to step, as a
/// kept vector plus a product: with constant values and Dirichlet data, everything but the
/// history of the time derivative stays from step to step, and the history forms are linear in
/// the history, so that
///
///     b(step) = b(first) - H y(first) + H y(step),
///
/// H the matrix of the history forms' bilinear twins (the history replaced by the trial
/// function) on the free DOFs, y the time scheme's combination of the previous levels'
/// coefficients. The Dirichlet part of the history stays with the step length and goes into the
/// kept vector, which therefore belongs to the coefficient of the new level. The first step
/// after a new matrix assembles its right-hand side as the discrete problem does (H is made once
/// for the spaces); each later one costs one product.
///
/// The previous levels are the coefficients of the block's own solves, remembered by time step;
/// a level without them, new spaces, time-dependent values, couplings, adaptivity, components
/// moved to a mean of zero and forms that do not tell how they read the previous levels leave
/// the right-hand side to the discrete problem. Used by the thread that solves only.
class HistoryProduct
{
public:
    using Spaces = std::vector<Vosmek::Vosmek2D::SpaceSharedPtr<double>>;

    /// @param block the linear transient block (borrowed; it outlives the object)
    /// @param movesLevels whether the solve moves a component to a mean of zero after solving
    ///        (the stored levels then differ from the solved coefficients)
    /// @param logModule the module of the debug line that says when H is made
    HistoryProduct(Block* block, bool movesLevels, const QString& logModule);
    ~HistoryProduct();
    HistoryProduct(const HistoryProduct&) = delete;
    HistoryProduct& operator=(const HistoryProduct&) = delete;

    /// Whether the block's right-hand side may be made by the product at all: a linear
    /// transient block without couplings and adaptivity, whose values do not change in time and
    /// whose linear forms tell how they read the previous levels.
    static bool applies(const Block* block);

    /// Sets up the coming solve: whether the solver's matrix stays or changes with the
    /// coefficient of the new level alone (without, the kept vector and H are forgotten) and
    /// the time step of the latest previous level.
    void prepare(bool matrixKept, int latestLevel);

    /// Remembers the solved coefficients of a time step on the spaces (the last few steps).
    void remember(int timeStep, const Spaces& spaces, const double* coefficients);

    /// Forgets the kept vector and H.
    void forget();

    /// Forgets the kept vector (a new matrix was assembled): H, made of the history forms alone,
    /// stays with the spaces it was made on.
    void forgetKeptVector();

    /// Starts making H on the spaces on a thread of its own, where the engine solves on more
    /// than one thread and H is neither made nor started for them: a solve that has just
    /// assembled a new matrix factorizes it on one thread, and the others make H meanwhile;
    /// `assemble` takes it. Nothing that H's assembly reads may change until `finishMatrix`.
    void startMatrix(const Spaces& spaces);
    /// Waits until the H that `startMatrix` started is made; its failure, if any, is thrown by
    /// the `assemble` that takes it.
    void finishMatrix() const;

    /// The right-hand side of the coming solve for the reused matrix, when the product gives
    /// it; the first time after a new matrix the discrete problem assembles it (and H is
    /// made).
    /// @return false (rhs untouched) when the discrete problem must assemble it
    /// @throws what the assemblies throw
    bool assemble(Vosmek::Vosmek2D::DiscreteProblem<double>& dp, const double* coefficients,
                  Vosmek::Algebra::Vector<double>* rhs);

    /// How many right-hand sides the product gave since the object was made.
    int products() const { return m_products; }

    /// What identifies the spaces a solve ran on: their identities, sequence numbers and the
    /// sequence numbers of their meshes.
    static std::vector<long long> stamp(const Spaces& spaces);

private:
    /// The time scheme's combination of the previous levels' coefficients, or false when a
    /// level's coefficients are not remembered on these spaces.
    bool history(const Spaces& spaces, std::vector<double>& result) const;

    /// The order of the weak form's time scheme and the coefficient of its new level: what the
    /// kept vector depends on.
    std::vector<double> timeSchemeFactors() const;

    /// The weak form of the bilinear twins of the history forms (its own, owning them), from
    /// which H is assembled.
    /// @return null when a linear form has no bilinear twin
    std::unique_ptr<WeakFormZarvo<double>> historyForms() const;
    /// H of the twins on the spaces.
    static std::unique_ptr<Vosmek::Algebra::CSRMatrix<double>>
    historyMatrix(const Spaces& spaces, WeakFormZarvo<double>& twins);
    /// H on the spaces: the one started for them, or made now.
    /// @return null when a linear form has no bilinear twin
    std::unique_ptr<Vosmek::Algebra::CSRMatrix<double>> takeHistoryMatrix(const Spaces& spaces);

    struct Level {
        std::vector<long long> stamp;
        std::vector<double> coefficients;
    };

    Block* m_block;
    bool m_applies;
    QString m_logModule;
    bool m_matrixKept = false;
    int m_latestLevel = -1;
    std::map<int, Level> m_levels;
    std::unique_ptr<Vosmek::Algebra::CSRMatrix<double>> m_matrix;
    std::vector<long long> m_matrixStamp;
    std::vector<double> m_keptFactors;
    /// b(first) - H y(first).
    std::vector<double> m_kept;
    int m_products = 0;
    /// The twins, the stamp of the spaces and the assembly of the H that `startMatrix` started
    /// (the assembly, which reads the twins, is waited for before they go).
    std::unique_ptr<WeakFormZarvo<double>> m_startedForms;
    std::vector<long long> m_startedStamp;
    std::future<std::unique_ptr<Vosmek::Algebra::CSRMatrix<double>>> m_started;
};
