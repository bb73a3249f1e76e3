#pragma once

#include "adapt/error_calculator.h"
#include "util/enums.h"
#include "weakform/norm_form_vol.h"

#include <QString>
#include <memory>
#include <vector>

class FieldInfo;

/// The error calculator of a heat field: the engine's calculator with one norm form per solution
/// component, chosen by the calculator id ("l2" or "h1", compared exactly), the field's analysis
/// and linearity and the problem's coordinate type. Another id leaves it without forms; the engine
/// refuses to compute errors then.
template <typename Scalar>
class HeatErrorCalculator : public Vosmek::Vosmek2D::ErrorCalculator<Scalar>
{
public:
    HeatErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                        Vosmek::Vosmek2D::ErrorCalculationMode errorType);
    ~HeatErrorCalculator() override;

private:
    QString calculatorId;
    FieldInfo* fieldInfo;
    std::vector<std::unique_ptr<Vosmek::Vosmek2D::NormFormVol<Scalar>>> m_forms;
};

extern template class HeatErrorCalculator<double>;

namespace Heat
{

enum class Norm { l2, h1 };

/// The norm forms, the same in every coordinate type (no factor of the radius): l2 u v, h1 u v +
/// grad u . grad v.
template <Norm N> class ErrorNormForm : public Vosmek::Vosmek2D::NormFormVol<double>
{
public:
    ErrorNormForm(int i, int j) : Vosmek::Vosmek2D::NormFormVol<double>(i, j) {}

    double value(int n, double* wt, Vosmek::Vosmek2D::Func<double>* u,
                 Vosmek::Vosmek2D::Func<double>* v,
                 Vosmek::Vosmek2D::Geom<double>* e) const override;
};

} // namespace Heat

// One named class per coordinate type, linearity, analysis and norm; the names are those the
// state queries and the tests read.
#define HEAT_ERROR_NORM(C, L, A, N)                                                                \
    template <typename Scalar>                                                                     \
    class HeatErrorCalculatorNorm_CoordinateType_##C##_LinearityType_##L##_AnalysisType_##A##_##N  \
        : public Heat::ErrorNormForm<Heat::Norm::N>                                                \
    {                                                                                              \
    public:                                                                                        \
        using ErrorNormForm::ErrorNormForm;                                                        \
    };

#define HEAT_ERROR_NORMS_OF(C, L)                                                                  \
    HEAT_ERROR_NORM(C, L, SteadyState, l2)                                                         \
    HEAT_ERROR_NORM(C, L, SteadyState, h1)                                                         \
    HEAT_ERROR_NORM(C, L, Transient, l2)                                                           \
    HEAT_ERROR_NORM(C, L, Transient, h1)

HEAT_ERROR_NORMS_OF(Planar, Linear)
HEAT_ERROR_NORMS_OF(Planar, Picard)
HEAT_ERROR_NORMS_OF(Planar, Newton)
HEAT_ERROR_NORMS_OF(Axisymmetric, Linear)
HEAT_ERROR_NORMS_OF(Axisymmetric, Picard)
HEAT_ERROR_NORMS_OF(Axisymmetric, Newton)
