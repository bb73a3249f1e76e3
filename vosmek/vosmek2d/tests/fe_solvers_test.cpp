// The finite-element solvers on Poisson's problem and on the manufactured nonlinear problem
// -div((1 + u^2) grad u) = f on the unit square with u = A sin(pi x) sin(pi y).

#include "assembly_test_support.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/exceptions.h"
#include "common/solvers/linear_matrix_solver.h"
#include "formula_solution.h"
#include "function/solution.h"
#include "solver/linear_solver.h"
#include "solver/newton_solver.h"
#include "solver/picard_solver.h"
#include "space/asmlist.h"
#include "space/space_h1.h"
#include "weakform/weakform.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;
using Vosmek::Ord;

namespace
{

const double pi = std::acos(-1.0);
constexpr double amplitude = 1.5;

double exact(double x, double y)
{
    return amplitude * std::sin(pi * x) * std::sin(pi * y);
}

/// f = -div((1 + u^2) grad u) = (1 + u^2) 2 pi^2 u - 2 u |grad u|^2 for the exact u.
double source(double x, double y)
{
    const double u = exact(x, y);
    const double ux = amplitude * pi * std::cos(pi * x) * std::sin(pi * y);
    const double uy = amplitude * pi * std::sin(pi * x) * std::cos(pi * y);
    return (1.0 + u * u) * 2.0 * pi * pi * u - 2.0 * u * (ux * ux + uy * uy);
}

constexpr int source_order = 12;

/// Newton's matrix: d/du of (1 + u^2) grad u . grad v at the previous iterate w.
class NewtonJacobianForm : public MatrixFormVol<double>
{
public:
    NewtonJacobianForm() : MatrixFormVol<double>(0, 0) {}
    double value(int n, double* wt, Func<double>** u_ext, Func<double>* u, Func<double>* v,
                 Geom<double>*, Func<double>**) const override
    {
        const Func<double>* w = u_ext[0];
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum += wt[k] *
                   (2.0 * w->val[k] * u->val[k] * (w->dx[k] * v->dx[k] + w->dy[k] * v->dy[k]) +
                    (1.0 + w->val[k] * w->val[k]) * (u->dx[k] * v->dx[k] + u->dy[k] * v->dy[k]));
        return sum;
    }
    Ord ord(int, double*, Func<Ord>** u_ext, Func<Ord>* u, Func<Ord>* v, Geom<Ord>*,
            Func<Ord>**) const override
    {
        const Func<Ord>* w = u_ext[0];
        return w->val * u->val * w->dx * v->dx + w->val * w->val * u->dx * v->dx;
    }
    NewtonJacobianForm* clone() const override { return new NewtonJacobianForm(*this); }
};

/// Newton's residual: (1 + w^2) grad w . grad v - f v.
class NewtonResidualForm : public VectorFormVol<double>
{
public:
    NewtonResidualForm() : VectorFormVol<double>(0) {}
    double value(int n, double* wt, Func<double>** u_ext, Func<double>* v, Geom<double>* e,
                 Func<double>**) const override
    {
        const Func<double>* w = u_ext[0];
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum += wt[k] *
                   ((1.0 + w->val[k] * w->val[k]) * (w->dx[k] * v->dx[k] + w->dy[k] * v->dy[k]) -
                    source(e->x[k], e->y[k]) * v->val[k]);
        return sum;
    }
    Ord ord(int, double*, Func<Ord>** u_ext, Func<Ord>* v, Geom<Ord>*, Func<Ord>**) const override
    {
        const Func<Ord>* w = u_ext[0];
        return w->val * w->val * w->dx * v->dx + Ord(source_order) * v->val;
    }
    NewtonResidualForm* clone() const override { return new NewtonResidualForm(*this); }
};

/// Picard's matrix: (1 + w^2) grad u . grad v with w the linearisation point.
class PicardMatrixForm : public MatrixFormVol<double>
{
public:
    PicardMatrixForm() : MatrixFormVol<double>(0, 0) { this->set_sym(SYM); }
    double value(int n, double* wt, Func<double>** u_ext, Func<double>* u, Func<double>* v,
                 Geom<double>*, Func<double>**) const override
    {
        const Func<double>* w = u_ext[0];
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum +=
                wt[k] * (1.0 + w->val[k] * w->val[k]) * (u->dx[k] * v->dx[k] + u->dy[k] * v->dy[k]);
        return sum;
    }
    Ord ord(int, double*, Func<Ord>** u_ext, Func<Ord>* u, Func<Ord>* v, Geom<Ord>*,
            Func<Ord>**) const override
    {
        const Func<Ord>* w = u_ext[0];
        return w->val * w->val * u->dx * v->dx;
    }
    PicardMatrixForm* clone() const override { return new PicardMatrixForm(*this); }
};

/// Square mesh, zero on the whole boundary, H1 of order 3.
struct Problem {
    DefaultEssentialBCConst<double> zero{{"bottom", "right", "top", "left"}, 0.0};
    EssentialBCs bcs{&zero};
    MeshSharedPtr mesh = square_mesh(8, /* triangles = */ false);
    std::shared_ptr<H1Space<double>> space = std::make_shared<H1Space<double>>(mesh, &bcs, 3);
};

double distance(const std::vector<double>& a, const double* b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); i++)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

