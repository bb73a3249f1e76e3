#include "rf_tm/rf_tm_post.h"

namespace Rf_tm
{

const char* const IntegralNames::volume[3] = {"rf_tm_volume", "rf_tm_cross_section",
                                              "rf_tm_magnetic_field"};
const char* const IntegralNames::surface[2] = {"rf_tm_length", "rf_tm_surface"};

} // namespace Rf_tm
