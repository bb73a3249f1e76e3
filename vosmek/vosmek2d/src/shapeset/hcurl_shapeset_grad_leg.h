#pragma once

#include "shapeset/shapeset.h"

namespace Vosmek::Vosmek2D
{

/// Shape functions of H(curl)-conforming spaces on the reference triangle and quadrilateral,
/// element orders 0 to 10, two components each, with first derivatives.
///
/// Edge functions of order 0 are the lowest-order edge elements, those of higher order gradients
/// of scalar edge functions, so that their tangential trace on their own edge is the normalised
/// Legendre polynomial sqrt((2o + 1)/2) P_o; the interior functions are built from Legendre
/// polynomials. There are no vertex functions and no second derivatives. Indices, orders and
/// lists: triangles 0..65 edge functions 6o + 2e + r, 66..92 edge bubbles, 93..164 interior
/// bubbles; quadrilaterals 0..87 edge functions 8o + 2e + r, 88..197 and 198..307 bubbles.
class HcurlShapesetGradLeg : public Shapeset
{
public:
    /// Points the tables at the program's constant data and checks the triangle bubble tables.
    /// @throws Exceptions::Exception "Wrong bubble count" or "Bad index of last bubble" when
    /// the triangle bubble tables do not hold p^2 - 1 functions for each order p or the
    /// order-10 list does not end with the last index.
    HcurlShapesetGradLeg();

    std::unique_ptr<Shapeset> clone() const override;
    /// @return 164 for triangles, 307 for quadrilaterals.
    int get_max_index(int mode) const override;
    SpaceType get_space_type() const override { return VOSMEK_HCURL_SPACE; }
    int get_id() const override { return 13; }

protected:
    HcurlShapesetGradLeg(const HcurlShapesetGradLeg& other) = default;

    /// The construction check: for each triangle order p = 1..10 get_num_bubbles must be
    /// p^2 - 1, and the order-10 list must end with index 164.
    /// @throws Exceptions::Exception as the constructor.
    void check_bubble_tables() const;
};

} // namespace Vosmek::Vosmek2D
