#pragma once

#include "common/local_variables.h"
#include "util/enums.h"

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

/// A variable of a steady potential field (the `evaluate` of its Variables, local_variables.h):
/// none in any other analysis; the potential and the field by potentialVariable; the field's own,
/// `own(variable, state, material)`, for the others.
template <class Material, class Own>
std::optional<VariableValue> steadyPotentialVariable(int variable, const PointState& s,
                                                     const Material& m, Own own)
{
    if (s.analysis != AnalysisType_SteadyState)
        return std::nullopt;
    if (auto potential = potentialVariable(variable, s))
        return potential;
    return own(variable, s, m);
}

} // namespace Kit
