#pragma once

#include "boundary_conditions/essential_boundary_condition.h"

namespace Vosmek::Vosmek2D
{

/// An essential condition with one constant value on one or more boundary markers.
template <typename Scalar> class DefaultEssentialBCConst : public EssentialBoundaryCondition<Scalar>
{
public:
    DefaultEssentialBCConst(const std::string& marker, Scalar value);
    DefaultEssentialBCConst(std::vector<std::string> markers, Scalar value);

    BCValueKind get_value_kind() const override { return BC_CONST; }
    /// The constant, wherever it is asked.
    Scalar value(double x, double y, double n_x, double n_y, double t_x, double t_y) const override;
};

extern template class DefaultEssentialBCConst<double>;

} // namespace Vosmek::Vosmek2D
