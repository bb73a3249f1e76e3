#pragma once

#include "boundary_conditions/essential_boundary_condition.h"
#include "function/mesh_function.h"

#include <string>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class ExactSolutionScalar;

/// An essential condition whose values come from a scalar exact solution (a formula of the
/// physical coordinates). The condition shares ownership of the function, so the function lives
/// as long as the condition.
template <typename Scalar>
class DefaultEssentialBCNonConst : public EssentialBoundaryCondition<Scalar>
{
public:
    /// @param marker the user boundary marker (or VOSMEK_ANY).
    /// @param exact_solution must hold an ExactSolutionScalar.
    /// @throws Exceptions::Exception "Wrong mesh function type passed to
    /// DefaultEssentialBCNonConst." otherwise.
    DefaultEssentialBCNonConst(const std::string& marker,
                               MeshFunctionSharedPtr<Scalar> exact_solution);
    ~DefaultEssentialBCNonConst() override;

    BCValueKind get_value_kind() const override { return BC_FUNCTION; }
    /// The exact solution's value at (x, y); the normal and the tangent are not used.
    Scalar value(double x, double y, double n_x, double n_y, double t_x, double t_y) const override;

    const ExactSolutionScalar<Scalar>* get_exact_solution() const { return exact_solution; }

private:
    /// Keeps the function alive.
    MeshFunctionSharedPtr<Scalar> owner;
    const ExactSolutionScalar<Scalar>* exact_solution;
};

extern template class DefaultEssentialBCNonConst<double>;

} // namespace Vosmek::Vosmek2D
