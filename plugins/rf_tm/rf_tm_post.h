#pragma once

#include "common/transverse_wave.h"
#include "rf_tm/rf_tm_forms.h"
#include "rf_tm/rf_tm_local_variables.h"

/// The post-processing of a TM wave: point values, the view filter, the error calculator, and
/// the integrals over the selected labels and edges (volume, cross section and the integral of
/// |H|; length and surface).

namespace Rf_tm
{

/// The integral ids of the module file, in its order.
struct IntegralNames {
    static const char* const volume[3];
    static const char* const surface[2];
};

/// The post-processing objects the plug-in object creates.
using Post = Kit::Wave::WavePost<Variables, classTable, IntegralNames>;

} // namespace Rf_tm
