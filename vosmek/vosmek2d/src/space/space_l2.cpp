/*
 * Sets up a space in which each element has only interior functions, so setup needs no projection
 * matrix and an element's assembly list is just its bubble list. Orders along edges come from the
 * element order, not from node data.
 */
#include "space/space_l2.h"

#include "common/exceptions.h"
#include "shapeset/l2_shapeset_legendre.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar> L2Space<Scalar>::L2Space() = default;

template <typename Scalar>
L2Space<Scalar>::L2Space(MeshSharedPtr mesh, int p_init, Shapeset* shapeset)
    : Space<Scalar>(std::move(mesh), shapeset, nullptr)
{
    // While a subclass is being constructed, this numbers with L2Space's own methods; a subclass
    // with another numbering has to number again.
    init(shapeset, p_init, true);
}

template <typename Scalar>
void L2Space<Scalar>::init(Shapeset* shapeset, int p_init, bool assign_dofs)
{
    if (shapeset == nullptr) {
        this->owned_shapeset = std::make_unique<L2ShapesetLegendre>();
        this->shapeset = this->owned_shapeset.get();
    } else {
        set_shapeset(shapeset, false);
    }
    if (!assign_dofs)
        return;
    // Order 0 is allowed, unlike in H1, since constants need not match between elements.
    if (p_init < 0)
        throw Exceptions::Exception("P_INIT must be >= 0 in an L2 space.");
    this->apply_uniform_order(p_init, VOSMEK_ANY_INT);
    this->assign_dofs(0);
}

template <typename Scalar>
void L2Space<Scalar>::get_element_assembly_list(Element* e, AsmList* al) const
{
    // The bubble entries are appended, so the list is emptied first.
    al->cnt = 0;
    this->get_bubble_assembly_list_unchecked(e, al);
}

template <typename Scalar> int L2Space<Scalar>::get_edge_order(Element* e, int edge) const
{
    int order = this->get_element_order(e->id);
    // Edges 1 and 3 of a quadrilateral run vertically. With h = 2 and v = 3, packed as 98, they
    // give 3 and edges 0 and 2 give 2.
    if (e->is_quad() && (edge == 1 || edge == 3))
        return V2D_GET_V_ORDER(order);
    return V2D_GET_H_ORDER(order);
}

template <typename Scalar> void L2Space<Scalar>::set_shapeset(Shapeset* shapeset, bool clone)
{
    if (shapeset->get_id() < 30 || shapeset->get_id() > 39)
        throw Exceptions::Exception("Wrong shapeset type in L2Space<Scalar>::set_shapeset()");
    this->take_shapeset(shapeset, clone);
}

template <typename Scalar>
std::unique_ptr<Scalar[]> L2Space<Scalar>::get_bc_projection(EdgePosition*, int,
                                                             EssentialBoundaryCondition<Scalar>*)
{
    // The constructor passes no essential conditions, so there is no lift to compute.
    throw Exceptions::Exception("Method get_bc_projection() called from an L2Space.");
}

template <typename Scalar>
void L2Space<Scalar>::copy(SpaceSharedPtr<Scalar> space, MeshSharedPtr new_mesh)
{
    set_shapeset(space->get_shapeset(), true);
    Space<Scalar>::copy(space, new_mesh);
}

template class L2Space<double>;

} // namespace Vosmek::Vosmek2D
