#pragma once

#include "common/transverse_wave.h"
#include "rf_te/rf_te_forms.h"
#include "rf_te/rf_te_local_variables.h"

/// The post-processing of a TE wave: point values, the view filter, the error calculator, and
/// the integrals over the selected labels and edges (volume, cross section and the integral of
/// |E|; length and surface).

namespace Rf_te
{

/// The post-processing objects the plug-in object creates (its integral ids,
/// Kit::Wave::IntegralNames<Wave>, are defined in rf_te_post.cpp).
using Post = Kit::Wave::WavePost<Wave, classTable>;

} // namespace Rf_te

// Defined in rf_te_post.cpp; declared here for every file that reads them.
template <> const char* const Kit::Wave::IntegralNames<Rf_te::Wave>::volume[3];
template <> const char* const Kit::Wave::IntegralNames<Rf_te::Wave>::surface[2];