/// Largest difference to the exact solution at a few interior points.
double point_error(const std::shared_ptr<H1Space<double>>& space, const double* coeffs)
{
    auto sln = std::make_shared<Solution<double>>();
    Solution<double>::vector_to_solution(coeffs, space, sln);
    double worst = 0;
    for (auto [x, y] : {std::pair{0.3, 0.6}, {0.5, 0.5}, {0.8, 0.2}, {0.13, 0.41}}) {
        auto value = sln->get_pt_value(x, y);
        worst = std::max(worst, std::abs(value->val[0] - exact(x, y)));
    }
    return worst;
}

/// The exact solution as a function on the mesh.
MeshFunctionSharedPtr<double> exact_function(MeshSharedPtr mesh)
{
    return std::make_shared<Testing::GradientFormula<source_order>>(
        std::move(mesh), [](double x, double y, double& value, double& dx, double& dy) {
            value = exact(x, y);
            dx = amplitude * pi * std::cos(pi * x) * std::sin(pi * y);
            dy = amplitude * pi * std::sin(pi * x) * std::cos(pi * y);
        });
}

/// A Newton solver that keeps a copy of every iterate.
class RecordingNewton : public NewtonSolver<double>
{
public:
    bool on_first_step_done() override { return keep(); }
    bool on_step_done() override { return keep(); }
    std::vector<std::vector<double>> iterates;

private:
    bool keep()
    {
        iterates.emplace_back(sln_vector.get(), sln_vector.get() + problem_size);
        return true;
    }
};

std::string captured(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

bool contains(const std::string& text, const char* what)
{
    return text.find(what) != std::string::npos;
}

} // namespace

