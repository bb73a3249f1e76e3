#pragma once

#include "function/mesh_function.h"
#include "space/space.h"
#include "weakform/norm_type.h"

#include <vector>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class WeakForm;

/// Orthogonal (Galerkin) projection of functions onto finite element spaces in a chosen norm.
///
/// The projection solves the linear problem (u_h, v)_norm = (source, v)_norm for all v of the
/// space. With NormUnset the norm follows the space: H1 for H1 spaces, Hcurl, Hdiv, and L2 for both
/// L2 kinds.
template <typename Scalar> class OGProjection
{
public:
    /// Writes the space's get_num_dofs coefficients of the projection of `source` to `target`.
    /// @throws Exceptions::NullException (3) for a null target; Exceptions::Exception "Unknown
    ///         space type in OGProjection<Scalar>::project_global()."
    static void project_global(const SpaceSharedPtr<Scalar>& space,
                               const MeshFunctionSharedPtr<Scalar>& source, Scalar* target,
                               NormType norm = NormUnset);
    /// The projection as a solution on the space (with the Dirichlet lift).
    static void project_global(const SpaceSharedPtr<Scalar>& space,
                               const MeshFunctionSharedPtr<Scalar>& source,
                               const MeshFunctionSharedPtr<Scalar>& target,
                               NormType norm = NormUnset);
    /// One projection per space into solutions.
    /// @throws Exceptions::LengthException (1, 2) for source or target counts that differ from the
    ///         space count; (1, 5) for a non-empty norm list of another length
    static void project_global(const std::vector<SpaceSharedPtr<Scalar>>& spaces,
                               const std::vector<MeshFunctionSharedPtr<Scalar>>& sources,
                               const std::vector<MeshFunctionSharedPtr<Scalar>>& targets,
                               const std::vector<NormType>& norms = {});
    /// One projection per space, their coefficients one after another in `target`.
    static void project_global(const std::vector<SpaceSharedPtr<Scalar>>& spaces,
                               const std::vector<MeshFunctionSharedPtr<Scalar>>& sources,
                               Scalar* target, const std::vector<NormType>& norms = {});

    /// Solves the linear weak form `wf` on `space` into `target` (get_num_dofs entries).
    /// @throws Exceptions::NullException (1) for a null weak form, (2) for a null target
    static void project_internal(const SpaceSharedPtr<Scalar>& space, WeakForm<Scalar>* wf,
                                 Scalar* target);

private:
    static NormType resolve_norm(const SpaceSharedPtr<Scalar>& space, NormType norm);
};

extern template class OGProjection<double>;

} // namespace Vosmek::Vosmek2D
