#pragma once

#include "space/edge_vector_space.h"

namespace Vosmek::Vosmek2D
{

/// The space of divergence-conforming vector fields (the layout of `EdgeVectorSpace`). Edges on
/// a boundary with an essential condition are fixed by the lift (zero: boundary data do not
/// enter this kind).
template <typename Scalar> class HdivSpace : public EdgeVectorSpace<Scalar>
{
public:
    /// An empty space (for the loader, which sets mesh and shapeset itself).
    HdivSpace();
    /// A space of uniform order `p_init`, numbered.
    /// @param essential_bcs may be null; not owned
    /// @param shapeset null for a default `HdivShapesetLegendre` owned by the space
    /// @throws Exceptions::Exception "HdivSpace requires a vector shapeset." and "P_INIT must be >=
    /// 0 in an Hdiv space."
    HdivSpace(MeshSharedPtr mesh, EssentialBCs* essential_bcs = nullptr, int p_init = 0,
              Shapeset* shapeset = nullptr);

    SpaceType get_type() const override { return VOSMEK_HDIV_SPACE; }
    std::unique_ptr<Scalar[]> get_bc_projection(EdgePosition* pos, int order,
                                                EssentialBoundaryCondition<Scalar>* bc) override;

protected:
    std::unique_ptr<Shapeset> make_default_shapeset() const override;
    /// Without the state check.
    void get_bubble_assembly_list(Element* e, AsmList* al) const override
    {
        this->get_bubble_assembly_list_unchecked(e, al);
    }
};

extern template class HdivSpace<double>;

} // namespace Vosmek::Vosmek2D
