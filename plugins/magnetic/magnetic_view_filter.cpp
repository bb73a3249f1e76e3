#include "magnetic/magnetic_view_filter.h"

#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <cmath>

MagneticViewScalarFilter::MagneticViewScalarFilter(
    const FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> solutions, const QString& variable,
    PhysicFieldVariableComp physicFieldVariableComp)
    : Kit::FieldViewFilter(fieldInfo, solutions), m_timeStep(timeStep),
      m_adaptivityStep(adaptivityStep), m_solutionType(solutionType), m_variableId(variable),
      m_variable(Magnetic::variableOfId(variable)),
      m_physicFieldVariableComp(physicFieldVariableComp),
      m_coordinateType(Zarvo2D::problem()->config()->coordinateType()), m_derivedCurrents(fieldInfo)
{
}

MagneticViewScalarFilter::~MagneticViewScalarFilter() = default;

std::unique_ptr<Vosmek::Vosmek2D::MeshFunction<double>> MagneticViewScalarFilter::clone() const
{
    auto copy = std::make_unique<MagneticViewScalarFilter>(
        m_fieldInfo, m_timeStep, m_adaptivityStep, m_solutionType, cloneSources(), m_variableId,
        m_physicFieldVariableComp);
    copy->shareNumbersOf(*this);
    return copy;
}

bool MagneticViewScalarFilter::evaluate(const Kit::ElementPoints& points, double* result)
{
    if (m_variable == Magnetic::Variable::count)
        return false;
    Magnetic::PointState state;
    state.analysis = m_fieldInfo->analysisType();
    state.coordinate = m_coordinateType;
    state.material = Magnetic::materialNumbers(*points.material);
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
        if (!value)
            return false;
        if (!value->isVector) {
            if (m_physicFieldVariableComp != PhysicFieldVariableComp_Scalar)
                return false;
            result[i] = value->scalar;
            continue;
        }
        switch (m_physicFieldVariableComp) {
        case PhysicFieldVariableComp_Magnitude:
            result[i] = std::sqrt(value->x * value->x + value->y * value->y);
            break;
        case PhysicFieldVariableComp_X:
            result[i] = value->x;
            break;
        case PhysicFieldVariableComp_Y:
            result[i] = value->y;
            break;
        default:
            return false;
        }
    }
    return true;
}
