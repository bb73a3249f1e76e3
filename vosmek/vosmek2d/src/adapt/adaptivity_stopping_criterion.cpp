/*
 * Provides the double instantiation that the header declares extern.
 */
#include "adapt/adaptivity_stopping_criterion.h"

namespace Vosmek::Vosmek2D
{

template class AdaptivityStoppingCriterion<double>;

} // namespace Vosmek::Vosmek2D
