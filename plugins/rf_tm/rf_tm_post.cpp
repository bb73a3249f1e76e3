/*
 * Defines the ids of the TM wave's volume and surface integrals in the module file's order.
 */
#include "rf_tm/rf_tm_post.h"

namespace
{
using Names = Kit::Wave::IntegralNames<Rf_tm::Wave>;
} // namespace

template <>
const char* const Names::volume[3] = {"rf_tm_volume", "rf_tm_cross_section",
                                      "rf_tm_magnetic_field"};
template <> const char* const Names::surface[2] = {"rf_tm_length", "rf_tm_surface"};
