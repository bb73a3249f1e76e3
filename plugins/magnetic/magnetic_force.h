#pragma once

#include "vosmek2d/plugin_interface.h"

namespace Magnetic
{

/// The magnetic part of the Lorentz force on a particle, without its charge: v x B at the point
/// for a steady field (in axisymmetric problems the third velocity component is an angular one,
/// times the radius); 0 for transient and harmonic fields and before the problem is solved.
/// `element`, the element of the point, starts the search of the point.
/// @throws ZarvoException "Point [x, y] does not lie in any element" for a point outside the
///         solution's mesh; what reading the stored solution throws
Point3 particleForce(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                     SolutionMode solutionType, Vosmek::Vosmek2D::Element* element,
                     const Point3& point, const Point3& velocity);

} // namespace Magnetic
