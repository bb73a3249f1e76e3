#pragma once

namespace Vosmek::Preconditioners
{

/// Preconditioners of the iterative back ends (the values are stored in settings).
enum PreconditionerType {
    Jacobi = 0,
    MultiColoredSGS = 1,
    ILU = 2,
    MultiColoredILU = 3,
    IC = 4,
    AIChebyshev = 5,
    MultiElimination = 6,
    SaddlePoint = 7
};

/// Base of the preconditioner objects that iterative solvers take.
template <typename Scalar> class Precond
{
public:
    Precond() = default;
    Precond(const Precond&) = delete;
    Precond& operator=(const Precond&) = delete;
    virtual ~Precond();
};

} // namespace Vosmek::Preconditioners