TEST(NewtonSolver, ManufacturedProblemConvergesQuadratically)
{
    Problem problem;
    WeakForm<double> wf;
    wf.add_matrix_form(new NewtonJacobianForm());
    wf.add_vector_form(new NewtonResidualForm());

    RecordingNewton solver;
    solver.set_verbose_output(false);
    solver.set_space(problem.space);
    solver.set_weak_formulation(&wf);
    solver.set_max_steps_with_reused_jacobian(0);
    solver.solve();

    EXPECT_LE(solver.get_num_iters(), 6);
    const double* solution = solver.get_sln_vector();
    EXPECT_LT(point_error(problem.space, solution), 2e-3);

    // Distance of every iterate to the converged one: each is of the order of the square of
    // the one before.
    std::printf("  iteration   error to the solution   error / previous^2\n");
    std::vector<double> errors;
    for (const auto& iterate : solver.iterates)
        errors.push_back(distance(iterate, solution));
    for (std::size_t k = 0; k < errors.size(); k++) {
        const double ratio = k > 0 ? errors[k] / (errors[k - 1] * errors[k - 1]) : 0.0;
        std::printf("  %9zu   %21.6e   %18.6e\n", k + 1, errors[k], ratio);
    }
    int quadratic_steps = 0;
    for (std::size_t k = 1; k + 1 < errors.size(); k++) {
        if (errors[k - 1] < 0.5 && errors[k] > 1e-13) {
            EXPECT_LT(errors[k], 2.0 * errors[k - 1] * errors[k - 1]) << "iteration " << k + 1;
            quadratic_steps++;
        }
    }
    EXPECT_GE(quadratic_steps, 1);
    EXPECT_EQ(solver.getClassName(), "NewtonSolver");

    // Started from the projection of the exact solution, Newton is already close.
    const std::vector<double> first_solution(solution, solution + problem.space->get_num_dofs());
    solver.solve(exact_function(problem.mesh));
    EXPECT_LT(solver.get_num_iters(), 6);
    EXPECT_LT(distance(first_solution, solver.get_sln_vector()), 1e-8);
}

TEST(Solver, TimeAndTimeStepReachTheWeakForm)
{
    Problem problem;
    WeakForm<double> wf;
    wf.add_matrix_form(new LaplaceForm(0, 0, SYM));
    LinearSolver<double> solver;
    solver.set_space(problem.space);
    solver.set_weak_formulation(&wf);
    solver.set_time(2.5);
    solver.set_time_step(0.125);
    EXPECT_EQ(wf.get_current_time(), 2.5);
    EXPECT_EQ(wf.get_current_time_step(), 0.125);
}

TEST(PicardSolver, ManufacturedProblemAndAndersonAcceleration)
{
    Problem problem;
    WeakForm<double> wf;
    wf.add_matrix_form(new PicardMatrixForm());
    wf.add_vector_form(new SourceForm(0, source, source_order));

    auto picard_iterations = [&](bool anderson, std::vector<double>& solution) {
        PicardSolver<double> solver;
        solver.set_verbose_output(false);
        solver.set_space(problem.space);
        solver.set_weak_formulation(&wf);
        solver.set_tolerance(1e-8, Vosmek::Solvers::RelativeSolutionChange);
        solver.set_max_allowed_iterations(100);
        solver.set_anderson_acceleration(anderson);
        solver.set_anderson_vector_count(3);
        solver.solve();
        solution.assign(solver.get_sln_vector(),
                        solver.get_sln_vector() + problem.space->get_num_dofs());
        return solver.get_num_iters();
    };

    std::vector<double> plain, accelerated;
    const int plain_iterations = picard_iterations(false, plain);
    const int anderson_iterations = picard_iterations(true, accelerated);
    std::printf("  Picard: %d iterations, with Anderson(3): %d\n", plain_iterations,
                anderson_iterations);

    EXPECT_LT(anderson_iterations, plain_iterations);
    EXPECT_LT(point_error(problem.space, plain.data()), 2e-3);
    EXPECT_LT(distance(plain, accelerated.data()), 1e-6);
}

