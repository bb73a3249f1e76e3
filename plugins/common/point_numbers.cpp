/*
 * Decides once, at construction, whether a field needs numbers per point, then answers requests
 * from that store or with one constant. The single-point forms go through the array form of at(),
 * so that choice is made in one place.
 */
#include "common/point_numbers.h"

#include "common/coefficient_functions.h"
#include "util/enums.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"

namespace Kit
{

PointNumbers::PointNumbers(const FieldInfo& field)
{
    for (const Marker* material : Zarvo2D::problem()->labelMaterials(&field)) {
        if (material == nullptr || material->isNone())
            continue;
        for (const auto& value : material->values())
            if (value && Kit::readsPoints(*value)) {
                // One such value is enough to need the store, so the search ends here; otherwise
                // the pointer stays null.
                m_numbers = std::make_shared<CoordinateValues>();
                return;
            }
    }
}

void PointNumbers::at(const Value* value, int n, const double* x, const double* y,
                      double* result) const
{
    if (value && m_numbers && Kit::readsPoints(*value)) {
        m_numbers->values(*value, n, x, y, result);
        return;
    }
    const double number = value ? value->number() : 0.0;
    for (int i = 0; i < n; ++i)
        result[i] = number;
}

double PointNumbers::at(const Value& value, double x, double y) const
{
    double number = 0.0;
    at(&value, 1, &x, &y, &number);
    return number;
}

NumberAtPoint PointNumbers::atPoint(double x, double y) const
{
    // The function keeps this object's address but copies x and y, so it must not outlive the
    // PointNumbers.
    return [this, x, y](const Value& value) { return at(value, x, y); };
}

double timeOfStep(const FieldInfo& field, int timeStep)
{
    return field.analysisType() == AnalysisType_Transient
               ? Zarvo2D::problem()->timeStepToTotalTime(timeStep)
               : 0.0;
}

} // namespace Kit
