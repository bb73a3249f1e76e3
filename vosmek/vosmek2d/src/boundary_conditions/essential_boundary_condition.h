#pragma once

#include "common/mixins.h"

#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

/// Where the values of an essential condition come from.
enum BCValueKind {
    /// `EssentialBoundaryCondition::value` at each boundary point.
    BC_FUNCTION = 0,
    /// `EssentialBoundaryCondition::constant_value` everywhere.
    BC_CONST = 1
};

/// An essential (Dirichlet) boundary condition on a list of user boundary markers (or on the
/// any-marker `VOSMEK_ANY`). Concrete conditions say whether their value is constant or a function
/// of the boundary point.
///
/// Spaces never own their conditions: whoever creates a condition keeps it alive while any space
/// uses it.
template <typename Scalar> class EssentialBoundaryCondition : public Vosmek::Mixins::Loggable
{
public:
    /// @param markers the user boundary markers the condition applies to
    explicit EssentialBoundaryCondition(std::vector<std::string> markers = {});
    ~EssentialBoundaryCondition() override;

    virtual BCValueKind get_value_kind() const = 0;

    /// The value at the boundary point (x, y) with unit outer normal (n_x, n_y) and unit tangent
    /// (t_x, t_y). Used when `get_value_kind` is BC_FUNCTION.
    virtual Scalar value(double x, double y, double n_x, double n_y, double t_x,
                         double t_y) const = 0;

    /// Sets the current time (available to `value`).
    void set_current_time(double time) { this->time = time; }
    double get_current_time() const { return time; }

    const std::vector<std::string>& get_markers() const { return markers; }

    /// The value of a constant condition.
    Scalar constant_value;
    /// The current time, available to `value` implementations.
    double time;
    /// The user boundary markers the condition applies to.
    std::vector<std::string> markers;
};

extern template class EssentialBoundaryCondition<double>;

} // namespace Vosmek::Vosmek2D