TEST(LinearSolver, ReusesAConstantMatrixUntilTheSpacesChange)
{
    Problem problem;
    WeakForm<double> wf;
    wf.add_matrix_form(new LaplaceForm(0, 0, SYM));
    wf.add_vector_form(new SourceForm(
        0, [](double x, double y) { return 2 * pi * pi * std::sin(pi * x) * std::sin(pi * y); },
        source_order));

    LinearSolver<double> solver;
    solver.set_space(problem.space);
    solver.set_weak_formulation(&wf);
    solver.set_jacobian_constant(true);

    std::string log = captured([&] { solver.solve(); });
    EXPECT_TRUE(contains(log, "\tLinearSolver: calculating the Matrix."));
    // A new matrix keeps the analysis where the matrix solver finds the pattern unchanged.
    EXPECT_EQ(solver.get_linear_matrix_solver()->current_reuse_scheme(),
              Vosmek::Solvers::ReuseOrdering);
    const std::vector<double> first(solver.get_sln_vector(),
                                    solver.get_sln_vector() + problem.space->get_num_dofs());

    log = captured([&] { solver.solve(); });
    EXPECT_TRUE(contains(log, "\tLinearSolver: reusing Matrix, assembling RHS."));
    EXPECT_EQ(solver.get_linear_matrix_solver()->current_reuse_scheme(),
              Vosmek::Solvers::ReuseFactorization);
    EXPECT_LT(distance(first, solver.get_sln_vector()), 1e-12);

    solver.set_space(problem.space);
    log = captured([&] { solver.solve(); });
    EXPECT_TRUE(contains(log, "\tLinearSolver: calculating the Matrix."));

    // Not constant: every solve assembles and factorises anew, on the kept analysis.
    solver.set_jacobian_constant(false);
    captured([&] { solver.solve(); });
    log = captured([&] { solver.solve(static_cast<double*>(nullptr)); });
    EXPECT_TRUE(contains(log, "\tLinearSolver: recalculating a reusable Matrix."));
    EXPECT_EQ(solver.get_linear_matrix_solver()->current_reuse_scheme(),
              Vosmek::Solvers::ReuseOrdering);
    EXPECT_LT(distance(first, solver.get_sln_vector()), 1e-12);
    EXPECT_EQ(solver.getClassName(), "LinearSolver");
}

// With static condensation the solver factorises the system of the DOFs that are not bubbles
// and completes the bubbles after it: the solution is the whole system's, at every solve (a
// constant matrix is assembled anew while condensing), and the whole system comes back when the
// condensation is switched off.
TEST(LinearSolver, CondensedSolveGivesTheWholeSolution)
{
    Problem problem;
    problem.space->set_uniform_order(5);
    problem.space->assign_dofs();
    WeakForm<double> wf;
    wf.add_matrix_form(new LaplaceForm(0, 0, SYM));
    wf.add_vector_form(new SourceForm(
        0, [](double x, double y) { return 2 * pi * pi * std::sin(pi * x) * std::sin(pi * y); },
        source_order));

    LinearSolver<double> solver;
    solver.set_space(problem.space);
    solver.set_weak_formulation(&wf);
    solver.set_jacobian_constant(true);
    const int dofs = problem.space->get_num_dofs();
    captured([&] { solver.solve(); });
    const std::vector<double> whole(solver.get_sln_vector(), solver.get_sln_vector() + dofs);
    EXPECT_EQ(solver.get_linear_matrix_solver()->get_matrix_size(), dofs);

    solver.set_static_condensation(true);
    EXPECT_TRUE(solver.has_static_condensation());
    for (int solve = 0; solve < 2; solve++) {
        const std::string log = captured([&] { solver.solve(); });
        EXPECT_TRUE(contains(log, "\tLinearSolver: assembling the condensed system.")) << log;
        // 8 x 8 quadrilaterals of order 5 hold 16 bubbles each.
        EXPECT_EQ(solver.get_linear_matrix_solver()->get_matrix_size(), dofs - 64 * 16);
        EXPECT_LT(distance(whole, solver.get_sln_vector()), 1e-10);
    }

    solver.set_static_condensation(false);
    const std::string log = captured([&] { solver.solve(); });
    EXPECT_TRUE(contains(log, "\tLinearSolver: calculating the Matrix.")) << log;
    EXPECT_EQ(solver.get_linear_matrix_solver()->get_matrix_size(), dofs);
    EXPECT_LT(distance(whole, solver.get_sln_vector()), 1e-10);
}

