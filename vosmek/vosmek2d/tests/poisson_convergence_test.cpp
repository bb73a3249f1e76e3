// -Laplace u = f on the unit square with u = sin(pi x) sin(pi y), zero on the boundary: the
// assembled and solved H1 approximations of orders 1 to 4 converge at the rates of the theory,
// h^p in the H1 norm and h^(p+1) in the L2 norm, with the source integrated closely and with it
// counted one order below the functions (a rule exact for degree 2p - 1 only: on linear
// triangles the one-point rule).

#include "assembly_test_support.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"
#include "discrete_problem/discrete_problem.h"
#include "mesh/refmap.h"
#include "shapeset/precalc.h"
#include "space/space_h1.h"
#include "weakform/forms.h"
#include "weakform/weakform.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;

namespace
{

const double pi = std::acos(-1.0);

double exact(double x, double y)
{
    return std::sin(pi * x) * std::sin(pi * y);
}
double exact_dx(double x, double y)
{
    return pi * std::cos(pi * x) * std::sin(pi * y);
}
double exact_dy(double x, double y)
{
    return pi * std::sin(pi * x) * std::cos(pi * y);
}

struct Errors {
    double l2 = 0;
    double h1 = 0;
};

/// The errors of u_h = sum of coefficient x DOF value over the shape functions, integrated
/// element by element at a high order with the engine's own shape values and geometry.
Errors errors(const H1Space<double>& space, const double* coefficients)
{
    MeshSharedPtr mesh = space.get_mesh();
    PrecalcShapeset pss(space.get_shapeset());
    RefMap rm;
    AsmList al;
    double l2 = 0, semi = 0;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element(id);
        if (!e->used || !e->active)
            continue;
        pss.set_active_element(e);
        rm.set_active_element(e);
        space.get_element_assembly_list(e, &al);
        const int order = 16;
        Geom<double>* geometry = nullptr;
        double jwt[V2D_MAX_POINTS];
        const int np = init_geometry_points(&rm, order, geometry, jwt);
        std::vector<double> u(np, 0.0), ux(np, 0.0), uy(np, 0.0);
        for (unsigned int k = 0; k < al.cnt; k++) {
            // A Dirichlet function's coefficient carries its lift value.
            const double c = al.coef[k] * (al.dof[k] >= 0 ? coefficients[al.dof[k]] : 1.0);
            pss.set_active_shape(al.idx[k]);
            Func<double> phi;
            init_fn(&phi, &pss, &rm, order);
            for (int i = 0; i < np; i++) {
                u[i] += c * phi.val[i];
                ux[i] += c * phi.dx[i];
                uy[i] += c * phi.dy[i];
            }
        }
        for (int i = 0; i < np; i++) {
            const double x = geometry->x[i], y = geometry->y[i];
            l2 += jwt[i] * std::pow(u[i] - exact(x, y), 2);
            semi += jwt[i] *
                    (std::pow(ux[i] - exact_dx(x, y), 2) + std::pow(uy[i] - exact_dy(x, y), 2));
        }
        geometry->free();
        delete geometry;
    }
    return {std::sqrt(l2), std::sqrt(l2 + semi)};
}

/// Slope of the least-squares line through (log h, log error).
double fitted_rate(const std::vector<double>& h, const std::vector<double>& error)
{
    const int n = static_cast<int>(h.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int k = 0; k < n; k++) {
        const double x = std::log(h[k]), y = std::log(error[k]);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

struct Case {
    int p;
    bool triangles;
    /// The order the source counts as in the integration order.
    int source_order = 10;
};

class PoissonConvergence : public ::testing::TestWithParam<Case>
{
};

TEST_P(PoissonConvergence, RatesFollowThePolynomialOrder)
{
    const Case c = GetParam();
    DefaultEssentialBCConst<double> zero({"bottom", "right", "top", "left"}, 0.0);
    EssentialBCs bcs(&zero);

    std::vector<double> h, l2, h1;
    std::printf("order %d, %s, source of order %d\n   n   DOFs    H1 error      L2 error\n", c.p,
                c.triangles ? "triangles" : "quadrilaterals", c.source_order);
    for (int n : {4, 8, 16}) {
        MeshSharedPtr mesh = square_mesh(n, c.triangles);
        auto space = std::make_shared<H1Space<double>>(mesh, &bcs, c.p);
        WeakForm<double> wf;
        wf.add_matrix_form(new LaplaceForm(0, 0, SYM));
        wf.add_vector_form(new SourceForm(
            0, [](double x, double y) { return 2 * pi * pi * exact(x, y); }, c.source_order));
        DiscreteProblem<double> dp(&wf, space);
        dp.set_linear(true, true);

        Vosmek::Algebra::CSCMatrix<double> matrix;
        Vosmek::Algebra::SimpleVector<double> rhs;
        dp.assemble(nullptr, &matrix, &rhs);
        Vosmek::Solvers::UMFPackLinearMatrixSolver<double> solver(&matrix, &rhs);
        solver.solve();

        const Errors err = errors(*space, solver.get_sln_vector());
        h.push_back(1.0 / n);
        l2.push_back(err.l2);
        h1.push_back(err.h1);
        std::printf("%4d %6d  %.4e  %.4e\n", n, space->get_num_dofs(), err.h1, err.l2);
    }
    const double h1_rate = fitted_rate(h, h1);
    const double l2_rate = fitted_rate(h, l2);
    std::printf("   fitted rates: H1 %.3f (expected %d), L2 %.3f (expected %d)\n", h1_rate, c.p,
                l2_rate, c.p + 1);
    EXPECT_GE(h1_rate, c.p - 0.1);
    EXPECT_GE(l2_rate, c.p + 1 - 0.1);
}

INSTANTIATE_TEST_SUITE_P(Orders, PoissonConvergence,
                         ::testing::Values(Case{1, true}, Case{2, true}, Case{3, true},
                                           Case{4, true}, Case{1, false}, Case{2, false},
                                           Case{3, false}, Case{4, false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.triangles ? "Triangles" : "Quads") +
                                    "P" + std::to_string(info.param.p);
                         });

INSTANTIATE_TEST_SUITE_P(SourceOneOrderBelow, PoissonConvergence,
                         ::testing::Values(Case{1, true, 0}, Case{2, true, 1}, Case{3, true, 2},
                                           Case{4, true, 3}, Case{1, false, 0}, Case{2, false, 1}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.triangles ? "Triangles" : "Quads") +
                                    "P" + std::to_string(info.param.p);
                         });

} // namespace
