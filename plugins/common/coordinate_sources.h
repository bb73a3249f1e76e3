#pragma once

#include "common/point_numbers.h"
#include "value.h"
#include "vosmek2d/marker.h"

#include <array>
#include <cstddef>

namespace Kit
{

/// The values of a field's material that may be expressions in the coordinates (the sources the
/// forms read at each point, a volume force or a charge density) and the one local variable that
/// shows them, as a base of a plug-in's Variables::Material: it gives the Material the
/// `atPoint` and `inTheCoordinates` the point values and the view filters ask for (see
/// local_variables.h). Ids are the sources' quantity ids; their numbers are kept in that order.
template <std::size_t n> class CoordinateSources
{
public:
    /// @param variable the index of the variable that shows the sources
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for a
    ///         material without one of them
    CoordinateSources(const Marker& material, const std::array<const char*, n>& ids, int variable)
        : m_ids(ids), m_variable(variable)
    {
        for (std::size_t k = 0; k < n; ++k) {
            const Value* value = material.valueNakedPtr(m_ids[k]);
            m_numbers[k] = value->number();
            m_inTheCoordinates = m_inTheCoordinates || value->isCoordinateDependent();
        }
    }

    /// Where any source is in the coordinates, every source takes its number at the point.
    void atPoint(const Marker& material, const NumberAtPoint& numberAt)
    {
        if (!m_inTheCoordinates)
            return;
        for (std::size_t k = 0; k < n; ++k)
            m_numbers[k] = numberAt(*material.valueNakedPtr(m_ids[k]));
    }

    /// Whether the variable is the one that shows the sources and they are in the coordinates.
    bool inTheCoordinates(int variable) const
    {
        return m_inTheCoordinates && variable == m_variable;
    }

    /// The number of the source k (at the point, after atPoint).
    double source(std::size_t k) const { return m_numbers[k]; }

private:
    std::array<const char*, n> m_ids;
    std::array<double, n> m_numbers{};
    int m_variable;
    bool m_inTheCoordinates = false;
};

} // namespace Kit