/// The lift value the space gives the boundary vertices of its first element.
double boundary_lift(const Space<double>& space)
{
    AsmList al;
    space.get_element_assembly_list(space.get_mesh()->get_element(0), &al);
    for (unsigned k = 0; k < al.cnt; k++)
        if (al.dof[k] < 0)
            return al.coef[k];
    return std::nan("");
}

// A solve for which the caller announced the lifts of the solver's spaces as just computed keeps
// them: a time set on the conditions since is not seen. The announcement holds for that solve
// only, and one for other spaces or for a numbering that is no longer current changes nothing.
// The same with static condensation (quadrilaterals of order 2 have a bubble each).
TEST(LinearSolver, KeepsTheLiftsAnnouncedForTheNextSolve)
{
    for (const bool condensed : {false, true}) {
        SCOPED_TRACE(condensed ? "condensed" : "whole");
        struct Ramp : EssentialBoundaryCondition<double> {
            Ramp() : EssentialBoundaryCondition<double>({"bottom", "right", "top", "left"}) {}
            BCValueKind get_value_kind() const override { return BC_FUNCTION; }
            double value(double, double, double, double, double, double) const override
            {
                return time;
            }
        } ramp;
        EssentialBCs bcs(&ramp);
        const MeshSharedPtr mesh = square_mesh(4, /* triangles = */ false);
        auto space = std::make_shared<H1Space<double>>(mesh, &bcs, 2);
        WeakForm<double> wf;
        wf.add_matrix_form(new LaplaceForm(0, 0, SYM));
        LinearSolver<double> solver;
        solver.set_space(space);
        solver.set_weak_formulation(&wf);
        solver.set_static_condensation(condensed);

        Space<double>::update_essential_bc_values({space}, 1.0);
        solver.set_lifts_current({space});
        bcs.set_current_time(2.0);
        captured([&] { solver.solve(); });
        EXPECT_EQ(boundary_lift(*space), 1.0);
        captured([&] { solver.solve(); });
        EXPECT_EQ(boundary_lift(*space), 2.0);

        solver.set_lifts_current({std::make_shared<H1Space<double>>(mesh, &bcs, 2)});
        bcs.set_current_time(3.0);
        captured([&] { solver.solve(); });
        EXPECT_EQ(boundary_lift(*space), 3.0);

        // A point condition changes the numbering: the vertex it holds has no DOF any more.
        const int dofs = space->get_num_dofs();
        solver.set_lifts_current({space});
        bcs.set_point_condition({0.5, 0.5, 0.0});
        bcs.set_current_time(4.0);
        captured([&] { solver.solve(); });
        EXPECT_EQ(space->get_num_dofs(), dofs - 1);
        EXPECT_EQ(boundary_lift(*space), 4.0);
    }
}

TEST(LinearSolver, OneInitialGuessNeedsOneSpace)
{
    Problem problem;
    auto other = std::make_shared<H1Space<double>>(problem.mesh, &problem.bcs, 2);
    LinearSolver<double> solver;
    solver.set_spaces({problem.space, other});
    auto guess = std::make_shared<Solution<double>>();
    try {
        solver.solve(MeshFunctionSharedPtr<double>(guess));
        ADD_FAILURE() << "solved with two spaces";
    } catch (const Vosmek::Exceptions::ValueException& e) {
        EXPECT_NE(std::string(e.what()).find("dp->get_spaces().size()"), std::string::npos);
    }
}

TEST(NonlinearSolvers, RefuseToSolveWithoutTolerance)
{
    Problem problem;
    WeakForm<double> wf;
    wf.add_matrix_form(new PicardMatrixForm());
    PicardSolver<double> solver;
    solver.set_space(problem.space);
    solver.set_weak_formulation(&wf);
    solver.clear_tolerances();
    try {
        solver.solve();
        ADD_FAILURE() << "solved without tolerances";
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_STREQ(e.what(), "No tolerance set in NonlinearMatrixSolver.");
    }
}
