/*
 * Sets up spaces with vector-valued shape functions: it takes or checks a shapeset, builds the
 * edge projection matrix from it and, on request, sets a uniform order and numbers the DOFs. The
 * shapeset has to be in place first, since the matrix, the order checks and the numbering all read
 * it.
 */
#include "space/edge_vector_space.h"

#include "common/exceptions.h"
#include "shapeset/shapeset.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
EdgeVectorSpace<Scalar>::EdgeVectorSpace(const char* kind, int first_shapeset_id)
    : kind(kind), first_shapeset_id(first_shapeset_id)
{
}

template <typename Scalar>
EdgeVectorSpace<Scalar>::EdgeVectorSpace(const char* kind, int first_shapeset_id,
                                         MeshSharedPtr mesh, Shapeset* shapeset,
                                         EssentialBCs* essential_bcs)
    : Space<Scalar>(std::move(mesh), shapeset, essential_bcs), kind(kind),
      first_shapeset_id(first_shapeset_id)
{
}

template <typename Scalar>
void EdgeVectorSpace<Scalar>::init(Shapeset* shapeset, int p_init, bool assign_dofs)
{
    if (shapeset == nullptr) {
        this->owned_shapeset = make_default_shapeset();
        this->shapeset = this->owned_shapeset.get();
    } else {
        if (shapeset->get_num_components() < 2)
            throw Exceptions::Exception("%sSpace requires a vector shapeset.", kind);
        set_shapeset(shapeset, false);
    }
    // Zero means that no functions are skipped: edge functions count from order 0 here.
    this->build_projection_matrix(0);
    if (!assign_dofs)
        return;
    if (p_init < 0)
        throw Exceptions::Exception("P_INIT must be >= 0 in an %s space.", kind);
    this->apply_uniform_order(p_init, VOSMEK_ANY_INT);
    this->assign_dofs(0);
}

template <typename Scalar>
void EdgeVectorSpace<Scalar>::set_shapeset(Shapeset* shapeset, bool clone)
{
    // Each kind owns a decade of shapeset ids.
    constexpr int ids_per_kind = 10;
    // With a first id of 20, for example, ids 20 to 29 pass and 30 is refused.
    if (shapeset->get_id() < first_shapeset_id ||
        shapeset->get_id() >= first_shapeset_id + ids_per_kind)
        throw Exceptions::Exception("Wrong shapeset type in %sSpace<Scalar>::set_shapeset()", kind);
    this->take_shapeset(shapeset, clone);
}

template <typename Scalar>
void EdgeVectorSpace<Scalar>::copy(SpaceSharedPtr<Scalar> space, MeshSharedPtr new_mesh)
{
    // Cloning makes this space independent of the source's shapeset. It precedes the base copy,
    // which checks orders against the shapeset and ends by numbering the DOFs.
    set_shapeset(space->get_shapeset(), true);
    this->build_projection_matrix(0);
    Space<Scalar>::copy(space, new_mesh);
}

template class EdgeVectorSpace<double>;

} // namespace Vosmek::Vosmek2D
