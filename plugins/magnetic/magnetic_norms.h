#pragma once

#include "util/enums.h"
#include "weakform/norm_form_vol.h"

class FieldInfo;

namespace Magnetic
{

enum class Norm { l2, h1, energy };

/// The norm forms of the magnetic error calculator (the class table's norm rows, picked by the
/// calculator id "l2", "h1" or "energy", the field's analysis and linearity and the problem's
/// coordinate type; transient fields have no energy norm): l2 u v, h1 u v + grad u . grad v,
/// energy the magnetic energy density of the difference (1/2 |grad|^2 / mu in steady state, 1/4
/// per component of a harmonic field, times 2 pi r about an axis), mu read at |B|.
template <Norm N, AnalysisType A, CoordinateType C>
class ErrorNormForm : public Vosmek::Vosmek2D::NormFormVol<double>
{
public:
    ErrorNormForm(int i, int j, const FieldInfo* fieldInfo);
    ~ErrorNormForm() override;

    double value(int n, double* wt, Vosmek::Vosmek2D::Func<double>* u,
                 Vosmek::Vosmek2D::Func<double>* v,
                 Vosmek::Vosmek2D::Geom<double>* e) const override;

protected:
    const FieldInfo* m_fieldInfo;
};

} // namespace Magnetic
