#pragma once

#include "common/coefficient_functions.h"
#include "vosmek2d/form_zarvo.h"

#include <array>
#include <cstddef>

/// The anatomy of a plug-in's special functions: a law of one argument (the field's solution)
/// computed from several quantities of an element's label, tabulated per material when the object
/// is made (ZarvoSpecialExtFunction) and evaluated at the integration points.
namespace Kit
{

/// A special function of the field's first solution component, after Law:
/// - `static constexpr std::array<const char*, N> quantities`: the quantity ids the law reads, in
///   the order `evaluate` takes them;
/// - `shortName`, `source`: the table name and the source of the range check;
/// - `boundLow`, `boundHigh`, `count`: the table's interval and number of points;
/// - `static double evaluate(const double* q, double x, double* slope)`: the law at x from the
///   quantities, with its derivative by x in `*slope` where the forms read one (else 0).
///
/// At the integration points the law itself is evaluated at the previous iterate (its value, and
/// the derivative in the result's dx, which the Newton forms read through FormPoint::slotSlope);
/// the tables answer the lookups of post-processing (getValue inside the interval) and the law
/// every argument outside it. A quantity that carries a data table is read at the argument.
template <class Law> class SpecialFunction : public ZarvoSpecialExtFunction
{
public:
    static constexpr std::size_t quantityCount = Law::quantities.size();

    /// Takes the quantities' tables and tabulates every material of the field. The weak form may
    /// be null where only lookups are asked for.
    /// @throws Vosmek::Exceptions::Exception from FieldInfo::valuePointerTable and init()
    SpecialFunction(const FieldInfo* fieldInfo, const WeakFormZarvo<double>* weakForm)
        : ZarvoSpecialExtFunction(fieldInfo, weakForm, SpecialFunctionType_Function1D, Law::count)
    {
        m_boundLow = Law::boundLow;
        m_boundHigh = Law::boundHigh;
        for (std::size_t k = 0; k < quantityCount; ++k)
            m_values[k] = LabelValues(fieldInfo->valuePointerTable(Law::quantities[k]));
        init();
    }

    /// The law for the material of the element marker at x; 0 outside the field.
    double calculateValue(int vosmekMarker, double x) const override
    {
        std::array<double, quantityCount> q;
        if (!quantitiesAt(vosmekMarker, x, q))
            return 0.0;
        double slope = 0.0;
        return Law::evaluate(q.data(), x, &slope);
    }

    /// The table inside its interval, the law outside it (never a recorded stand-in value).
    /// @throws Vosmek::Exceptions::Exception (check "data.m_isValid") for a marker without a table
    double at(int vosmekMarker, double x) const
    {
        if (x < m_boundLow || x > m_boundHigh)
            return calculateValue(vosmekMarker, x);
        return getValue(vosmekMarker, x);
    }

    /// The law at the previous iterate of the field's first component, with its derivative in dx.
    void value(int n, Vosmek::Vosmek2D::Func<double>**, Vosmek::Vosmek2D::Func<double>** u_ext,
               Vosmek::Vosmek2D::Func<double>* result,
               Vosmek::Vosmek2D::Geom<double>* geometry) const override
    {
        const Offset offset =
            m_weakForm->offsetInfo(static_cast<const FieldInfo*>(nullptr), m_fieldInfo);
        const Vosmek::Vosmek2D::Func<double>* iterate = u_ext ? u_ext[offset.forms] : nullptr;
        const int label = labelOf(*m_fieldInfo, geometry->elem_marker, m_values[0], Law::shortName,
                                  Law::source, __LINE__);
        std::array<double, quantityCount> q;
        for (int i = 0; i < n; ++i) {
            const double x = iterate ? iterate->val[i] : 0.0;
            if (label == LABEL_OUTSIDE_FIELD || !read(label, x, q)) {
                result->val[i] = result->dx[i] = 0.0;
                continue;
            }
            result->val[i] = Law::evaluate(q.data(), x, &result->dx[i]);
        }
    }

private:
    bool quantitiesAt(int vosmekMarker, double x, std::array<double, quantityCount>& q) const
    {
        const int label =
            labelOf(*m_fieldInfo, vosmekMarker, m_values[0], Law::shortName, Law::source, __LINE__);
        return label != LABEL_OUTSIDE_FIELD && read(label, x, q);
    }

    bool read(int label, double x, std::array<double, quantityCount>& q) const
    {
        for (std::size_t k = 0; k < quantityCount; ++k) {
            const Value* value = label < m_values[k].size() ? m_values[k].at(label) : nullptr;
            if (!value)
                return false;
            q[k] = value->numberFromTable(x);
        }
        return true;
    }

    std::array<LabelValues, quantityCount> m_values;
};

} // namespace Kit
