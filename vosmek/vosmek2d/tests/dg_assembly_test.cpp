// Inner-edge (DG) assembly and the inner-edge terms of the error calculator, on meshes with
// hanging nodes, against exact solutions and edge lengths worked out by hand.

#include "adapt/error_calculator.h"
#include "assembly_test_support.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"
#include "discrete_problem/discrete_problem.h"
#include "formula_solution.h"
#include "function/solution.h"
#include "solver/ogprojection.h"
#include "space/space_h1.h"
#include "space/space_l2.h"
#include "thread_count.h"
#include "weakform/discontinuous_func.h"
#include "weakform/interface_geom.h"
#include "weakform/matrix_form_dg.h"
#include "weakform/norm_form_dg.h"
#include "weakform/vector_form_dg.h"
#include "weakform/weakform.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;
using Vosmek::Ord;
using Vosmek::Algebra::CSCMatrix;
using Vosmek::Algebra::SimpleVector;

namespace
{

/// A side's value, 0 where the record has no such side.
double side(const double* values, int k)
{
    return values != nullptr ? values[k] : 0.0;
}

/// The unit square in 2 x 2 elements, the bottom-left one refined twice towards the centre: edges
/// with one and with two levels of hanging nodes.
MeshSharedPtr irregular_mesh(bool triangles)
{
    // With quads the element sides are 1/2, 1/4 and 1/8. The 1/8 elements touch the unrefined 1/2
    // ones, which gives the edges with two levels.
    MeshSharedPtr mesh = square_mesh(2, triangles);
    Element* e = mesh->get_element(0);
    mesh->refine_element_id(e->id);
    // The son at the element's vertex 2, the centre of the square.
    mesh->refine_element_id(e->sons[2]->id);
    return mesh;
}

// Symmetric interior penalty for -laplace u = 0 with u = g on the boundary.
constexpr double penalty = 200.0;

// Linear, so any space of order 1 or more holds it exactly, and harmonic, so the weak form needs
// no volume source. Its gradient is (2, -3) everywhere.
double exact(double x, double y)
{
    return 1.0 + 2.0 * x - 3.0 * y;
}

// Jumps are own side minus neighbour, and both derivatives are taken along the same normal, so
// mean and jump keep one orientation. A basis function that lives only on the neighbour has jump
// -val_neighbor and half its normal derivative as mean. For the exact solution jump_u is 0, and
// the remaining -mean_du * jump_v cancels the edge terms left by integrating the volume form by
// parts.
class SipgInnerEdges : public MatrixFormDG<double>
{
public:
    SipgInnerEdges() : MatrixFormDG<double>(0, 0) {}
    double value(int n, double* wt, Func<double>**, Func<double>* u, Func<double>* v,
                 Geom<double>* e, Func<double>**) const override
    {
        // The cast is unchecked: it relies on inner-edge forms being handed two-sided functions
        // through the Func pointers of the general signature.
        auto* U = static_cast<DiscontinuousFunc<double>*>(u);
        auto* V = static_cast<DiscontinuousFunc<double>*>(v);
        double sum = 0;
        for (int k = 0; k < n; k++) {
            const double nx = e->nx[k], ny = e->ny[k];
            auto normal = [&](const double* dx, const double* dy) {
                return side(dx, k) * nx + side(dy, k) * ny;
            };
            const double jump_u = side(U->val, k) - side(U->val_neighbor, k);
            const double jump_v = side(V->val, k) - side(V->val_neighbor, k);
            const double mean_du =
                0.5 * (normal(U->dx, U->dy) + normal(U->dx_neighbor, U->dy_neighbor));
            const double mean_dv =
                0.5 * (normal(V->dx, V->dy) + normal(V->dx_neighbor, V->dy_neighbor));
            sum += wt[k] * (-mean_du * jump_v - mean_dv * jump_u + penalty * jump_u * jump_v);
        }
        return sum;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>*, Func<Ord>*, Geom<Ord>*,
            Func<Ord>**) const override
    {
        // A fixed order that ignores u and v. The test cases go up to order 3, where a product of
        // two functions along an edge has degree 6, well within 20.
        return Ord(20);
    }
    MatrixFormDG<double>* clone() const override { return new SipgInnerEdges(*this); }
};

// The inner-edge form with no neighbour: the jump becomes the value itself and the mean the whole
// normal derivative, so the factor 0.5 is gone. It must use the same penalty as SipgBoundaryData.
class SipgBoundary : public MatrixFormSurf<double>
{
public:
    SipgBoundary() : MatrixFormSurf<double>(0, 0) {}
    double value(int n, double* wt, Func<double>**, Func<double>* u, Func<double>* v,
                 Geom<double>* e, Func<double>**) const override
    {
        double sum = 0;
        for (int k = 0; k < n; k++) {
            const double du = u->dx[k] * e->nx[k] + u->dy[k] * e->ny[k];
            const double dv = v->dx[k] * e->nx[k] + v->dy[k] * e->ny[k];
            sum += wt[k] * (-du * v->val[k] - dv * u->val[k] + penalty * u->val[k] * v->val[k]);
        }
        return sum;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* u, Func<Ord>* v, Geom<Ord>*,
            Func<Ord>**) const override
    {
        // The derivative terms have no higher degree than the product of the values, so this order
        // covers the whole integrand.
        return u->val * v->val;
    }
    SipgBoundary* clone() const override { return new SipgBoundary(*this); }
};

// The known side of the boundary condition: the terms -dv * u + penalty * u * v of SipgBoundary
// with g in place of u. For u = g the two cancel, leaving -du * v, which balances the boundary
// term of the volume form. Changing a sign or the penalty in just one of the two classes moves the
// discrete solution away from the exact one.
class SipgBoundaryData : public VectorFormSurf<double>
{
public:
    SipgBoundaryData() : VectorFormSurf<double>(0) {}
    double value(int n, double* wt, Func<double>**, Func<double>* v, Geom<double>* e,
                 Func<double>**) const override
    {
        double sum = 0;
        for (int k = 0; k < n; k++) {
            const double g = exact(e->x[k], e->y[k]);
            const double dv = v->dx[k] * e->nx[k] + v->dy[k] * e->ny[k];
            sum += wt[k] * (-dv * g + penalty * g * v->val[k]);
        }
        return sum;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* v, Geom<Ord>*, Func<Ord>**) const override
    {
        // The 1 is the degree of the linear g, which multiplies v.
        return Ord(1) * v->val;
    }
    SipgBoundaryData* clone() const override { return new SipgBoundaryData(*this); }
};

// The four forms are consistent only as a set: leave one out and the linear function no longer
// solves the discrete system.
void add_sipg_forms(WeakForm<double>& wf)
{
    wf.add_matrix_form(new LaplaceForm(0, 0, SYM));
    wf.add_matrix_form_DG(new SipgInnerEdges());
    wf.add_matrix_form_surf(new SipgBoundary());
    wf.add_vector_form_surf(new SipgBoundaryData());
}

struct SipgCase {
    bool triangles;
    int order;
};

class SipgLinearSolution : public ::testing::TestWithParam<SipgCase>
{
};

// An L2 space imposes neither continuity nor boundary values, so the elements are tied together by
// the edge forms alone. An inner-edge segment that is skipped, added twice or paired with the
// wrong points of the neighbour shows up as an error in the solution.
TEST_P(SipgLinearSolution, ReproducedExactlyAcrossHangingNodes)
{
    const SipgCase c = GetParam();
    MeshSharedPtr mesh = irregular_mesh(c.triangles);
    auto space = std::make_shared<L2Space<double>>(mesh, c.order);
    WeakForm<double> wf;
    add_sipg_forms(wf);
    DiscreteProblem<double> dp(&wf, space);
    dp.set_linear(true, true);
    CSCMatrix<double> matrix;
    SimpleVector<double> rhs;
    dp.assemble(nullptr, &matrix, &rhs);
    Vosmek::Solvers::UMFPackLinearMatrixSolver<double> solver(&matrix, &rhs);
    solver.solve();

    auto solution = std::make_shared<Solution<double>>(mesh);
    Solution<double>::vector_to_solution(solver.get_sln_vector(), space, solution);
    // No coordinate is a multiple of 1/8, so on quads the points stay off the element edges, where
    // a discontinuous solution has two values. The point (0.26, 0.37), for one, lies in a smallest
    // element.
    for (double x : {0.03, 0.2, 0.26, 0.49, 0.51, 0.77, 0.97})
        for (double y : {0.04, 0.13, 0.24, 0.37, 0.52, 0.8, 0.99}) {
            auto value = solution->get_pt_value(x, y);
            // Fatal, as the lines below dereference the value.
            ASSERT_NE(value, nullptr);
            EXPECT_NEAR(value->val[0], exact(x, y), 1e-10) << x << ", " << y;
            EXPECT_NEAR(value->dx[0], 2.0, 1e-9);
            EXPECT_NEAR(value->dy[0], -3.0, 1e-9);
        }
}

INSTANTIATE_TEST_SUITE_P(Meshes, SipgLinearSolution,
                         ::testing::Values(SipgCase{false, 1}, SipgCase{false, 2},
                                           SipgCase{true, 1}, SipgCase{true, 3}),
                         [](const ::testing::TestParamInfo<SipgCase>& info) {
                             // GoogleTest needs unique names of letters and digits here, such as
                             // QuadsP2 or TrianglesP3.
                             return std::string(info.param.triangles ? "Triangles" : "Quads") +
                                    "P" + std::to_string(info.param.order);
                         });

TEST(DGAssembly, SameSystemOnOneAndSixteenThreads)
{
    MeshSharedPtr mesh = irregular_mesh(false);
    mesh->refine_all_elements();
    // This has to follow refine_all_elements(): irregular_mesh() leaves the first son of element 0
    // unrefined, so it has no sons of its own before that call.
    mesh->refine_element_id(mesh->get_element(0)->sons[0]->sons[0]->id);
    auto space = std::make_shared<L2Space<double>>(mesh, 2);
    std::map<std::pair<int, int>, double> matrices[2];
    std::vector<double> vectors[2];
    const int threads[2] = {1, 16};
    // Every thread takes part, however small the system.
    const Vosmek::Testing::FullTeams full_teams;
    for (int run = 0; run < 2; run++) {
        // The count must be in force before the DiscreteProblem below is constructed, as the
        // problem takes its number of threads then.
        Testing::ScopedThreadCount count(threads[run]);
        WeakForm<double> wf;
        add_sipg_forms(wf);
        DiscreteProblem<double> dp(&wf, space);
        dp.set_linear(true, true);
        CSCMatrix<double> matrix;
        SimpleVector<double> rhs;
        dp.assemble(nullptr, &matrix, &rhs);
        matrices[run] = entries(matrix);
        for (unsigned int i = 0; i < rhs.get_size(); i++)
            vectors[run].push_back(rhs.get(i));
    }
    // With equal sizes, finding each key of the first matrix in the second proves that the two
    // have the same entries. A missing key makes at() throw, which fails the test as well.
    ASSERT_EQ(matrices[0].size(), matrices[1].size());
    // The tolerance is absolute for small entries and relative for large ones: 1e-12 near 0, about
    // 2e-10 for an entry of 200.
    for (const auto& [at, value] : matrices[0])
        EXPECT_NEAR(matrices[1].at(at), value, 1e-12 * (1.0 + std::fabs(value)));
    ASSERT_EQ(vectors[0].size(), vectors[1].size());
    for (std::size_t i = 0; i < vectors[0].size(); i++)
        EXPECT_NEAR(vectors[1][i], vectors[0][i], 1e-12 * (1.0 + std::fabs(vectors[0][i])));
}

/// The length of the segment along which two axis-parallel rectangles touch (0 when they do not).
double shared_length(Element* a, Element* b)
{
    auto box = [](Element* e, double& x0, double& x1, double& y0, double& y1) {
        // Start values far outside the unit square, so the first vertex replaces them all.
        x0 = y0 = 1e9;
        x1 = y1 = -1e9;
        for (unsigned int i = 0; i < e->nvert; i++) {
            x0 = std::min(x0, e->vn[i]->x);
            x1 = std::max(x1, e->vn[i]->x);
            y0 = std::min(y0, e->vn[i]->y);
            y1 = std::max(y1, e->vn[i]->y);
        }
    };
    double ax0, ax1, ay0, ay1, bx0, bx1, by0, by1;
    box(a, ax0, ax1, ay0, ay1);
    box(b, bx0, bx1, by0, by1);
    const double overlap_x = std::min(ax1, bx1) - std::max(ax0, bx0);
    const double overlap_y = std::min(ay1, by1) - std::max(ay0, by0);
    // Comparing for equality works because the coordinates come from halving 0 to 1 and are exact
    // in binary. Elements that meet only at a corner have overlap 0 and do not count. Example: [0,
    // 0.5] x [0.5, 1] and [0.25, 0.375] x [0.375, 0.5] meet on y = 0.5 with overlap_x = 0.375 -
    // 0.25 = 0.125.
    if ((ax1 == bx0 || bx1 == ax0) && overlap_y > 0)
        return overlap_y;
    if ((ay1 == by0 || by1 == ay0) && overlap_x > 0)
        return overlap_x;
    return 0.0;
}

/// Integrates 1 over each inner-edge segment, whatever the functions: each segment adds its length
/// to the four couplings of its two elements, and to each side's own right-hand side entry.
class EdgeLengthForm : public MatrixFormDG<double>
{
public:
    EdgeLengthForm() : MatrixFormDG<double>(0, 0) {}
    double value(int n, double* wt, Func<double>**, Func<double>*, Func<double>*, Geom<double>*,
                 Func<double>**) const override
    {
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum += wt[k];
        return sum;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>*, Func<Ord>*, Geom<Ord>*,
            Func<Ord>**) const override
    {
        // The integrand is constant, so the lowest order already integrates it exactly.
        return Ord(0);
    }
    MatrixFormDG<double>* clone() const override { return new EdgeLengthForm(*this); }
};

class EdgeLengthVectorForm : public VectorFormDG<double>
{
public:
    EdgeLengthVectorForm() : VectorFormDG<double>(0) {}
    double value(int n, double* wt, Func<double>**, Func<double>*, Geom<double>*,
                 Func<double>**) const override
    {
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum += wt[k];
        return sum;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>*, Geom<Ord>*, Func<Ord>**) const override
    {
        return Ord(0);
    }
    VectorFormDG<double>* clone() const override { return new EdgeLengthVectorForm(*this); }
};

// Compares the assembled entries with lengths computed from the element corners alone, on one
// thread and on sixteen, so a segment lost or added twice between threads is caught too.
TEST(DGAssembly, EveryInnerEdgeSegmentAddedOnce)
{
    const Vosmek::Testing::FullTeams full_teams;
    for (int threads : {1, 16}) {
        SCOPED_TRACE(threads);
        Testing::ScopedThreadCount count(threads);
        MeshSharedPtr mesh = irregular_mesh(false);
        mesh->refine_element_id(mesh->get_element(3)->id);
        // Order 0 gives one constant function per element, so a row or column of the matrix stands
        // for one element and an entry can be read as a length.
        auto space = std::make_shared<L2Space<double>>(mesh, 0);
        WeakForm<double> wf;
        wf.add_matrix_form_DG(new EdgeLengthForm());
        wf.add_vector_form_DG(new EdgeLengthVectorForm());
        // The same form again, but with its area set. Were it assembled too, the right-hand side
        // entries would come out at twice the lengths checked below.
        auto ignored = new EdgeLengthVectorForm();
        ignored->set_area(VOSMEK_ANY);
        wf.add_vector_form_DG(ignored);
        DiscreteProblem<double> dp(&wf, space);
        CSCMatrix<double> matrix;
        SimpleVector<double> rhs;
        dp.assemble(nullptr, &matrix, &rhs);

        std::vector<Element*> active;
        std::vector<int> dof;
        AsmList list;
        for (int id = 0; id < mesh->get_max_element_id(); id++) {
            Element* e = mesh->get_element(id);
            // Refined elements stay in the mesh as inactive parents and carry no degrees of
            // freedom of their own.
            if (!e->used || !e->active)
                continue;
            space->get_element_assembly_list(e, &list);
            ASSERT_EQ(list.cnt, 1u);
            active.push_back(e);
            dof.push_back(list.dof[0]);
        }
        std::map<std::pair<int, int>, double> expected;
        for (std::size_t a = 0; a < active.size(); a++)
            for (std::size_t b = 0; b < active.size(); b++) {
                const double length = a == b ? 0.0 : shared_length(active[a], active[b]);
                if (length == 0)
                    continue;
                // The loops visit both (a, b) and (b, a), so a segment reaches both off-diagonal
                // entries, and each element's diagonal once. A 1/8 element inside [0.25, 0.5] x
                // [0.25, 0.5] has only inner edges, so its diagonal entry sums to 4 * 0.125 = 0.5.
                expected[{dof[a], dof[b]}] += length;
                expected[{dof[a], dof[a]}] += length;
            }
        const auto actual = entries(matrix);
        for (const auto& [at, value] : expected)
            EXPECT_NEAR(actual.count(at) ? actual.at(at) : 0.0, value, 1e-13)
                << at.first << ", " << at.second;
        // The reverse check: an entry between elements that share no edge may be stored, but must
        // be zero.
        for (const auto& [at, value] : actual) {
            if (!expected.count(at)) {
                EXPECT_NEAR(value, 0.0, 1e-13) << at.first << ", " << at.second;
            }
        }
        for (std::size_t k = 0; k < active.size(); k++) {
            // Inner edges only: sides on the boundary of the square are not part of this sum.
            const double perimeter = expected[{dof[k], dof[k]}];
            EXPECT_NEAR(rhs.get(dof[k]), perimeter, 1e-13);
        }
    }
}

// On a continuous space the inner-edge forms must leave the system as the mass form alone makes
// it. The right-hand side has no other form, so its entries must be exactly 0.
TEST(DGAssembly, NoDiscontinuousSpaceNoInnerEdgeTerms)
{
    MeshSharedPtr mesh = irregular_mesh(false);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
    WeakForm<double> wf;
    wf.add_matrix_form(new MassForm(0, 0));
    wf.add_matrix_form_DG(new EdgeLengthForm());
    wf.add_vector_form_DG(new EdgeLengthVectorForm());
    CSCMatrix<double> with_dg, without_dg;
    SimpleVector<double> rhs;
    {
        DiscreteProblem<double> dp(&wf, space);
        dp.assemble(nullptr, &with_dg, &rhs);
    }
    WeakForm<double> plain;
    plain.add_matrix_form(new MassForm(0, 0));
    DiscreteProblem<double> dp(&plain, space);
    dp.assemble(nullptr, &without_dg);
    const auto a = entries(with_dg), b = entries(without_dg);
    for (const auto& [at, value] : b)
        EXPECT_DOUBLE_EQ(a.at(at), value);
    for (unsigned int i = 0; i < rhs.get_size(); i++)
        EXPECT_EQ(rhs.get(i), 0.0);
}

/// A step of height 1 across x = 0.5 on a linear function.
MeshFunctionSharedPtr<double> step_function(MeshSharedPtr mesh)
{
    return std::make_shared<Testing::GradientFormula<1>>(
        std::move(mesh), [](double x, double y, double& value, double& dx, double& dy) {
            // No element of the meshes crosses x = 0.5, so the function is linear on each of them.
            // The derivatives leave the step out, as they describe either side of it.
            value = x + 2 * y + (x > 0.5 ? 1.0 : 0.0);
            dx = 1;
            dy = 2;
        });
}

/// The integral of the product of the jumps of u and v.
class JumpNorm : public NormFormDG<double>
{
public:
    // The input chooses what the jumps are taken of: the coarse solution or the difference of the
    // two solutions.
    explicit JumpNorm(NormFormInput input) : NormFormDG<double>(0, 0, input) {}
    double value(int n, double* wt, DiscontinuousFunc<double>* u, DiscontinuousFunc<double>* v,
                 InterfaceGeom<double>*) const override
    {
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum += wt[k] * (side(u->val, k) - side(u->val_neighbor, k)) *
                   (side(v->val, k) - side(v->val_neighbor, k));
        return sum;
    }
};

/// The length of the part of an element's boundary on the line x = 0.5.
double length_on_step(Element* e)
{
    double length = 0;
    for (unsigned int i = 0; i < e->nvert; i++) {
        const Node* a = e->vn[i];
        const Node* b = e->vn[e->next_vert(i)];
        // Both ends must lie on the line, so an element that only touches it with a corner adds
        // nothing. For [0.375, 0.5] x [0.25, 0.375] the right side counts, with length 0.125.
        if (a->x == 0.5 && b->x == 0.5)
            length += std::fabs(b->y - a->y);
    }
    return length;
}

TEST(DGErrorTerms, JumpsAcrossInnerEdgesOfCoarseAndFineMeshes)
{
    MeshSharedPtr coarse_mesh = irregular_mesh(false);
    auto fine_mesh = std::make_shared<Mesh>();
    // The refinement is applied to a copy, so the coarse mesh keeps the elements the loop below
    // goes through.
    fine_mesh->copy(coarse_mesh);
    fine_mesh->refine_all_elements();

    // Both solutions are the step itself: a linear function on every element of either mesh.
    auto project = [](MeshSharedPtr mesh) {
        auto space = std::make_shared<L2Space<double>>(mesh, 1);
        auto solution = std::make_shared<Solution<double>>(mesh);
        // The step lies in the order 1 space, so the projection reproduces it to round-off. Both
        // solutions are then the same function and their difference has no jumps, which is why
        // InputDifference expects an error of 0.
        OGProjection<double>::project_global(space, step_function(mesh), solution);
        return std::static_pointer_cast<MeshFunction<double>>(solution);
    };
    MeshFunctionSharedPtr<double> coarse = project(coarse_mesh);
    MeshFunctionSharedPtr<double> fine = project(fine_mesh);

    for (NormFormInput input : {InputCoarse, InputDifference}) {
        SCOPED_TRACE(input);
        // Declared before the calculator, which is given its address, and so destroyed after it.
        JumpNorm form(input);
        ErrorCalculator<double> calc(ErrorAbsolute);
        calc.add_error_form(&form);
        calc.calculate_errors({coarse}, {fine}, false);
        for (int id = 0; id < coarse_mesh->get_max_element_id(); id++) {
            Element* e = coarse_mesh->get_element(id);
            if (!e->used || !e->active)
                continue;
            SCOPED_TRACE(id);
            // The jump is 1 along x = 0.5 and 0 elsewhere. Errors carry half the summed weights
            // (the edge integral), norms all of them (twice the edge integral).
            const double on_step = length_on_step(e);
            // For the unrefined element [0.5, 1] x [0, 0.5] on_step is 0.5, made up of segments
            // 0.25, 0.125 and 0.125 against its smaller neighbours. The coarse error is then 0.5
            // and the norm 1. The norm is the same for both inputs, even where the error vanishes.
            EXPECT_NEAR(calc.get_element_error_squared(0, id), input == InputCoarse ? on_step : 0.0,
                        1e-11);
            EXPECT_NEAR(calc.norms[0][id], 2 * on_step, 1e-11);
        }
    }
}

} // namespace
