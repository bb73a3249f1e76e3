#pragma once

#include "space/space.h"

namespace Vosmek::Vosmek2D
{

/// The space of continuous functions: DOFs on vertices, on edges (order - 1 each) and in element
/// interiors. Vertices and edges on a boundary with an essential condition are fixed by the lift;
/// hanging vertices are combinations of the DOFs of the larger neighbour's edge, hanging edges
/// restrictions of its edge functions.
template <typename Scalar> class H1Space : public Space<Scalar>
{
public:
    /// An empty space (for the loader, which sets mesh and shapeset itself).
    H1Space();
    /// A space of uniform order `p_init`, numbered.
    /// @param essential_bcs may be null; not owned
    /// @param shapeset null for a default `H1ShapesetJacobi` owned by the space
    /// @throws Exceptions::Exception "P_INIT must be >=  1 in an H1 space."
    H1Space(MeshSharedPtr mesh, EssentialBCs* essential_bcs = nullptr, int p_init = 1,
            Shapeset* shapeset = nullptr);

    void init(Shapeset* shapeset, int p_init, bool assign_dofs) override;
    SpaceType get_type() const override { return VOSMEK_H1_SPACE; }
    /// Accepts shapesets with ids below 10.
    void set_shapeset(Shapeset* shapeset, bool clone = false) override;
    /// The lift of one edge: the values at both ends, then the L2 projection of the rest onto the
    /// edge functions of orders 2 to `order`.
    /// @throws Exceptions::Exception (failed assertion "order >= 1")
    std::unique_ptr<Scalar[]> get_bc_projection(EdgePosition* pos, int order,
                                                EssentialBoundaryCondition<Scalar>* bc) override;
    void copy(SpaceSharedPtr<Scalar> space, MeshSharedPtr new_mesh) override;
    /// The vertex, edge and bubble lists in that order, the vertices and the edges without
    /// functions of their own (order 1) taken here instead of through the virtual calls.
    void get_element_assembly_list_unchecked(Element* e, AsmList* al) const override;

protected:
    void assign_vertex_dofs() override;
    void assign_edge_dofs() override;
    void assign_bubble_dofs() override;
    void get_vertex_assembly_list(Element* e, int iv, AsmList* al) const override;
    void get_edge_assembly_list(Element* e, int ie, AsmList* al) const override;
    void build_constraints() override;
};

extern template class H1Space<double>;

} // namespace Vosmek::Vosmek2D
