#pragma once

#include "space/space.h"

#include <memory>

namespace Vosmek::Vosmek2D
{

/// What the curl- and divergence-conforming spaces share: vector shapesets, DOFs on edges
/// (order + 1 each, orders from 0) and in element interiors, none at vertices; hanging edges are
/// restrictions of the larger neighbour's edge functions.
template <typename Scalar> class EdgeVectorSpace : public Space<Scalar>
{
public:
    /// Takes `shapeset` (null: the kind's default, owned by the space) and, with `assign_dofs`,
    /// sets the uniform order `p_init` and numbers the DOFs.
    /// @throws Exceptions::Exception "<kind>Space requires a vector shapeset." and "P_INIT must be
    /// >= 0 in an <kind> space."
    void init(Shapeset* shapeset, int p_init, bool assign_dofs) override;
    /// Accepts the ten shapeset ids of the kind.
    /// @throws Exceptions::Exception "Wrong shapeset type in <kind>Space<Scalar>::set_shapeset()"
    void set_shapeset(Shapeset* shapeset, bool clone = false) override;
    void copy(SpaceSharedPtr<Scalar> space, MeshSharedPtr new_mesh) override;

protected:
    /// @param kind the kind as the messages name it ("Hcurl", "Hdiv"); a literal
    /// @param first_shapeset_id the first of the ten shapeset ids the kind accepts
    EdgeVectorSpace(const char* kind, int first_shapeset_id);
    EdgeVectorSpace(const char* kind, int first_shapeset_id, MeshSharedPtr mesh, Shapeset* shapeset,
                    EssentialBCs* essential_bcs);

    /// The shapeset a space of the kind uses when given none.
    virtual std::unique_ptr<Shapeset> make_default_shapeset() const = 0;

    void assign_vertex_dofs() override {}
    void assign_edge_dofs() override { this->assign_vector_edge_dofs(); }
    void assign_bubble_dofs() override { this->assign_bubble_dofs_generic(); }
    void get_vertex_assembly_list(Element*, int, AsmList*) const override {}
    void get_edge_assembly_list(Element* e, int ie, AsmList* al) const override
    {
        this->get_edge_assembly_list_generic(e, ie, al, 0);
    }
    void build_constraints() override { this->build_constraints_generic(false); }

private:
    const char* kind;
    int first_shapeset_id;
};

extern template class EdgeVectorSpace<double>;

} // namespace Vosmek::Vosmek2D
