/*
 * Takes the thread count from the common parameters, raising values below 1.
 */
#include "mixins2d.h"

#include "common/api.h"

#include <algorithm>

namespace Vosmek::Vosmek2D::Mixins
{

Parallel::Parallel()
    : num_threads(std::max(1, VosmekCommonApi.get_integral_param_value(ThreadCount)))
{
}

} // namespace Vosmek::Vosmek2D::Mixins
