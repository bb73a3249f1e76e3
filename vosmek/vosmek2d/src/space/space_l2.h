#pragma once

#include "space/space.h"

namespace Vosmek::Vosmek2D
{

/// The space of discontinuous functions: every DOF belongs to one element's interior. No lift, no
/// constraints; quadrilateral orders are stored exactly as given (callers pack h + 32 * v).
template <typename Scalar> class L2Space : public Space<Scalar>
{
public:
    /// An empty space (for the loader, which sets mesh and shapeset itself).
    L2Space();
    /// A space of uniform order `p_init`, numbered.
    /// @param shapeset null for a default `L2ShapesetLegendre` owned by the space
    /// @throws Exceptions::Exception "P_INIT must be >= 0 in an L2 space."
    explicit L2Space(MeshSharedPtr mesh, int p_init = 0, Shapeset* shapeset = nullptr);

    void init(Shapeset* shapeset, int p_init, bool assign_dofs) override;
    SpaceType get_type() const override { return VOSMEK_L2_SPACE; }
    /// The element's bubble functions; neither the state check nor the order check runs.
    void get_element_assembly_list(Element* e, AsmList* al) const override;
    void get_element_assembly_list_unchecked(Element* e, AsmList* al) const override
    {
        get_element_assembly_list(e, al);
    }
    /// The element's order in the edge's direction; no node data are read.
    int get_edge_order(Element* e, int edge) const override;
    /// Accepts shapesets with ids 30 to 39.
    void set_shapeset(Shapeset* shapeset, bool clone = false) override;
    /// @throws Exceptions::Exception "Method get_bc_projection() called from an L2Space."
    std::unique_ptr<Scalar[]> get_bc_projection(EdgePosition* pos, int order,
                                                EssentialBoundaryCondition<Scalar>* bc) override;
    void copy(SpaceSharedPtr<Scalar> space, MeshSharedPtr new_mesh) override;

protected:
    void assign_vertex_dofs() override {}
    void assign_edge_dofs() override {}
    void assign_bubble_dofs() override { this->assign_bubble_dofs_generic(); }
    void get_vertex_assembly_list(Element*, int, AsmList*) const override {}
    /// The element's bubble functions (the functions of an element do not vanish on its edges).
    void get_edge_assembly_list(Element* e, int ie, AsmList* al) const override
    {
        this->get_bubble_assembly_list_unchecked(e, al);
    }
    void get_bubble_assembly_list(Element* e, AsmList* al) const override
    {
        this->get_bubble_assembly_list_unchecked(e, al);
    }
};

extern template class L2Space<double>;

} // namespace Vosmek::Vosmek2D
