/*
 * Supplies what the divergence-conforming space adds to EdgeVectorSpace: its default shapeset, its
 * first shapeset id and a lift that is zero whatever the boundary data.
 */
#include "space/space_hdiv.h"

#include "common/exceptions.h"
#include "shapeset/hdiv_shapeset_legendre.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
HdivSpace<Scalar>::HdivSpace() : EdgeVectorSpace<Scalar>("Hdiv", /* first_shapeset_id = */ 20)
{
}

template <typename Scalar>
HdivSpace<Scalar>::HdivSpace(MeshSharedPtr mesh, EssentialBCs* essential_bcs, int p_init,
                             Shapeset* shapeset)
    : EdgeVectorSpace<Scalar>("Hdiv", /* first_shapeset_id = */ 20, std::move(mesh), shapeset,
                              essential_bcs)
{
    // Runs after the base part is complete, so that virtual calls reach this class's overrides.
    this->init(shapeset, p_init, true);
}

template <typename Scalar>
std::unique_ptr<Shapeset> HdivSpace<Scalar>::make_default_shapeset() const
{
    return std::make_unique<HdivShapesetLegendre>();
}

// Uses only `order`; position and condition are ignored.
template <typename Scalar>
std::unique_ptr<Scalar[]> HdivSpace<Scalar>::get_bc_projection(EdgePosition*, int order,
                                                               EssentialBoundaryCondition<Scalar>*)
{
    if (!(order >= 0))
        throw Exceptions::Exception("Failed assertion: %s in %s (%d)", "order >= 0",
                                    "src/space/space_hdiv", __LINE__);
    std::unique_ptr<Scalar[]> proj(new Scalar[order + 1]);
    // The array is not initialized by `new`, so the order + 1 zeros have to be written out.
    for (int i = 0; i <= order; i++)
        proj[i] = 0;
    return proj;
}

template class HdivSpace<double>;

} // namespace Vosmek::Vosmek2D
