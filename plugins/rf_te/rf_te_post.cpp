#include "rf_te/rf_te_post.h"

namespace Rf_te
{

const char* const IntegralNames::volume[3] = {"rf_te_volume", "rf_te_cross_section",
                                              "rf_te_electric_field"};
const char* const IntegralNames::surface[2] = {"rf_te_length", "rf_te_surface"};

} // namespace Rf_te
