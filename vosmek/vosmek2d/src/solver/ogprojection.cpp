#include "solver/ogprojection.h"

#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"
#include "discrete_problem/discrete_problem.h"
#include "function/solution.h"
#include "weakform/matrix_default_norm_form_vol.h"
#include "weakform/vector_default_norm_form_vol.h"
#include "weakform/weakform.h"

#include <algorithm>
#include <memory>

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
NormType OGProjection<Scalar>::resolve_norm(const SpaceSharedPtr<Scalar>& space, NormType norm)
{
    if (norm != NormUnset)
        return norm;
    switch (space->get_type()) {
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
void OGProjection<Scalar>::project_internal(const SpaceSharedPtr<Scalar>& space,
                                            WeakForm<Scalar>* wf, Scalar* target)
{
    if (wf == nullptr)
        throw Exceptions::NullException(1);
    if (target == nullptr)
        throw Exceptions::NullException(2);

    const int ndof = space->get_num_dofs();
    if (ndof == 0)
        return;
    DiscreteProblem<Scalar> dp(wf, space);
    dp.set_linear(true, true);
    Algebra::CSCMatrix<Scalar> matrix;
    Algebra::SimpleVector<Scalar> rhs;
    dp.assemble(nullptr, &matrix, &rhs);
    Solvers::UMFPackLinearMatrixSolver<Scalar> solver(&matrix, &rhs);
    solver.solve();
    std::copy(solver.get_sln_vector(), solver.get_sln_vector() + ndof, target);
}

template <typename Scalar>
void OGProjection<Scalar>::project_global(const SpaceSharedPtr<Scalar>& space,
                                          const MeshFunctionSharedPtr<Scalar>& source,
                                          Scalar* target, NormType norm)
{
    if (target == nullptr)
        throw Exceptions::NullException(3);
    const NormType resolved = resolve_norm(space, norm);
    WeakForm<Scalar> wf(1);
    wf.set_verbose_output(false);
    wf.set_ext(source);
    wf.add_matrix_form(new MatrixDefaultNormFormVol<Scalar>(0, 0, resolved));
    wf.add_vector_form(new VectorDefaultNormFormVol<Scalar>(0, resolved));
    project_internal(space, &wf, target);
}

template <typename Scalar>
void OGProjection<Scalar>::project_global(const SpaceSharedPtr<Scalar>& space,
                                          const MeshFunctionSharedPtr<Scalar>& source,
                                          const MeshFunctionSharedPtr<Scalar>& target,
                                          NormType norm)
{
    resolve_norm(space, norm);
    const int ndof = space->get_num_dofs();
    std::unique_ptr<Scalar[]> coefficients(new Scalar[std::max(ndof, 1)]());
    project_global(space, source, coefficients.get(), norm);
    Solution<Scalar>::vector_to_solution(coefficients.get(), space, target, true, 0);
}

template <typename Scalar>
void OGProjection<Scalar>::project_global(const std::vector<SpaceSharedPtr<Scalar>>& spaces,
                                          const std::vector<MeshFunctionSharedPtr<Scalar>>& sources,
                                          const std::vector<MeshFunctionSharedPtr<Scalar>>& targets,
                                          const std::vector<NormType>& norms)
{
    const int n = static_cast<int>(spaces.size());
    if (static_cast<int>(sources.size()) != n)
        throw Exceptions::LengthException(1, 2, n, static_cast<int>(sources.size()));
    if (static_cast<int>(targets.size()) != n)
        throw Exceptions::LengthException(1, 2, n, static_cast<int>(targets.size()));
    if (!norms.empty() && static_cast<int>(norms.size()) != n)
        throw Exceptions::LengthException(1, 5, n, static_cast<int>(norms.size()));
    for (int i = 0; i < n; i++)
        project_global(spaces[i], sources[i], targets[i], norms.empty() ? NormUnset : norms[i]);
}

template <typename Scalar>
void OGProjection<Scalar>::project_global(const std::vector<SpaceSharedPtr<Scalar>>& spaces,
                                          const std::vector<MeshFunctionSharedPtr<Scalar>>& sources,
                                          Scalar* target, const std::vector<NormType>& norms)
{
    const int n = static_cast<int>(spaces.size());
    if (static_cast<int>(sources.size()) != n)
        throw Exceptions::LengthException(1, 2, n, static_cast<int>(sources.size()));
    if (target == nullptr)
        throw Exceptions::NullException(3);
    if (!norms.empty() && static_cast<int>(norms.size()) != n)
        throw Exceptions::LengthException(1, 5, n, static_cast<int>(norms.size()));
    int offset = 0;
    for (int i = 0; i < n; i++) {
        project_global(spaces[i], sources[i], target + offset,
                       norms.empty() ? NormUnset : norms[i]);
        offset += spaces[i]->get_num_dofs();
    }
}

template class OGProjection<double>;

} // namespace Vosmek::Vosmek2D
