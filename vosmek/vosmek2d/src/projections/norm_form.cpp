/*
 * Stores the component pair and input choice that derived forms pass up.
 */
#include "projections/norm_form.h"

namespace Vosmek::Vosmek2D
{

NormForm::NormForm(int i, int j, NormFormInput input) : i(i), j(j), input(input) {}

} // namespace Vosmek::Vosmek2D
