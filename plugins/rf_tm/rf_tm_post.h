#pragma once

#include "common/transverse_wave.h"
#include "rf_tm/rf_tm_forms.h"
#include "rf_tm/rf_tm_local_variables.h"

/// The post-processing of a TM wave: point values, the view filter, the error calculator, and
/// the integrals over the selected labels and edges (volume, cross section and the integral of
/// |H|; length and surface).

namespace Rf_tm
{

/// The post-processing objects the plug-in object creates (its integral ids,
/// Kit::Wave::IntegralNames<Wave>, are defined in rf_tm_post.cpp).
using Post = Kit::Wave::WavePost<Wave, classTable>;

} // namespace Rf_tm

// Defined in rf_tm_post.cpp; declared here for every file that reads them.
template <> const char* const Kit::Wave::IntegralNames<Rf_tm::Wave>::volume[3];
template <> const char* const Kit::Wave::IntegralNames<Rf_tm::Wave>::surface[2];
