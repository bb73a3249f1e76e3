#pragma once

#include "common/coefficient_functions.h"
#include "common/scalar_terms.h"
#include "elasticity_module_names.h"
#include "util/log.h"

#include <QCoreApplication>
#include <cmath>

/// The elasticity material functions (one quantity of the element's label at the points) and the
/// two derived functions, the Lame coefficients lambda and mu of the label's Young modulus and
/// Poisson ratio. The named classes are generated from the class table.
namespace Elasticity
{

/// An elasticity material quantity: constant on a label, numberFromTable(0): the number the user
/// entered (or, in a nonlinear problem, a table at 0; no quantity depends on the displacement).
template <const char* Quantity, const char* ShortName>
using Material = Kit::ConstantQuantity<Quantity, ShortName, extfunction_source, __LINE__>;

/// lambda = E nu / ((1 + nu) (1 - 2 nu)), with 2 nu formed as nu + nu.
inline double lameLambda(double E, double nu)
{
    return (E * nu) / ((1.0 + nu) * (1.0 - (nu + nu)));
}

/// mu = E / (2 (1 + nu)), with 2 (1 + nu) formed as (nu + 1) + (nu + 1).
inline double lameMu(double E, double nu)
{
    return E / ((nu + 1.0) + (nu + 1.0));
}

/// Refuses a Young modulus and a Poisson ratio for which lambda or mu is infinite, negative or not
/// a number: E > 0 and -1 < nu < 0.5.
/// @throws ZarvoException naming the label, the value and its range
inline void checkElasticConstants(int label, double E, double nu)
{
    if (!(std::isfinite(E) && E > 0.0))
        throw ZarvoException(QCoreApplication::translate(
                                 "ElasticityInterface",
                                 "The Young modulus of label %1 is %2: it must be greater than 0.")
                                 .arg(label)
                                 .arg(E));
    if (!(std::isfinite(nu) && nu > -1.0 && nu < 0.5))
        throw ZarvoException(
            QCoreApplication::translate("ElasticityInterface",
                                        "The Poisson ratio of label %1 is %2: it must lie between "
                                        "-1 and 0.5 (both excluded).")
                .arg(label)
                .arg(nu));
}

/// Above this Poisson ratio a material is nearly incompressible: displacement elements of low
/// order lock (a thick cylinder at 0.49999 comes out 14.5 % stiff at order 2, exact at order 4).
constexpr double lockingPoissonRatio = 0.49;
/// The lowest polynomial order that does not lock there.
constexpr int lockFreeOrder = 4;

/// The warning for a label whose Poisson ratio makes elements of the order lock, or an empty
/// text.
inline QString lockingWarning(int label, double nu, int order)
{
    if (!(nu > lockingPoissonRatio) || order >= lockFreeOrder)
        return QString();
    return QCoreApplication::translate(
               "ElasticityInterface",
               "The Poisson ratio of label %1 is %2: the material is nearly incompressible, and "
               "elements of polynomial order %3 lock (the displacements come out too small). Use "
               "polynomial order %4 or more.")
        .arg(label)
        .arg(nu)
        .arg(order)
        .arg(lockFreeOrder);
}

/// The Dirichlet value of a fixed component: the boundary's displacement of that component.
template <int Component> struct Displacement : Kit::FixedValue {
    static constexpr const char* value = Component == 1 ? b_displacement_x : b_displacement_y;
};

/// The quantities of the Lame coefficients, with the lines of their range checks.
using YoungModulusNames = Kit::QuantityNames<q_young_modulus, s_E, extfunction_source, __LINE__>;
using PoissonRatioNames = Kit::QuantityNames<q_poisson_ratio, s_nu, extfunction_source, __LINE__>;

/// A Lame coefficient of the label (Mu: mu, else lambda). At the points it reads the numbers of E
/// and nu; for one label at an argument x their tables at x. A label without an elasticity
/// material has 0. The label index is checked against both tables, with the material functions'
/// assertion.
template <bool Mu>
class LameFunction : public Kit::LabelQuantitiesFunction<YoungModulusNames, PoissonRatioNames,
                                                         Mu ? &lameMu : &lameLambda>
{
public:
    /// Made for a weak form (before assembly), the function refuses every label whose E and nu
    /// give no finite, positive lambda and mu; post-processing (no weak form) reads what is there.
    /// @throws Vosmek::Exceptions::Exception from FieldInfo::valuePointerTable; ZarvoException
    ///         from checkElasticConstants
    LameFunction(const FieldInfo* fieldInfo, const WeakFormZarvo<double>* weakForm)
        : Kit::LabelQuantitiesFunction < YoungModulusNames,
    PoissonRatioNames, Mu ? &lameMu : &lameLambda > (fieldInfo, weakForm)
    {
        if (!weakForm)
            return;
        const Kit::LabelValues& E = this->m_first;
        const Kit::LabelValues& nu = this->m_second;
        const int order = fieldInfo->value(FieldInfo::SpacePolynomialOrder).toInt();
        for (int label = 0; label < E.size() && label < nu.size(); ++label)
            if (E.at(label) && nu.at(label)) {
                checkElasticConstants(label, E.at(label)->number(), nu.at(label)->number());
                // One of the two coefficients warns, once per weak form.
                const QString warning = lockingWarning(label, nu.at(label)->number(), order);
                if (Mu && !warning.isEmpty())
                    Zarvo2D::log()->printWarning(
                        QCoreApplication::translate("ElasticityInterface", "Elasticity"), warning);
            }
    }
};

} // namespace Elasticity
