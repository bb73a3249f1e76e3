#include "magnetic/magnetic_force.h"

#include "common/post_processing.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <QCoreApplication>

namespace Magnetic
{

namespace
{

// Closer to the axis than this, A / r is replaced by its limit dA/dr.
constexpr double axis_distance = 1e-5;

} // namespace

Point3 particleForce(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                     SolutionMode solutionType, Vosmek::Vosmek2D::Element* element,
                     const Point3& point, const Point3& velocity)
{
    const MultiArray<double> solution = Zarvo2D::solutionStore()->multiArray(
        FieldSolutionID(fieldInfo, timeStep, adaptivityStep, solutionType));
    Problem* problem = Zarvo2D::problem();
    if (!problem->isSolved())
        return Point3();

    Kit::ComponentValues values;
    if (!Kit::componentsAtPoint(solution.solutions(), point.x, point.y, element, values))
        throw ZarvoException(QCoreApplication::translate(
                                 "MagneticInterface", "Point [%1, %2] does not lie in any element")
                                 .arg(point.x)
                                 .arg(point.y));
    if (fieldInfo->analysisType() != AnalysisType_SteadyState)
        return Point3();

    const double a = values.value[0], gx = values.dx[0], gy = values.dy[0];
    const double vx = velocity.x, vy = velocity.y, vz = velocity.z;
    if (problem->config()->coordinateType() == CoordinateType_Axisymmetric) {
        // (vx, vy, r vz) x (Br, Bz, 0) with B = (-dA/dz, A / r + dA/dr).
        const double x = point.x;
        const double radial = x > axis_distance ? a / x : gx;
        return Point3{-vz * (x * gx + a), -x * vz * gy, vx * (gx + radial) + vy * gy};
    }
    // v x B with B = (dA/dy, -dA/dx, 0).
    return Point3{gx * vz, vz * gy, -vx * gx - vy * gy};
}

} // namespace Magnetic
