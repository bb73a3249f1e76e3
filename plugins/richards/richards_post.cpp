/*
 * Defines the integral ids whose addresses richards_post.h uses as template arguments.
 */
#include "richards/richards_post.h"

namespace Richards
{

const char* const volume_ids[2] = {"richards_volume", "richards_cross_section"};
const char* const surface_ids[2] = {"richards_length", "richards_surface"};

} // namespace Richards
