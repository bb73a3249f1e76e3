#include "space/space_hdiv.h"

#include "common/exceptions.h"
#include "shapeset/hdiv_shapeset_legendre.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar> HdivSpace<Scalar>::HdivSpace() = default;

template <typename Scalar>
HdivSpace<Scalar>::HdivSpace(MeshSharedPtr mesh, EssentialBCs* essential_bcs, int p_init,
                             Shapeset* shapeset)
    : Space<Scalar>(std::move(mesh), shapeset, essential_bcs)
{
    init(shapeset, p_init, true);
}

template <typename Scalar>
void HdivSpace<Scalar>::init(Shapeset* shapeset, int p_init, bool assign_dofs)
{
    if (shapeset == nullptr) {
        this->owned_shapeset = std::make_unique<HdivShapesetLegendre>();
        this->shapeset = this->owned_shapeset.get();
    } else {
        if (shapeset->get_num_components() < 2)
            throw Exceptions::Exception("HdivSpace requires a vector shapeset.");
        set_shapeset(shapeset, false);
    }
    this->build_projection_matrix(0);
    if (!assign_dofs)
        return;
    if (p_init < 0)
        throw Exceptions::Exception("P_INIT must be >= 0 in an Hdiv space.");
    this->apply_uniform_order(p_init, VOSMEK_ANY_INT);
    this->assign_dofs(0);
}

template <typename Scalar> void HdivSpace<Scalar>::set_shapeset(Shapeset* shapeset, bool clone)
{
    if (shapeset->get_id() < 20 || shapeset->get_id() > 29)
        throw Exceptions::Exception("Wrong shapeset type in HdivSpace<Scalar>::set_shapeset()");
    this->take_shapeset(shapeset, clone);
}

template <typename Scalar>
void HdivSpace<Scalar>::copy(SpaceSharedPtr<Scalar> space, MeshSharedPtr new_mesh)
{
    set_shapeset(space->get_shapeset(), true);
    this->build_projection_matrix(0);
    Space<Scalar>::copy(space, new_mesh);
}

template <typename Scalar>
std::unique_ptr<Scalar[]> HdivSpace<Scalar>::get_bc_projection(EdgePosition*, int order,
                                                               EssentialBoundaryCondition<Scalar>*)
{
    if (!(order >= 0))
        throw Exceptions::Exception("Failed assertion: %s in %s (%d)", "order >= 0",
                                    "src/space/space_hdiv", __LINE__);
    std::unique_ptr<Scalar[]> proj(new Scalar[order + 1]);
    for (int i = 0; i <= order; i++)
        proj[i] = 0;
    return proj;
}

template class HdivSpace<double>;

} // namespace Vosmek::Vosmek2D
