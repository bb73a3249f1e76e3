#pragma once

#include "space/edge_vector_space.h"

namespace Vosmek::Vosmek2D
{

/// The space of curl-conforming vector fields (the layout of `EdgeVectorSpace`). Edges on a
/// boundary with an essential condition are fixed by the lift.
template <typename Scalar> class HcurlSpace : public EdgeVectorSpace<Scalar>
{
public:
    /// An empty space (for the loader, which sets mesh and shapeset itself).
    HcurlSpace();
    /// A space of uniform order `p_init`, numbered.
    /// @param essential_bcs may be null; not owned
    /// @param shapeset null for a default `HcurlShapesetGradLeg` owned by the space
    /// @throws Exceptions::Exception "HcurlSpace requires a vector shapeset." and "P_INIT must be
    /// >= 0 in an Hcurl space."
    HcurlSpace(MeshSharedPtr mesh, EssentialBCs* essential_bcs = nullptr, int p_init = 0,
               Shapeset* shapeset = nullptr);

    SpaceType get_type() const override { return VOSMEK_HCURL_SPACE; }
    std::unique_ptr<Scalar[]> get_bc_projection(EdgePosition* pos, int order,
                                                EssentialBoundaryCondition<Scalar>* bc) override;

protected:
    std::unique_ptr<Shapeset> make_default_shapeset() const override;
};

extern template class HcurlSpace<double>;

} // namespace Vosmek::Vosmek2D
