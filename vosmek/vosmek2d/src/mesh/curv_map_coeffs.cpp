// TEMP: until the shapesets land, only the inverse-map order is refreshed.
#include "mesh/curved.h"
#include "mesh/element.h"
#include "mesh/refmap.h"

namespace Vosmek::Vosmek2D {
void CurvMap::update_refmap_coeffs(Element* e)
{
    double m[2], t[2];
    geometry_element(e, m, t);
    for (int k = 0; k < 2; k++) {
        transform_m[k] = m[k];
        transform_t[k] = t[k];
    }
    if (top_level)
        RefMap::set_element_iro_cache(e);
}
void CurvMap::project_edge(const Element*, int, const Curve* const*) {}
void CurvMap::project_bubbles(const Element*, const Curve* const*) {}
} // namespace Vosmek::Vosmek2D
