/*
 * Forwards the indices and input to NormForm; `area` starts empty, so a new form is unrestricted.
 */
#include "projections/norm_form_vol.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
NormFormVol<Scalar>::NormFormVol(int i, int j, NormFormInput input) : NormForm(i, j, input)
{
}

template class NormFormVol<double>;

} // namespace Vosmek::Vosmek2D
