#pragma once

#include "adapt/error_calculator.h"
#include "common/class_table.h"
#include "common/post_processing.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "weakform/func.h"
#include "weakform/geom.h"
#include "weakform/norm_form_vol.h"

#include <QString>
#include <memory>
#include <vector>

/// The error norms of a plug-in's adaptivity: the norm forms (one named class per coordinate type,
/// linearity, analysis and norm, generated from the plug-in's class table with an integrand
/// below or of the plug-in) and the error calculator that picks them from the table.
namespace Kit
{

/// An integrand of a norm: `static double coefficient(const Marker* material)` read once per
/// element (the material may be null outside the field), and `static double at(double
/// coefficient, const Func<double>& u, const Func<double>& v, const Geom<double>& e, int k)` at
/// point k.
struct L2Norm {
    static double coefficient(const Marker*) { return 1.0; }
    static double at(double, const Vosmek::Vosmek2D::Func<double>& u,
                     const Vosmek::Vosmek2D::Func<double>& v, const Vosmek::Vosmek2D::Geom<double>&,
                     int k)
    {
        return u.val[k] * v.val[k];
    }
};

/// u v + grad u . grad v; no factor of the radius in axisymmetric problems.
struct H1Norm {
    static double coefficient(const Marker*) { return 1.0; }
    static double at(double, const Vosmek::Vosmek2D::Func<double>& u,
                     const Vosmek::Vosmek2D::Func<double>& v, const Vosmek::Vosmek2D::Geom<double>&,
                     int k)
    {
        return u.val[k] * v.val[k] + u.dx[k] * v.dx[k] + u.dy[k] * v.dy[k];
    }
};

/// The norm form of an integrand: the sum over the points of weight times integrand, the
/// element's material found once.
template <class I> class NormForm : public Vosmek::Vosmek2D::NormFormVol<double>
{
public:
    NormForm(int i, int j, const FieldInfo* fieldInfo)
        : Vosmek::Vosmek2D::NormFormVol<double>(i, j), m_fieldInfo(fieldInfo)
    {
    }

    double value(int n, double* wt, Vosmek::Vosmek2D::Func<double>* u,
                 Vosmek::Vosmek2D::Func<double>* v,
                 Vosmek::Vosmek2D::Geom<double>* e) const override
    {
        const double c = I::coefficient(materialOfElement(*m_fieldInfo, e->elem_marker));
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += wt[k] * I::at(c, *u, *v, *e, k);
        return sum;
    }

    const FieldInfo* fieldInfo() const { return m_fieldInfo; }

private:
    const FieldInfo* m_fieldInfo;
};

/// The engine's error calculator with one norm form per solution component of the field: the
/// table's row of the problem's coordinate type, the field's linearity and analysis and the
/// calculator id (compared exactly). An id without a row leaves it without forms; the engine then
/// refuses to compute errors. A component may be measured in a norm of its own whatever the id
/// (`componentIds`, by component: the id of its row, or null for the calculator's).
template <typename Scalar>
class TableErrorCalculator : public Vosmek::Vosmek2D::ErrorCalculator<Scalar>
{
public:
    TableErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                         Vosmek::Vosmek2D::ErrorCalculationMode errorType,
                         const std::vector<NormClass>& norms,
                         const std::vector<const char*>& componentIds = {})
        : Vosmek::Vosmek2D::ErrorCalculator<Scalar>(errorType), m_calculatorId(calculatorId),
          m_fieldInfo(fieldInfo)
    {
        const CoordinateType coordinate = Zarvo2D::problem()->config()->coordinateType();
        auto row = [&](const QByteArray& id) -> const NormClass* {
            for (const NormClass& candidate : norms)
                if (candidate.coordinate == coordinate &&
                    candidate.linearity == fieldInfo->linearityType() &&
                    candidate.analysis == fieldInfo->analysisType() && id == candidate.id)
                    return &candidate;
            return nullptr;
        };
        const NormClass* chosen = row(calculatorId.toUtf8());
        if (!chosen)
            return;
        for (int i = 0; i < fieldInfo->numberOfSolutions(); ++i) {
            const char* own = i < static_cast<int>(componentIds.size()) ? componentIds[i] : nullptr;
            const NormClass* component = own ? row(own) : chosen;
            m_forms.emplace_back((component ? component : chosen)->create(i, fieldInfo));
            this->add_error_form(m_forms.back().get());
        }
    }

    /// The forms added, in component order.
    const std::vector<std::unique_ptr<Vosmek::Vosmek2D::NormFormVol<Scalar>>>& forms() const
    {
        return m_forms;
    }

private:
    QString m_calculatorId;
    FieldInfo* m_fieldInfo;
    std::vector<std::unique_ptr<Vosmek::Vosmek2D::NormFormVol<Scalar>>> m_forms;
};

} // namespace Kit
