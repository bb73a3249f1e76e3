#pragma once

#include "common/coefficient_functions.h"
#include "common/physical_constants.h"
#include "magnetic/magnetic_flux_density.h"
#include "magnetic/magnetic_special_functions.h"
#include "magnetic_module_names.h"
#include "util/enums.h"

#include <QString>
#include <vector>

/// The magnetic material functions (one quantity of the element's label at the points) and
/// derived functions (reluctivity, 1/|B|, the remanence direction, the complete current densities
/// and the variable-current flag). The named classes are generated from the class table.
namespace Magnetic
{

/// Where a material function looks its quantity up: at key 0, or at |B| of the current iterate
/// or of the solution handed over to the weak form (a weak-coupling source).
enum class Argument { zero, current, handedOver };

/// The potential of a field at point i: its first component (two for a harmonic field) in u_ext
/// at the field's offset, or among the external functions at its previous-solutions offset.
struct FieldPotential {
    const Vosmek::Vosmek2D::Func<double>* real = nullptr;
    const Vosmek::Vosmek2D::Func<double>* imag = nullptr;

    PotentialAtPoint at(const Vosmek::Vosmek2D::Func<double>* f, int i) const
    {
        return {f->val[i], f->dx[i], f->dy[i]};
    }
};

/// @throws as WeakFormZarvo::offsetInfo
inline FieldPotential potentialOf(const ZarvoExtFunction& function,
                                  const WeakFormZarvo<double>& weakForm, Argument argument,
                                  bool harmonic, Vosmek::Vosmek2D::Func<double>** ext,
                                  Vosmek::Vosmek2D::Func<double>** u_ext)
{
    const Offset offset =
        weakForm.offsetInfo(static_cast<const FieldInfo*>(nullptr), function.fieldInfo());
    FieldPotential potential;
    Vosmek::Vosmek2D::Func<double>** source =
        argument == Argument::current ? u_ext + offset.forms : ext + offset.prevSol;
    potential.real = source[0];
    if (harmonic)
        potential.imag = source[1];
    return potential;
}

/// A magnetic material quantity: N(a) = numberFromTable(a), or D(a) = derivativeFromTable(a)
/// for the permeability's derivative, with a = 0 or |B| at the point.
template <const char* Quantity, const char* ShortName, bool Derivative, Argument A,
          CoordinateType C, bool Harmonic>
struct Material : Kit::QuantityNames<Quantity, ShortName, extfunction_source, __LINE__> {
    static constexpr bool derivative = Derivative;

