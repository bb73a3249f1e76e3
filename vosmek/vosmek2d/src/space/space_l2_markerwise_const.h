#pragma once

#include "space/space_l2.h"

namespace Vosmek::Vosmek2D
{

/// One constant per element marker: all elements of a marker share one DOF. Only markers that
/// have elements get a DOF; the DOFs follow the markers' internal order.
template <typename Scalar> class L2MarkerWiseConstSpace : public L2Space<Scalar>
{
public:
    /// A numbered space of order 0 on every element.
    explicit L2MarkerWiseConstSpace(MeshSharedPtr mesh);

    SpaceType get_type() const override { return VOSMEK_L2_MARKERWISE_CONST_SPACE; }

protected:
    void assign_bubble_dofs() override;
};

extern template class L2MarkerWiseConstSpace<double>;

} // namespace Vosmek::Vosmek2D
