#pragma once

#include "function/mesh_function.h"
#include "space/space.h"
#include "weakform/norm_type.h"

#include <vector>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class WeakForm;

/// The orthogonal (Galerkin) projection of functions onto finite-element spaces in a chosen
/// norm: the linear problem "(P f, v) = (f, v) for every v of the space" in the norm's inner
/// product, assembled and solved on the fly. NormUnset chooses the norm by the space type: H1
/// for H1 spaces, Hcurl and Hdiv for theirs, L2 for both L2 kinds.
///
/// Coefficient vectors hold the space's DOFs; projections into solutions add the Dirichlet
/// lift of the space's essential conditions.
template <typename Scalar> class OGProjection
{
public:
    /// Projects `source` onto `space` into the space's get_num_dofs entries of `target_vec`.
    /// @throws Exceptions::NullException (3) for a null target;
    ///         Exceptions::Exception "Unknown space type in
    ///         OGProjection<Scalar>::project_global()." when NormUnset meets a space type without a
    ///         norm
    static void project_global(SpaceSharedPtr<Scalar> space, MeshFunctionSharedPtr<Scalar> source,
                               Scalar* target_vec, NormType proj_norm = NormUnset);

    /// Projects `source` onto `space` and makes `target_sln` (a Solution) the result.
    static void project_global(SpaceSharedPtr<Scalar> space, MeshFunctionSharedPtr<Scalar> source,
                               MeshFunctionSharedPtr<Scalar> target_sln,
                               NormType proj_norm = NormUnset);

    /// One projection per space into its solution; an empty norm list takes each space's
    /// default norm.
    /// @throws Exceptions::LengthException (1, 2) when the sources or the targets do not match
    ///         the spaces, (1, 5) for a non-empty norm list of another length
    static void project_global(const std::vector<SpaceSharedPtr<Scalar>>& spaces,
                               const std::vector<MeshFunctionSharedPtr<Scalar>>& sources,
                               const std::vector<MeshFunctionSharedPtr<Scalar>>& target_slns,
                               const std::vector<NormType>& proj_norms = {});

    /// The coefficient vectors of all spaces, one after another, in `target_vec`.
    /// @throws Exceptions::LengthException (1, 2) when the sources do not match the spaces,
    ///         (1, 5) for a non-empty norm list of another length; Exceptions::NullException (3)
    ///         for a null target
    static void project_global(const std::vector<SpaceSharedPtr<Scalar>>& spaces,
                               const std::vector<MeshFunctionSharedPtr<Scalar>>& sources,
                               Scalar* target_vec, const std::vector<NormType>& proj_norms = {});

    /// Solves the (linear) weak form on the space into `target_vec`.
    /// @throws Exceptions::NullException (1) for a null weak form, (2) for a null target
    static void project_internal(SpaceSharedPtr<Scalar> space, WeakForm<Scalar>* wf,
                                 Scalar* target_vec);

    /// The norm NormUnset stands for on a space of that type; other norms are returned as they
    /// are.
    /// @throws Exceptions::Exception "Unknown space type in
    /// OGProjection<Scalar>::project_global()."
    static NormType resolve_norm(const Space<Scalar>& space, NormType proj_norm);
};

extern template class OGProjection<double>;

} // namespace Vosmek::Vosmek2D
