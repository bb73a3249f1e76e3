/*
 * Defines the id pairs that Post's size integrals take as template arguments.
 */
#include "elasticity/elasticity_post.h"

namespace Elasticity
{

const char* const volume_ids[2] = {"elasticity_volume", "elasticity_cross_section"};
const char* const surface_ids[2] = {"elasticity_length", "elasticity_surface"};

} // namespace Elasticity
