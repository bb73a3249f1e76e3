/*
 * Starts every linearization criterion as a fixed one with zero tolerance.
 */
#include "views/linearization_criterion.h"

namespace Vosmek::Vosmek2D::Views
{

LinearizationCriterion::LinearizationCriterion(int level)
    : tolerance(0.0), level(level), adaptive(false)
{
}

} // namespace Vosmek::Vosmek2D::Views
