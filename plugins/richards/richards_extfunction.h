#pragma once

#include "common/coefficient_functions.h"
#include "common/scalar_terms.h"
#include "common/special_functions.h"
#include "richards_module_names.h"

#include <array>

/// The Richards material functions (one quantity of the element's label at the points), the van
/// Genuchten-Mualem law of the soil and its four special functions (conductivity, its first and
/// second derivative by the pressure head, the specific moisture capacity), and the Dirichlet
/// value of a pressure-head boundary. The named classes are generated from the class table.
namespace Richards
{

/// A Richards material quantity: constant on a label (the van Genuchten functions read the
/// tables at the pressure head).
template <const char* Quantity, const char* ShortName>
using Material = Kit::ConstantQuantity<Quantity, ShortName, extfunction_source, __LINE__>;

/// The soil of a label: saturated conductivity Ks (m/s), van Genuchten's alpha (1/m), m and n
/// (independent: m = 1 - 1/n is not imposed), storativity Ss (1/m), saturated and residual water
/// contents.
struct Soil {
    double ks = 0.0;
    double alpha = 0.0;
    double m = 0.0;
    double n = 0.0;
    double storativity = 0.0;
    double thetaS = 0.0;
    double thetaR = 0.0;
};

/// Above this pressure head (m) the soil is saturated: K = Ks, C = Ss and the derivatives are 0.
constexpr double saturated_head = -1e-9;

/// @name The van Genuchten-Mualem law at the pressure head h (m)
/// With t = -alpha h, A = 1 + t^n: the effective saturation A^-m, K = Ks A^(-m/2) (1 - t^(nm)
/// A^-m)^2, the water content theta = theta_r + (theta_s - theta_r) A^-m and the capacity C =
/// Ss theta / theta_s + dtheta/dh. The law holds for every h below saturated_head (however dry);
/// above it the saturated values.
/// @{
double conductivity(const Soil& soil, double h);
double conductivityDerivative(const Soil& soil, double h);
double conductivitySecondDerivative(const Soil& soil, double h);
double capacity(const Soil& soil, double h);
/// dC/dh, the capacity's change that the Newton Jacobian of the storage term needs.
double capacityDerivative(const Soil& soil, double h);
/// @}

/// K, dK/dh and d2K/dh2 at one head.
struct ConductivityValues {
    double k = 0.0;
    double slope = 0.0;
    double curvature = 0.0;
};
/// theta, dtheta/dh, the capacity C and dC/dh at one head.
struct WaterValues {
    double theta = 0.0;
    double slope = 0.0;
    double capacity = 0.0;
    double capacitySlope = 0.0;
};
/// The same law, each family from one evaluation of its powers, and remembered per thread for
/// the heads asked for last (the assembly asks for each point's head by several functions and for
/// each vertex's by every element around it).
ConductivityValues conductivityValues(const Soil& soil, double h);
WaterValues waterValues(const Soil& soil, double h);

/// @name The four special functions' laws (Kit::SpecialFunction)
/// Each is tabulated at 100 points between -40 m and saturated_head.
/// @{
struct VanGenuchtenTable {
    static constexpr const char* source = extfunction_source;
    static constexpr double boundLow = -40.0;
    static constexpr double boundHigh = saturated_head;
    static constexpr int count = 100;
};

/// A law of Ks, alpha, m and n alone (K and its derivatives), without a slope for the forms.
template <double ConductivityValues::*Member, const char* ShortName>
struct ConductivityFamilyLaw : VanGenuchtenTable {
    static constexpr std::array<const char*, 4> quantities = {q_ks, q_a, q_m, q_n};
    static constexpr const char* shortName = ShortName;
    static double evaluate(const double* q, double h, double* slope)
    {
        *slope = 0.0;
        return conductivityValues(Soil{q[0], q[1], q[2], q[3]}, h).*Member;
    }
};

/// K(h), dK/dh and d2K/dh2.
using ConductivityLaw = ConductivityFamilyLaw<&ConductivityValues::k, s_k>;
using ConductivityDerivativeLaw = ConductivityFamilyLaw<&ConductivityValues::slope, s_dkdh>;
using ConductivitySecondDerivativeLaw =
    ConductivityFamilyLaw<&ConductivityValues::curvature, s_ddkdhh>;

/// C(h), with dC/dh as its slope; reads Ks, alpha, m, n, Ss, theta_s, theta_r.
struct CapacityLaw : VanGenuchtenTable {
    static constexpr std::array<const char*, 7> quantities = {
        q_ks, q_a, q_m, q_n, q_storativity, q_theta_s, q_theta_r};
    static constexpr const char* shortName = s_c;
    static double evaluate(const double* q, double h, double* slope)
    {
        const WaterValues w = waterValues(Soil{q[0], q[1], q[2], q[3], q[4], q[5], q[6]}, h);
        *slope = w.capacitySlope;
        return w.capacity;
    }
};
/// @}

/// The Dirichlet value of a pressure-head boundary; a transient one at the step's time.
template <bool Transient> using PressureHead = Kit::ValueOf<b_pressure_head, Transient>;

} // namespace Richards