    template <class Function>
    static void
    evaluate(const Function& function, const Value& value, int n,
             Vosmek::Vosmek2D::Func<double>** ext, Vosmek::Vosmek2D::Func<double>** u_ext,
             Vosmek::Vosmek2D::Func<double>* result, Vosmek::Vosmek2D::Geom<double>* geometry)
    {
        auto lookUp = [&](double key) {
            return Derivative ? value.derivativeFromTable(key) : value.numberFromTable(key);
        };
        if constexpr (A == Argument::zero) {
            const double constant = lookUp(0.0);
            for (int i = 0; i < n; ++i)
                result->val[i] = constant;
        } else {
            const FieldPotential potential =
                potentialOf(function, *function.weakForm(), A, Harmonic, ext, u_ext);
            for (int i = 0; i < n; ++i) {
                const double x = geometry->x[i];
                const double b = Harmonic
                                     ? materialFluxDensity(C, potential.at(potential.real, i),
                                                           potential.at(potential.imag, i), x)
                                     : materialFluxDensity(C, potential.at(potential.real, i), x);
                result->val[i] = lookUp(b);
            }
        }
    }
};

/// The quantities a derived function reads, one table each, filled in this order.
template <int Count> struct Tables {
    Kit::LabelValues table[Count];
};

/// The derived functions. Each names its quantities and computes its value from their numbers
/// (at a point: Value::number, or the permeability at |B|; for a label: numberFromTable(x)).
namespace Derived
{

struct OneOverMu {
    static constexpr int count = 1;
    static constexpr const char* quantities[] = {q_permeability};
    static constexpr bool usesFluxDensity = true;
    static double at(const Value* const* v, double b)
    {
        return Special::oneOverMu(v[0]->numberFromTable(b));
    }
    static double atLabel(const Value* const* v, double, double x)
    {
        return Special::oneOverMu(v[0]->numberFromTable(x));
    }
};

struct OneOverNormA {
    static constexpr int count = 0;
    static constexpr const char* quantities[] = {nullptr};
    static constexpr bool usesFluxDensity = true;
    static double at(const Value* const*, double b) { return Special::oneOverNormA(b); }
    static double atLabel(const Value* const*, double, double x)
    {
        return Special::oneOverNormA(x);
    }
};

template <bool Cosine> struct RemanenceDirection {
    static constexpr int count = 1;
    static constexpr const char* quantities[] = {q_remanence_angle};
    static constexpr bool usesFluxDensity = false;
    static double at(const Value* const* v, double)
    {
        return Cosine ? Special::cosAngle(v[0]->number()) : Special::sinAngle(v[0]->number());
    }
    static double atLabel(const Value* const* v, double, double x)
    {
        const double angle = v[0]->numberFromTable(x);
        return Cosine ? Special::cosAngle(angle) : Special::sinAngle(angle);
    }
};

/// J, P, I: the complete current density needs the label's area S.
template <bool Imaginary> struct CompleteCurrentDensity {
    static constexpr int count = 3;
    static constexpr const char* quantities[] = {
        Imaginary ? q_current_density_external_imag : q_current_density_external_real,
        q_total_current_prescribed, Imaginary ? q_total_current_imag : q_total_current_real};
    static constexpr bool usesFluxDensity = false;
    static constexpr bool usesArea = true;
    static double at(const Value* const* v, double area)
    {
        return Special::completeCurrentDensity(v[0]->number(), v[1]->number(), v[2]->number(),
                                               area);
    }
    static double atLabel(const Value* const* v, double area, double x)
    {
        return Special::completeCurrentDensity(v[0]->numberFromTable(x), v[1]->numberFromTable(x),
                                               v[2]->numberFromTable(x), area);
    }
    /// The external current density may be an expression in the coordinates: its number at a
    /// point takes the place of v[0].
    static constexpr int pointQuantity = 0;
    static double atPoint(const Value* const* v, double area, double J)
    {
        return Special::completeCurrentDensity(J, v[1]->number(), v[2]->number(), area);
    }
};

struct CurrentIsVariable {
    static constexpr int count = 2;
    static constexpr const char* quantities[] = {q_conductivity, q_total_current_prescribed};
    static constexpr bool usesFluxDensity = false;
    static double at(const Value* const* v, double)
    {
        return Special::currentIsVariable(v[0]->number(), v[1]->number());
    }
    static double atLabel(const Value* const* v, double, double x)
    {
        return Special::currentIsVariable(v[0]->numberFromTable(x), v[1]->numberFromTable(x));
    }
};

template <class F, class = void> struct UsesArea {
    static constexpr bool value = false;
};
template <class F> struct UsesArea<F, std::void_t<decltype(F::usesArea)>> {
    static constexpr bool value = F::usesArea;
};

/// The quantity of a function that may be read at each point (PointQuantity), or -1.
template <class F, class = void> struct PointQuantity {
    static constexpr int value = -1;
};
template <class F> struct PointQuantity<F, std::void_t<decltype(F::pointQuantity)>> {
    static constexpr int value = F::pointQuantity;
};

} // namespace Derived

/// A derived function of one analysis, coordinate type and linearity. A solution-dependent
/// function reads |B| (special-function form, radius unregularised) from the current iterate
/// (plain) or from the solution handed over (linearized), only for Picard and Newton fields
/// (Nonlinear); the others are constant over an element.
///
/// Division by zero from material data is refused here, before any assembly: a relative
/// permeability of 0 in a label of the field, and a prescribed total current in a label of no
/// area.
template <class F, CoordinateType C, bool Nonlinear, bool Harmonic, bool Linearized>
class DerivedFunction : public Kit::DerivedFunction
{
public:
    /// @throws Vosmek::Exceptions::Exception from FieldInfo::valuePointerTable
    /// @throws ZarvoException for a relative permeability of 0 or a total current in a label of
    ///         area 0
    DerivedFunction(const FieldInfo* fieldInfo, const WeakFormZarvo<double>* weakForm)
        : Kit::DerivedFunction(fieldInfo, weakForm)
    {
        for (int q = 0; q < F::count; ++q)
            m_tables.table[q] = Kit::LabelValues(fieldInfo->valuePointerTable(F::quantities[q]));
        refuseDivisionByZero();
        if constexpr (Derived::PointQuantity<F>::value >= 0) {
            const Kit::LabelValues& table = m_tables.table[Derived::PointQuantity<F>::value];
            m_degrees.assign(static_cast<std::size_t>(table.size()), Kit::constant_on_label);
            for (int label = 0; label < table.size() && weakForm; ++label)
                if (const Value* value = table.at(label); value && Kit::readsPoints(*value)) {
                    m_degrees[static_cast<std::size_t>(label)] = Kit::coordinateDegree(*value);
                    if (!m_points) {
                        m_points = &weakForm->coordinateValues();
                        m_points->setNeeded();
                    }
                }
        }
    }

