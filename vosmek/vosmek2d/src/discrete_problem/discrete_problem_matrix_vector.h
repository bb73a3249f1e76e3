#pragma once

namespace Vosmek::Algebra
{
template <typename Scalar> class SparseMatrix;
template <typename Scalar> class Vector;
} // namespace Vosmek::Algebra

namespace Vosmek::Vosmek2D::Mixins
{

/// The matrix and right-hand side an assembly adds into (not owned; either may be null).
template <typename Scalar> class DiscreteProblemMatrixVector
{
public:
    DiscreteProblemMatrixVector() = default;
    virtual ~DiscreteProblemMatrixVector() = default;

    virtual void set_matrix(Algebra::SparseMatrix<Scalar>* mat);
    virtual void set_rhs(Algebra::Vector<Scalar>* rhs);

protected:
    Algebra::SparseMatrix<Scalar>* current_mat = nullptr;
    Algebra::Vector<Scalar>* current_rhs = nullptr;
};

extern template class DiscreteProblemMatrixVector<double>;

} // namespace Vosmek::Vosmek2D::Mixins
