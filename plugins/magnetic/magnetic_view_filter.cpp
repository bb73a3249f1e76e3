/*
 * Computes one magnetic view variable at a batch of points that share an element and its material.
 * What is constant over the element is gathered once into a point state; the loop then adds
 * coordinates, solution values and derivatives, and hands the state to the module's formulas, from
 * which the wanted component is taken.
 */
#include "magnetic/magnetic_view_filter.h"

#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

bool MagneticViewScalarFilter::evaluate(const Kit::ElementPoints& points, double* result)
{
    if (m_variable == Magnetic::Variable::count)
        return false;
    Magnetic::PointState state;
    state.analysis = m_fieldInfo->analysisType();
    state.coordinate = m_coordinateType;
    state.material = Magnetic::materialNumbers(*points.material);
    // Runs after materialNumbers(), whose result it completes; the copy in label below therefore
    // holds the derived currents too.
    m_derivedCurrents.fill(points.elementMarker, state.material);
    state.frequency = m_fieldInfo->frequency();
    const int components = std::min<int>(points.value.size(), 4);
    // Current densities in the coordinates have their numbers at the points, evaluated before
    // the view is drawn.
    const bool atPoints = Magnetic::readsCurrentDensity(m_variable) &&
                          Magnetic::currentDensityInTheCoordinates(*points.material);
    const Magnetic::MaterialNumbers label = state.material;

    for (int i = 0; i < points.count; ++i) {
        state.x = points.x[i];
        state.y = points.y[i];
        if (atPoints) {
            // Start again from the label's numbers, so nothing computed for the previous point
            // carries over.
            state.material = label;
            Magnetic::currentDensitiesAtPoint(
                *points.material, pointNumbers().atPoint(state.x, state.y), state.material);
        }
        for (int k = 0; k < components; ++k) {
            state.value[k] = points.value[k][i];
            state.dx[k] = points.dx[k][i];
            state.dy[k] = points.dy[k][i];
        }
        const std::optional<Magnetic::VariableValue> value = Magnetic::evaluate(m_variable, state);
        // One undefined value or component ends the whole batch, even if earlier points were
        // already written.
        if (!value || !Kit::componentOf(*value, m_component, result[i]))
            return false;
    }
    return true;
}
