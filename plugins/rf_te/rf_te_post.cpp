/*
 * Gives the kit's integrals their ids by position, in the order the module file lists them.
 */
#include "rf_te/rf_te_post.h"

namespace
{
using Names = Kit::Wave::IntegralNames<Rf_te::Wave>;
} // namespace

template <>
const char* const Names::volume[3] = {"rf_te_volume", "rf_te_cross_section",
                                      "rf_te_electric_field"};
template <> const char* const Names::surface[2] = {"rf_te_length", "rf_te_surface"};
