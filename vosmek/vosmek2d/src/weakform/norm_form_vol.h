#pragma once

#include "mesh/mesh.h"
#include "weakform/func.h"
#include "weakform/geom.h"
#include "weakform/norm_form.h"

#include <string>

namespace Vosmek::Vosmek2D
{

/// A norm form integrated over the element interiors.
template <typename Scalar> class NormFormVol : public NormForm<Scalar>
{
public:
    /// @param area the user marker where the form applies; `VOSMEK_ANY` (or empty) everywhere
    NormFormVol(int i, int j, NormFormInput input = InputDifference,
                const std::string& area = VOSMEK_ANY)
        : NormForm<Scalar>(i, j, input), area(area)
    {
    }

    /// @return the integral of the form's expression over the `n` points with weights `wt`.
    virtual Scalar value(int n, double* wt, Func<Scalar>* u, Func<Scalar>* v,
                         Geom<double>* e) const = 0;

    const std::string& get_area() const { return area; }
    void set_area(const std::string& area) { this->area = area; }

protected:
    std::string area;
};

} // namespace Vosmek::Vosmek2D
