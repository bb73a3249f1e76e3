#pragma once

#include "adapt/error_calculator.h"
#include "util/enums.h"
#include "weakform/norm_form_vol.h"

#include <QString>
#include <memory>
#include <vector>

class FieldInfo;

/// The error calculator of a magnetic field: the engine's calculator with one norm form per
/// solution component, chosen by the calculator id ("l2", "h1", "energy"), the field's analysis
/// and linearity and the problem's coordinate type. Another id, or "energy" for a transient field,
/// leaves it without forms; the engine refuses to compute errors then.
template <typename Scalar>
class MagneticErrorCalculator : public Vosmek::Vosmek2D::ErrorCalculator<Scalar>
{
public:
    MagneticErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                            Vosmek::Vosmek2D::ErrorCalculationMode errorType);
    ~MagneticErrorCalculator() override;

private:
    QString calculatorId;
    FieldInfo* fieldInfo;
    std::vector<std::unique_ptr<Vosmek::Vosmek2D::NormFormVol<Scalar>>> m_forms;
};

extern template class MagneticErrorCalculator<double>;

namespace Magnetic
{

enum class Norm { l2, h1, energy };

/// The norm forms: l2 u v, h1 u v + grad u . grad v, energy the magnetic energy density of the
/// difference (1/2 |grad|^2 / mu in steady state, 1/4 per component of a harmonic field, times
/// 2 pi r about an axis), mu read at |B|.
template <Norm N, AnalysisType A, CoordinateType C>
class ErrorNormForm : public Vosmek::Vosmek2D::NormFormVol<double>
{
public:
    ErrorNormForm(int i, int j, FieldInfo* fieldInfo);
    ~ErrorNormForm() override;

    double value(int n, double* wt, Vosmek::Vosmek2D::Func<double>* u,
                 Vosmek::Vosmek2D::Func<double>* v,
                 Vosmek::Vosmek2D::Geom<double>* e) const override;

protected:
    FieldInfo* m_fieldInfo;
};

} // namespace Magnetic

#define MAGNETIC_ERROR_NORM(C, L, A, N)                                                             \
    class                                                                                           \
        MagneticErrorCalculatorNorm_CoordinateType_##C##_LinearityType_##L##_AnalysisType_##A##_##N \
        : public Magnetic::ErrorNormForm<Magnetic::Norm::N, AnalysisType_##A, CoordinateType_##C>   \
    {                                                                                               \
    public:                                                                                         \
        using ErrorNormForm::ErrorNormForm;                                                         \
    };

#define MAGNETIC_ERROR_NORMS_OF(C, L)                                                              \
    MAGNETIC_ERROR_NORM(C, L, SteadyState, l2)                                                     \
    MAGNETIC_ERROR_NORM(C, L, SteadyState, h1)                                                     \
    MAGNETIC_ERROR_NORM(C, L, SteadyState, energy)                                                 \
    MAGNETIC_ERROR_NORM(C, L, Transient, l2)                                                       \
    MAGNETIC_ERROR_NORM(C, L, Transient, h1)                                                       \
    MAGNETIC_ERROR_NORM(C, L, Harmonic, l2)                                                        \
    MAGNETIC_ERROR_NORM(C, L, Harmonic, h1)                                                        \
    MAGNETIC_ERROR_NORM(C, L, Harmonic, energy)

MAGNETIC_ERROR_NORMS_OF(Planar, Linear)
MAGNETIC_ERROR_NORMS_OF(Planar, Picard)
MAGNETIC_ERROR_NORMS_OF(Planar, Newton)
MAGNETIC_ERROR_NORMS_OF(Axisymmetric, Linear)
MAGNETIC_ERROR_NORMS_OF(Axisymmetric, Picard)
MAGNETIC_ERROR_NORMS_OF(Axisymmetric, Newton)
