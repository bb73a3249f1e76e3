#pragma once

#include "refinement_selectors/proj_based_selector.h"

namespace Vosmek::Vosmek2D
{

/// The projection-based selector of H1 approximations: candidates are measured by the error of
/// the H1 projection (values and first derivatives) of the reference solution, on each part's own
/// reference domain. The selector of hp-adaptivity.
template <typename Scalar> class H1ProjBasedSelector : public ProjBasedSelector<Scalar>
{
public:
    /// @param cand_list the candidates allowed
    /// @param max_order the largest order given to an element; -1: as the integration allows
    /// @param user_shapeset an H1 shapeset to use (not owned); null: the selector creates its own
    explicit H1ProjBasedSelector(CandidateList cand_list = HP_ANISO, int max_order = -1,
                                 Shapeset* user_shapeset = nullptr);

protected:
    /// Orders 1 to (20 - iro_cache) / 2 - 1, within the selector's maximum order.
    void current_order_range(Element* element, int& min_order, int& max_order) const override;
    void precalc_ref_solution(int son, MeshFunction<Scalar>* rsln, Element* element,
                              typename ProjBasedSelector<Scalar>::SonValues& values) override;
    void free_ref_solution_data(typename ProjBasedSelector<Scalar>::SonValues values[4]) override;
    std::vector<double> build_projection_matrix(int mode,
                                                const std::vector<int>& shapes) const override;
    void evaluate_rhs_subdomain(int mode, const std::vector<int>& shapes,
                                const typename ProjBasedSelector<Scalar>::SubDomain& sub,
                                const typename ProjBasedSelector<Scalar>::SonValues& u,
                                double* products) const override;
    void evaluate_error_squared_subdomain(int mode, const std::vector<int>& shapes,
                                          const double* coeffs, int num_orders,
                                          const typename ProjBasedSelector<Scalar>::SubDomain& sub,
                                          const typename ProjBasedSelector<Scalar>::SonValues& u,
                                          double* errors) const override;

private:
    /// The inner products of the shapes of each mode (pair i >= k at i * count + k), so that the
    /// matrices of all candidate orders share them; those of the first `inner_products_ready`
    /// shapes are there. Built under the lock of the projection matrices.
    mutable std::vector<double> inner_products[2];
    mutable int inner_products_ready[2] = {0, 0};
};

extern template class H1ProjBasedSelector<double>;

} // namespace Vosmek::Vosmek2D
