// The water a Richards solution holds, counted as the field's lumped storage holds it.
#pragma once

#include "richards/richards_extfunction.h"

/// The water held in the solution's area (m^2 per metre of depth): the water content of the soil
/// at each vertex's head over a third of the area of each triangle around it.
inline double lumpedWater(const Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>& h,
                          const Richards::Soil& soil)
{
    const Vosmek::Vosmek2D::MeshSharedPtr mesh = h->get_mesh();
    double sum = 0.0;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Vosmek::Vosmek2D::Element* element = mesh->get_element_fast(id);
        if (!element->used || !element->active)
            continue;
        for (unsigned k = 0; k < element->nvert; k++)
            if (const auto value = h->get_pt_value(element->vn[k]->x, element->vn[k]->y))
                sum += element->get_area() / 3.0 * Richards::waterValues(soil, value->val[0]).theta;
    }
    return sum;
}
