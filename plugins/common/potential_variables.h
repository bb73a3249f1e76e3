#pragma once

#include "common/local_variables.h"

#include <optional>

namespace Kit
{

/// The variables a potential field lists first: the potential phi (variable 0) and the field
/// -grad phi (variable 1) at the point, in both coordinate types; none for the others.
inline std::optional<VariableValue> potentialVariable(int variable, const PointState& s)
{
    switch (variable) {
    case 0:
        return scalarValue(s.value[0]);
    case 1:
        return vectorValue(-s.dx[0], -s.dy[0]);
    default:
        return std::nullopt;
    }
}

} // namespace Kit
