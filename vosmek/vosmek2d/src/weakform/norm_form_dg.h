#pragma once

#include "mesh/mesh.h"
#include "weakform/discontinuous_func.h"
#include "weakform/interface_geom.h"
#include "weakform/norm_form.h"

#include <string>

namespace Vosmek::Vosmek2D
{

/// A norm form integrated over inner edges, from both sides.
template <typename Scalar> class NormFormDG : public NormForm<Scalar>
{
public:
    /// @param area the user marker where the form applies; `VOSMEK_ANY` (or empty) everywhere
    NormFormDG(int i, int j, NormFormInput input = InputDifference,
               const std::string& area = VOSMEK_ANY)
        : NormForm<Scalar>(i, j, input), area(area)
    {
    }

    /// @return the integral of the form's expression over the `n` points with weights `wt`.
    virtual Scalar value(int n, double* wt, DiscontinuousFunc<Scalar>* u,
                         DiscontinuousFunc<Scalar>* v, InterfaceGeom<double>* e) const = 0;

    const std::string& get_area() const { return area; }
    void set_area(const std::string& area) { this->area = area; }

protected:
    std::string area;
};

} // namespace Vosmek::Vosmek2D
