/*
 * Projects functions onto finite-element spaces by building and solving a small linear problem per
 * space. The overloads narrow down to one path: lists are split into single projections, a
 * projection into a solution first computes coefficients, and the coefficient version builds the
 * weak form that project_internal assembles and solves. Nothing is kept between calls, since the
 * weak form, discrete problem and solver are local to each projection.
 */
#include "solver/ogprojection.h"

#include "common/exceptions.h"
#include "common/memory.h"
#include "discrete_problem/discrete_problem.h"
#include "function/solution.h"
#include "solver/linear_solver.h"
#include "weakform/matrix_default_norm_form_vol.h"
#include "weakform/vector_default_norm_form_vol.h"
#include "weakform/weakform.h"

#include <algorithm>
#include <memory>

namespace Vosmek::Vosmek2D
{

// An explicit norm passes through untouched, so resolving twice is harmless: the solution overload
// hands its resolved norm to the coefficient overload, which resolves it again.
template <typename Scalar>
NormType OGProjection<Scalar>::resolve_norm(const Space<Scalar>& space, NormType proj_norm)
{
    if (proj_norm != NormUnset)
        return proj_norm;
    switch (space.get_type()) {
    case VOSMEK_H1_SPACE:
        return NormH1;
    case VOSMEK_HCURL_SPACE:
        return NormHcurl;
    case VOSMEK_HDIV_SPACE:
        return NormHdiv;
    case VOSMEK_L2_SPACE:
    case VOSMEK_L2_MARKERWISE_CONST_SPACE:
        return NormL2;
    default:
        throw Exceptions::Exception(
            "Unknown space type in OGProjection<Scalar>::project_global().");
    }
}

template <typename Scalar>
void OGProjection<Scalar>::project_global(SpaceSharedPtr<Scalar> space,
                                          MeshFunctionSharedPtr<Scalar> source, Scalar* target_vec,
                                          NormType proj_norm)
{
    if (target_vec == nullptr)
        throw Exceptions::NullException(3);
    // The space has to be checked before resolve_norm dereferences it.
    if (!space)
        throw Exceptions::NullException(1);
    if (!source)
        throw Exceptions::NullException(2);
    // Resolved before the DOF count is looked at, so an unsupported space type with NormUnset
    // throws even for a space without DOFs.
    const NormType norm = resolve_norm(*space, proj_norm);
    // There is no system to solve without DOFs, and target_vec stays as it was.
    if (space->get_num_dofs() == 0)
        return;

    WeakForm<Scalar> wf(/* neq = */ 1, /* mat_free = */ false);
    wf.set_verbose_output(false);
    // The source enters the weak form as its external function; the same norm then goes to both
    // forms so that the two sides use one inner product.
    wf.set_ext(source);
    wf.add_matrix_form(new MatrixDefaultNormFormVol<Scalar>(0, 0, norm));
    wf.add_vector_form(new VectorDefaultNormFormVol<Scalar>(0, norm));

    project_internal(space, &wf, target_vec);
}

template <typename Scalar>
void OGProjection<Scalar>::project_global(SpaceSharedPtr<Scalar> space,
                                          MeshFunctionSharedPtr<Scalar> source,
                                          MeshFunctionSharedPtr<Scalar> target_sln,
                                          NormType proj_norm)
{
    // Checked here as well because the space is dereferenced before the inner overload is reached.
    if (!space)
        throw Exceptions::NullException(1);
    const NormType norm = resolve_norm(*space, proj_norm);
    const int ndof = space->get_num_dofs();
    std::unique_ptr<Scalar[]> coeffs(malloc_with_check<Scalar>(ndof));
    // A space without DOFs still gives its lift.
    std::unique_ptr<Scalar[]> empty;
    Scalar* target = coeffs.get();
    if (target == nullptr) {
        // One zeroed entry gives vector_to_solution a valid pointer although there are no
        // coefficients to read.
        empty.reset(new Scalar[1]());
        target = empty.get();
    } else {
        project_global(space, source, target, norm);
    }
    Solution<Scalar>::vector_to_solution(target, space, target_sln, true, 0);
}

template <typename Scalar>
void OGProjection<Scalar>::project_global(
    const std::vector<SpaceSharedPtr<Scalar>>& spaces,
    const std::vector<MeshFunctionSharedPtr<Scalar>>& sources,
    const std::vector<MeshFunctionSharedPtr<Scalar>>& target_slns,
    const std::vector<NormType>& proj_norms)
{
    // All lengths are compared before the first projection, so a mismatch leaves every target
    // untouched. An exception during the loop, however, leaves the earlier targets already
    // written.
    const int count = static_cast<int>(spaces.size());
    if (static_cast<int>(sources.size()) != count)
        throw Exceptions::LengthException(1, 2, count, static_cast<int>(sources.size()));
    if (static_cast<int>(target_slns.size()) != count)
        throw Exceptions::LengthException(1, 2, count, static_cast<int>(target_slns.size()));
    if (!proj_norms.empty() && static_cast<int>(proj_norms.size()) != count)
        throw Exceptions::LengthException(1, 5, count, static_cast<int>(proj_norms.size()));

    for (int k = 0; k < count; ++k)
        project_global(spaces[k], sources[k], target_slns[k],
                       proj_norms.empty() ? NormUnset : proj_norms[k]);
}

template <typename Scalar>
void OGProjection<Scalar>::project_global(const std::vector<SpaceSharedPtr<Scalar>>& spaces,
                                          const std::vector<MeshFunctionSharedPtr<Scalar>>& sources,
                                          Scalar* target_vec,
                                          const std::vector<NormType>& proj_norms)
{
    const int count = static_cast<int>(spaces.size());
    if (static_cast<int>(sources.size()) != count)
        throw Exceptions::LengthException(1, 2, count, static_cast<int>(sources.size()));
    // Checked before the offset is added, because a null pointer moved by an offset would no
    // longer compare equal to null in the inner overload.
    if (target_vec == nullptr)
        throw Exceptions::NullException(3);
    if (!proj_norms.empty() && static_cast<int>(proj_norms.size()) != count)
        throw Exceptions::LengthException(1, 5, count, static_cast<int>(proj_norms.size()));

    // The offset is the sum of the DOF counts of the spaces before k. With 5, 0 and 3 DOFs, the
    // first space fills entries 0 to 4, the second writes nothing and the third fills 5 to 7, so
    // target_vec needs room for 8.
    int offset = 0;
    for (int k = 0; k < count; ++k) {
        const int ndof = spaces[k]->get_num_dofs();
        if (ndof > 0)
            project_global(spaces[k], sources[k], target_vec + offset,
                           proj_norms.empty() ? NormUnset : proj_norms[k]);
        offset += ndof;
    }
}

template <typename Scalar>
void OGProjection<Scalar>::project_internal(SpaceSharedPtr<Scalar> space, WeakForm<Scalar>* wf,
                                            Scalar* target_vec)
{
    if (wf == nullptr)
        throw Exceptions::NullException(1);
    if (target_vec == nullptr)
        throw Exceptions::NullException(2);

    DiscreteProblem<Scalar> dp(wf, space);
    // Marks the problem as linear, so one solve without an iteration gives the result.
    dp.set_linear(true, true);
    LinearSolver<Scalar> solver(&dp);
    solver.set_verbose_output(false);
    solver.solve();

    const int ndof = space->get_num_dofs();
    const Scalar* solution = solver.get_sln_vector();
    // Copied while the local solver still exists, so the caller's array does not depend on the
    // solver's storage.
    std::copy(solution, solution + ndof, target_vec);
}

// The member bodies are only in this source file, so another scalar type needs its own
// instantiation here; the header declares this one extern.
template class OGProjection<double>;

} // namespace Vosmek::Vosmek2D