    void value(int n, Vosmek::Vosmek2D::Func<double>** ext, Vosmek::Vosmek2D::Func<double>** u_ext,
               Vosmek::Vosmek2D::Func<double>* result,
               Vosmek::Vosmek2D::Geom<double>* geometry) const override
    {
        const int label = m_fieldInfo->vosmekMarkerToZarvoLabel(geometry->elem_marker);
        if (label == LABEL_OUTSIDE_FIELD) {
            Kit::fillZeros(n, result);
            return;
        }
        const Value* values[F::count > 0 ? F::count : 1] = {nullptr};
        for (int q = 0; q < F::count; ++q)
            values[q] = m_tables.table[q].at(label);
        if constexpr (F::usesFluxDensity && Nonlinear) {
            const FieldPotential potential = potentialOf(
                *this, *m_weakForm, Linearized ? Argument::handedOver : Argument::current, Harmonic,
                ext, u_ext);
            for (int i = 0; i < n; ++i) {
                const double x = geometry->x[i];
                const double b = Harmonic ? fluxDensity(C, potential.at(potential.real, i),
                                                        potential.at(potential.imag, i), x)
                                          : fluxDensity(C, potential.at(potential.real, i), x);
                result->val[i] = F::at(values, b);
            }
        } else {
            double argument = 0.0;
            if constexpr (Derived::UsesArea<F>::value)
                argument = m_fieldInfo->labelArea(label);
            if constexpr (Derived::PointQuantity<F>::value >= 0) {
                const Value* atPoints = values[Derived::PointQuantity<F>::value];
                if (m_points && atPoints && Kit::readsPoints(*atPoints)) {
                    thread_local std::vector<double> numbers;
                    numbers.resize(static_cast<std::size_t>(n));
                    m_points->values(*atPoints, n, geometry->x, geometry->y, numbers.data());
                    for (int i = 0; i < n; ++i)
                        result->val[i] = F::atPoint(values, argument, numbers[i]);
                    return;
                }
            }
            const double constant = F::at(values, argument);
            for (int i = 0; i < n; ++i)
                result->val[i] = constant;
        }
    }

    /// A quantity in the coordinates raises the order of the terms it is the coefficient of.
    void ord(Vosmek::Vosmek2D::Func<Vosmek::Ord>**, Vosmek::Vosmek2D::Func<Vosmek::Ord>**,
             Vosmek::Vosmek2D::Func<Vosmek::Ord>* result) const override
    {
        if (m_points)
            result->val = Vosmek::Ord(Kit::coordinate_value_order);
    }
    /// On an element: the order of its label's value in the coordinates (the function is affine
    /// in it), 0 where the label's value is a number.
    void ord_on_element(int marker, int functionOrder, Vosmek::Vosmek2D::Func<Vosmek::Ord>**,
                        Vosmek::Vosmek2D::Func<Vosmek::Ord>**,
                        Vosmek::Vosmek2D::Func<Vosmek::Ord>* result) const override
    {
        if (m_points)
            Kit::labelValueOrder(*m_fieldInfo, m_degrees, marker, functionOrder, result);
    }

    double valueAtMarker(int marker, double x) const override
    {
        const int label = m_fieldInfo->vosmekMarkerToZarvoLabel(marker);
        if (label == LABEL_OUTSIDE_FIELD)
            return 0.0;
        const Value* values[F::count > 0 ? F::count : 1] = {nullptr};
        for (int q = 0; q < F::count; ++q)
            values[q] = m_tables.table[q].at(label);
        const double area = Derived::UsesArea<F>::value ? m_fieldInfo->labelArea(label) : 0.0;
        return F::atLabel(values, area, x);
    }

private:
    void refuseDivisionByZero() const
    {
        for (int label = 0; F::count > 0 && label < m_tables.table[0].size(); ++label) {
            const Value* first = m_tables.table[0].at(label);
            if (!first)
                continue;
            if constexpr (std::is_same_v<F, Derived::OneOverMu>) {
                if (first->number() == 0.0)
                    throw ZarvoException(
                        QObject::tr("The relative permeability of label %1 is 0: the field "
                                    "cannot divide by it.")
                            .arg(label));
            }
            if constexpr (Derived::UsesArea<F>::value) {
                const Value* prescribed = m_tables.table[1].at(label);
                if (prescribed && prescribed->number() != 0.0 &&
                    m_fieldInfo->labelArea(label) == 0.0)
                    throw ZarvoException(
                        QObject::tr("Label %1 has no area: a total current cannot be "
                                    "prescribed in it.")
                            .arg(label));
            }
        }
    }

    Tables<(F::count > 0 ? F::count : 1)> m_tables;
    /// Where a label's PointQuantity is an expression in the coordinates: the weak form's numbers.
    CoordinateValues* m_points = nullptr;
    /// Per label: the Kit::coordinateDegree of its PointQuantity where that is read at the
    /// points, else Kit::constant_on_label.
    std::vector<int> m_degrees;
};

} // namespace Magnetic
