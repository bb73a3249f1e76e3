#pragma once

#include "space/space.h"

namespace Vosmek::Vosmek2D
{

/// The space of curl-conforming vector fields: DOFs on edges (order + 1 each, orders from 0) and
/// in element interiors.
/// Edges on a boundary with an essential condition are fixed by the lift; hanging edges are
/// restrictions of the larger neighbour's edge functions.
template <typename Scalar> class HcurlSpace : public Space<Scalar>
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

    void init(Shapeset* shapeset, int p_init, bool assign_dofs) override;
    SpaceType get_type() const override { return VOSMEK_HCURL_SPACE; }
    /// Accepts shapesets with ids 10 to 19.
    void set_shapeset(Shapeset* shapeset, bool clone = false) override;
    std::unique_ptr<Scalar[]> get_bc_projection(EdgePosition* pos, int order,
                                                EssentialBoundaryCondition<Scalar>* bc) override;
    void copy(SpaceSharedPtr<Scalar> space, MeshSharedPtr new_mesh) override;

protected:
    void assign_vertex_dofs() override {}
    void assign_edge_dofs() override { this->assign_vector_edge_dofs(); }
    void assign_bubble_dofs() override { this->assign_bubble_dofs_generic(); }
    void get_vertex_assembly_list(Element*, int, AsmList*) const override {}
    void get_edge_assembly_list(Element* e, int ie, AsmList* al) const override
    {
        this->get_edge_assembly_list_generic(e, ie, al, 0);
    }
    void build_constraints() override { this->build_constraints_generic(false); }
};

extern template class HcurlSpace<double>;

} // namespace Vosmek::Vosmek2D
