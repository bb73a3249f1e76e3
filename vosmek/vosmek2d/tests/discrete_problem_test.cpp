#include "assembly_test_support.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"
#include "discrete_problem/discrete_problem.h"
#include "shapeset/shapeset.h"
#include "solver/butcher_table.h"
#include "space/space_h1.h"
#include "thread_count.h"
#include "weakform/weakform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;
using Vosmek::Ord;
using Vosmek::Algebra::CSCMatrix;
using Vosmek::Algebra::SimpleVector;

namespace
{

std::vector<double> values(const SimpleVector<double>& v)
{
    return std::vector<double>(v.get_c_array(), v.get_c_array() + v.get_size());
}

/// Entry-wise agreement of two matrices to a relative tolerance (with the matrix's largest entry
/// as the scale of entries that cancel to round-off).
void expect_same_matrix(const CSCMatrix<double>& a, const CSCMatrix<double>& b, double tolerance)
{
    const auto ea = entries(a);
    const auto eb = entries(b);
    double scale = 0;
    for (const auto& [key, v] : ea)
        scale = std::max(scale, std::fabs(v));
    std::map<std::pair<int, int>, double> all = ea;
    for (const auto& [key, v] : eb)
        all.emplace(key, 0.0);
    for (const auto& [key, unused] : all) {
        const double va = ea.count(key) ? ea.at(key) : 0.0;
        const double vb = eb.count(key) ? eb.at(key) : 0.0;
        EXPECT_NEAR(va, vb, tolerance * std::max({std::fabs(va), std::fabs(vb), 1e-2 * scale}))
            << "entry (" << key.first << ", " << key.second << ")";
    }
}

void expect_same_vector(const std::vector<double>& a, const std::vector<double>& b,
                        double tolerance)
{
    ASSERT_EQ(a.size(), b.size());
    double scale = 0;
    for (double v : a)
        scale = std::max(scale, std::fabs(v));
    for (std::size_t k = 0; k < a.size(); k++)
        EXPECT_NEAR(a[k], b[k],
                    tolerance * std::max({std::fabs(a[k]), std::fabs(b[k]), 1e-2 * scale}))
            << "entry " << k;
}

/// A Poisson problem with a Dirichlet side, a boundary flux and a position-dependent mass term.
struct PoissonSystem {
    explicit PoissonSystem(int threads, int n = 12, int p = 2, bool scattered = false)
        : left("left", 0.5), bcs(&left)
    {
        Testing::ScopedThreadCount count(threads);
        mesh = square_mesh(n, true, 1.0, "area", scattered);
        space = std::make_shared<H1Space<double>>(mesh, &bcs, p);
        wf.add_matrix_form(new LaplaceForm(0, 0, SYM));
        wf.add_matrix_form(new MassForm(0, 0, NONSYM, /* times_x = */ true));
        wf.add_vector_form(new SourceForm(
            0, [](double x, double y) { return x * x + y; }, 2));
        auto* flux = new SurfaceSourceForm(0, 3.0);
        flux->set_area("top");
        wf.add_vector_form_surf(flux);
        dp = std::make_unique<DiscreteProblem<double>>(&wf, space);
        dp->set_linear(true, true);
    }
    DefaultEssentialBCConst<double> left;
    EssentialBCs bcs;
    MeshSharedPtr mesh;
    std::shared_ptr<H1Space<double>> space;
    WeakForm<double> wf;
    std::unique_ptr<DiscreteProblem<double>> dp;
};

TEST(DiscreteProblem, OneAndSixteenThreadsAgreeToTheLastBit)
{
    // Every thread takes part, however small the system.
    const Vosmek::Testing::FullTeams full_teams;
    // Elements row by row, and scattered over the square (where the states' blocks take more
    // colours than a mask holds).
    struct Case {
        int n;
        int p;
        bool scattered;
    };
    for (const Case c : {Case{48, 2, false}, Case{160, 1, true}}) {
        SCOPED_TRACE(c.scattered);
        PoissonSystem one(1, c.n, c.p, c.scattered), sixteen(16, c.n, c.p, c.scattered);
        ASSERT_EQ(one.dp->get_num_threads(), 1);
        ASSERT_EQ(sixteen.dp->get_num_threads(), 16);
        CSCMatrix<double> a1, a16;
        SimpleVector<double> b1, b16;
        one.dp->assemble(nullptr, &a1, &b1);
        // The second assembly reuses the structure: the threads zero its values before they
        // add. Each adds the elements' contributions in the same order, whatever the threads.
        for (int run = 0; run < 3; run++) {
            SCOPED_TRACE(run);
            sixteen.dp->assemble(nullptr, &a16, &b16);
            ASSERT_EQ(a1.get_size(), a16.get_size());
            ASSERT_EQ(a1.get_nnz(), a16.get_nnz());
            expect_same_matrix(a1, a16, 0.0);
            expect_same_vector(values(b1), values(b16), 0.0);
        }
        // One thread adds without atomic updates, but only while it assembles.
        EXPECT_TRUE(a1.get_concurrent_additions());
        EXPECT_TRUE(b1.get_concurrent_additions());
    }
}

TEST(DiscreteProblem, ThreadCountBelowOneMeansOneThread)
{
    Testing::ScopedThreadCount count(0);
    WeakForm<double> wf;
    DiscreteProblem<double> dp;
    EXPECT_EQ(dp.get_num_threads(), 1);
}

/// The DOF coefficients of the function 1: one at every vertex function, zero elsewhere (the
/// higher functions vanish at the vertices).
std::vector<double> coefficients_of_one(const H1Space<double>& space)
{
    std::vector<double> x(space.get_num_dofs(), 0.0);
    MeshSharedPtr mesh = space.get_mesh();
    AsmList al;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element(id);
        if (!e->used || !e->active)
            continue;
        space.get_element_assembly_list(e, &al);
        for (unsigned int k = 0; k < al.cnt; k++)
            for (unsigned int v = 0; v < e->nvert; v++)
                if (al.dof[k] >= 0 &&
                    al.idx[k] == space.get_shapeset()->get_vertex_index(v, e->get_mode()))
                    x[al.dof[k]] = 1.0;
    }
    return x;
}

// The Dirichlet function 1 on one side with natural conditions elsewhere has the solution 1, so
// A x1 = b exactly when the lift has put -A g into b.
TEST(DiscreteProblem, DirichletLiftMovesKnownColumnsToTheRightHandSide)
{
    DefaultEssentialBCConst<double> one("left", 1.0);
    EssentialBCs bcs(&one);
    MeshSharedPtr mesh = square_mesh(4, false);
    auto space = std::make_shared<H1Space<double>>(mesh, &bcs, 3);
    WeakForm<double> wf;
    wf.add_matrix_form(new LaplaceForm(0, 0, SYM, 2.5));

    DiscreteProblem<double> dp(&wf, space);
    dp.set_linear(true, true);
    CSCMatrix<double> a;
    SimpleVector<double> b;
    dp.assemble(nullptr, &a, &b);

    const std::vector<double> x = coefficients_of_one(*space);
    double* ax = nullptr;
    a.multiply_vector(x.data(), ax, false);
    double largest = 0;
    for (unsigned int i = 0; i < b.get_size(); i++) {
        EXPECT_NEAR(ax[i], b.get(i), 1e-12);
        largest = std::max(largest, std::fabs(b.get(i)));
    }
    delete[] ax;
    EXPECT_GT(largest, 0.1);

    // Only the right-hand side: the matrix forms still run for the Dirichlet columns.
    SimpleVector<double> b_only;
    dp.assemble(static_cast<const double*>(nullptr), &b_only);
    expect_same_vector(values(b_only), values(b), 1e-14);

    // Newton's settings keep the Dirichlet columns out of the right-hand side.
    DiscreteProblem<double> newton(&wf, space);
    SimpleVector<double> residual;
    newton.assemble(nullptr, nullptr, &residual);
    for (unsigned int i = 0; i < residual.get_size(); i++)
        EXPECT_EQ(residual.get(i), 0.0);
}

/// Two spaces on one mesh with Dirichlet values on the left side.
struct TwoFields {
    TwoFields() : g0("left", 1.0), g1("left", 2.0), bcs0(&g0), bcs1(&g1)
    {
        mesh = square_mesh(3, true);
        spaces = {std::make_shared<H1Space<double>>(mesh, &bcs0, 1),
                  std::make_shared<H1Space<double>>(mesh, &bcs1, 2)};
        // One numbering across both spaces.
        Space<double>::assign_dofs(spaces);
    }
    void assemble(WeakForm<double>& wf, CSCMatrix<double>& a, SimpleVector<double>& b)
    {
        DiscreteProblem<double> dp;
        dp.set_spaces(spaces);
        dp.set_weak_formulation(&wf);
        dp.set_linear(true, true);
        dp.assemble(nullptr, &a, &b);
    }
    DefaultEssentialBCConst<double> g0, g1;
    EssentialBCs bcs0, bcs1;
    MeshSharedPtr mesh;
    Vosmek::vector<SpaceSharedPtr<double>> spaces;
};

class Mirroring : public ::testing::TestWithParam<int>
{
};

// A symmetric (antisymmetric) off-diagonal form is the same as the form on (0, 1) plus its
// transpose (negated) on (1, 0), lift included.
TEST_P(Mirroring, EqualsTheTwoBlocksWrittenOut)
{
    const int sym = GetParam();
    TwoFields fields;
    WeakForm<double> mirrored(2);
    mirrored.add_matrix_form(new LaplaceForm(0, 0));
    mirrored.add_matrix_form(new LaplaceForm(1, 1));
    mirrored.add_matrix_form(new MassForm(0, 1, sym, /* times_x = */ true));

    WeakForm<double> written_out(2);
    written_out.add_matrix_form(new LaplaceForm(0, 0));
    written_out.add_matrix_form(new LaplaceForm(1, 1));
    written_out.add_matrix_form(new MassForm(0, 1, NONSYM, true));
    auto* transpose = new MassForm(1, 0, NONSYM, true);
    transpose->scaling_factor = sym;
    written_out.add_matrix_form(transpose);

    CSCMatrix<double> a, a_ref;
    SimpleVector<double> b, b_ref;
    fields.assemble(mirrored, a, b);
    fields.assemble(written_out, a_ref, b_ref);
    expect_same_matrix(a, a_ref, 1e-13);
    expect_same_vector(values(b), values(b_ref), 1e-13);

    // The off-diagonal blocks are present and mirror each other.
    const auto e = entries(a);
    const int n0 = fields.spaces[0]->get_num_dofs();
    int checked = 0;
    for (const auto& [key, v] : e)
        if (key.first < n0 && key.second >= n0 && v != 0.0) {
            EXPECT_NEAR(e.at({key.second, key.first}), sym * v, 1e-15);
            checked++;
        }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Sym, Mirroring, ::testing::Values(1, -1));

TEST(DiscreteProblem, SymmetricDiagonalFormEqualsTheSameFormUnflagged)
{
    TwoFields fields;
    WeakForm<double> symmetric(2), plain(2);
    for (int i = 0; i < 2; i++) {
        symmetric.add_matrix_form(new LaplaceForm(i, i, SYM));
        plain.add_matrix_form(new LaplaceForm(i, i, NONSYM));
    }
    CSCMatrix<double> a, a_ref;
    SimpleVector<double> b, b_ref;
    fields.assemble(symmetric, a, b);
    fields.assemble(plain, a_ref, b_ref);
    expect_same_matrix(a, a_ref, 1e-14);
    expect_same_vector(values(b), values(b_ref), 1e-14);
}

// Edge integrals come out of the edge weights twice too large and are halved: the integrand 1
// over the boundary gives the perimeter, a volume integrand 1 the area.
TEST(DiscreteProblem, EdgeValuesAreHalved)
{
    MeshSharedPtr mesh = square_mesh(3, false, /* size = */ 2.0);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
    WeakForm<double> surface, volume;
    surface.add_matrix_form_surf(new SurfaceMassForm(0, 0));
    surface.add_vector_form_surf(new SurfaceSourceForm(0, 1.0));
    volume.add_matrix_form(new MassForm(0, 0));
    auto sum = [&](WeakForm<double>& wf, double& matrix_sum, double& vector_sum) {
        DiscreteProblem<double> dp(&wf, space);
        dp.set_linear(true, true);
        CSCMatrix<double> a;
        SimpleVector<double> b;
        dp.assemble(nullptr, &a, &b);
        matrix_sum = vector_sum = 0;
        for (const auto& [key, v] : entries(a))
            matrix_sum += v;
        for (double v : values(b))
            vector_sum += v;
    };
    double m, v;
    sum(surface, m, v);
    EXPECT_NEAR(m, 8.0, 1e-12);
    EXPECT_NEAR(v, 8.0, 1e-12);
    sum(volume, m, v);
    EXPECT_NEAR(m, 4.0, 1e-12);
}

// On the unit square, the bottom edge couples the Dirichlet vertex (0, 0) with the free vertex
// (1, 0) by the integral of their hat functions, 1/6; the lift carries the edge factor too.
TEST(DiscreteProblem, SurfaceLiftCarriesTheEdgeFactor)
{
    DefaultEssentialBCConst<double> g("left", 3.0);
    EssentialBCs bcs(&g);
    MeshSharedPtr mesh = square_mesh(1, false);
    auto space = std::make_shared<H1Space<double>>(mesh, &bcs, 1);
    WeakForm<double> wf;
    auto* bottom = new SurfaceMassForm(0, 0);
    bottom->set_area("bottom");
    wf.add_matrix_form_surf(bottom);
    DiscreteProblem<double> dp(&wf, space);
    dp.set_linear(true, true);
    CSCMatrix<double> a;
    SimpleVector<double> b;
    dp.assemble(nullptr, &a, &b);

    Element* e = mesh->get_element(0);
    AsmList al;
    space->get_element_assembly_list(e, &al);
    int dof_of_10 = -1, dof_of_11 = -1;
    for (unsigned int k = 0; k < al.cnt; k++) {
        if (al.idx[k] == space->get_shapeset()->get_vertex_index(1, 1))
            dof_of_10 = al.dof[k];
        if (al.idx[k] == space->get_shapeset()->get_vertex_index(2, 1))
            dof_of_11 = al.dof[k];
    }
    ASSERT_GE(dof_of_10, 0);
    ASSERT_GE(dof_of_11, 0);
    EXPECT_NEAR(b.get(dof_of_10), -3.0 / 6.0, 1e-14);
    EXPECT_NEAR(b.get(dof_of_11), 0.0, 1e-14);
    EXPECT_NEAR(a.get(dof_of_10, dof_of_10), 1.0 / 3.0, 1e-14);
}

TEST(DiscreteProblem, RefinedSpaceIsOutOfDate)
{
    MeshSharedPtr mesh = square_mesh(2, true);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    WeakForm<double> wf;
    wf.add_matrix_form(new LaplaceForm(0, 0));
    DiscreteProblem<double> dp(&wf, space);
    mesh->refine_all_elements();
    CSCMatrix<double> a;
    try {
        dp.assemble(nullptr, &a, nullptr);
        ADD_FAILURE();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(
            e.message(),
            "Space is out of date, if you manually refine it, you have to call assign_dofs().");
    }
}

TEST(DiscreteProblem, ProblemWithoutWeakFormIsNotOk)
{
    DiscreteProblem<double> dp;
    CSCMatrix<double> a;
    try {
        dp.assemble(nullptr, &a, nullptr);
        ADD_FAILURE();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "The instance of DiscreteProblem is not OK.");
    }
    EXPECT_THROW(dp.set_weak_formulation(nullptr), Vosmek::Exceptions::NullException);
    EXPECT_THROW(dp.set_spaces({nullptr}), Vosmek::Exceptions::NullException);
}

TEST(DiscreteProblem, SpaceCountIsFixed)
{
    TwoFields fields;
    DiscreteProblem<double> dp;
    dp.set_spaces(fields.spaces);
    EXPECT_THROW(dp.set_space(fields.spaces[0]), Vosmek::Exceptions::LengthException);
}

/// Fails on one element, as a form with bad data would.
class FailingForm : public LaplaceForm
{
public:
    explicit FailingForm(int bad_id) : LaplaceForm(0, 0), bad_id(bad_id) {}
    double value(int n, double* wt, Func<double>** u_ext, Func<double>* u, Func<double>* v,
                 Geom<double>* e, Func<double>** ext) const override
    {
        if (e->id == bad_id)
            throw Vosmek::Exceptions::Exception("No material data for element %d.", bad_id);
        return LaplaceForm::value(n, wt, u_ext, u, v, e, ext);
    }
    /// Pair by pair, through the failing value.
    bool values(int, double*, Func<double>**, int, Func<double>**, int, Func<double>**,
                Geom<double>*, Func<double>**, bool, double*) const override
    {
        return false;
    }
    FailingForm* clone() const override { return new FailingForm(*this); }
    int bad_id;
};

TEST(DiscreteProblem, FailureInAThreadReachesTheCaller)
{
    Testing::ScopedThreadCount count(4);
    const Vosmek::Testing::FullTeams full_teams;
    MeshSharedPtr mesh = square_mesh(8, true);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    WeakForm<double> wf;
    wf.add_matrix_form(new FailingForm(77));
    DiscreteProblem<double> dp(&wf, space);
    CSCMatrix<double> a;
    SimpleVector<double> b;
    try {
        dp.assemble(nullptr, &a, &b);
        ADD_FAILURE();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "No material data for element 77.");
    }
    // The problem stays usable once the form is fixed.
    dynamic_cast<FailingForm*>(wf.get_mfvol()[0])->bad_id = -1;
    EXPECT_NO_THROW(dp.assemble(nullptr, &a, &b));
}

// The change marks of the space and the elements' scratch marks are cleared by every assembly,
// also one that fails half-way.
TEST(DiscreteProblem, AssemblyClearsTheElementMarks)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed assembly" : "assembly");
        Testing::ScopedThreadCount count(4);
        const Vosmek::Testing::FullTeams full_teams;
        MeshSharedPtr mesh = square_mesh(8, true);
        auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
        WeakForm<double> wf;
        wf.add_matrix_form(new FailingForm(fails ? 77 : -1));
        DiscreteProblem<double> dp(&wf, space);
        std::vector<Element*> active;
        for (int id = 0; id < mesh->get_max_element_id(); id++) {
            Element* e = mesh->get_element(id);
            if (!e->used || !e->active)
                continue;
            active.push_back(e);
            space->edata[id].changed = true;
            e->visited = true;
        }
        CSCMatrix<double> a;
        SimpleVector<double> b;
        if (fails)
            EXPECT_THROW(dp.assemble(nullptr, &a, &b), Vosmek::Exceptions::Exception);
        else
            dp.assemble(nullptr, &a, &b);
        for (Element* e : active) {
            EXPECT_FALSE(space->edata[e->id].changed) << "element " << e->id;
            EXPECT_FALSE(e->visited) << "element " << e->id;
        }
    }
}

/// Records the threads that evaluate it. When asked to, the calling thread waits at its first
/// evaluation, up to ten seconds, for another thread to evaluate it too, so that a team of
/// threads shares the elements however the system schedules them.
class ThreadRecordingForm : public LaplaceForm
{
public:
    struct Threads {
        std::thread::id caller = std::this_thread::get_id();
        bool wait_for_another = false;
        std::mutex mutex;
        std::condition_variable changed;
        std::set<std::thread::id> ids;
    };
    explicit ThreadRecordingForm(Threads* threads) : LaplaceForm(0, 0), threads(threads) {}
    double value(int n, double* wt, Func<double>** u_ext, Func<double>* u, Func<double>* v,
                 Geom<double>* e, Func<double>** ext) const override
    {
        std::unique_lock<std::mutex> lock(threads->mutex);
        const bool first = threads->ids.insert(std::this_thread::get_id()).second;
        threads->changed.notify_all();
        if (first && threads->wait_for_another && std::this_thread::get_id() == threads->caller)
            threads->changed.wait_for(lock, std::chrono::seconds(10),
                                      [this] { return threads->ids.size() > 1; });
        lock.unlock();
        return LaplaceForm::value(n, wt, u_ext, u, v, e, ext);
    }
    /// Pair by pair, through the recording value.
    bool values(int, double*, Func<double>**, int, Func<double>**, int, Func<double>**,
                Geom<double>*, Func<double>**, bool, double*) const override
    {
        return false;
    }
    ThreadRecordingForm* clone() const override { return new ThreadRecordingForm(*this); }
    Threads* threads;
};

// An assembly of a few low-order elements on sixteen threads is done by the calling thread
// alone, as waking the others would cost more than the elements; one of many high-order elements
// is shared.
TEST(DiscreteProblem, OnlyLargeAssembliesWakeTheThreads)
{
    Testing::ScopedThreadCount count(16);
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "small");
        MeshSharedPtr mesh = square_mesh(large ? 20 : 4, false);
        auto space = std::make_shared<H1Space<double>>(mesh, nullptr, large ? 4 : 2);
        ThreadRecordingForm::Threads threads;
        threads.wait_for_another = large;
        WeakForm<double> wf;
        wf.add_matrix_form(new ThreadRecordingForm(&threads));
        DiscreteProblem<double> dp(&wf, space);
        CSCMatrix<double> a;
        SimpleVector<double> b;
        dp.assemble(nullptr, &a, &b);
        if (large)
            EXPECT_GT(threads.ids.size(), 1u);
        else
            EXPECT_EQ(threads.ids, std::set<std::thread::id>{std::this_thread::get_id()});
    }
}

class ScalingFactor : public ::testing::TestWithParam<double>
{
};

TEST_P(ScalingFactor, NegligibleFormsAreNotAssembled)
{
    const double factor = GetParam();
    const bool negligible = factor < 1.4901161193847656e-08;
    MeshSharedPtr mesh = square_mesh(2, false);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    WeakForm<double> scaled, reference;
    auto* form = new LaplaceForm(0, 0);
    form->scaling_factor = factor;
    scaled.add_matrix_form(form);
    scaled.add_matrix_form(new MassForm(0, 0));
    // The reference writes the factor into the integrand, or leaves a negligible form out.
    if (!negligible)
        reference.add_matrix_form(new LaplaceForm(0, 0, NONSYM, factor));
    reference.add_matrix_form(new MassForm(0, 0));
    CSCMatrix<double> a, a_ref;
    DiscreteProblem<double> dp(&scaled, space), dp_ref(&reference, space);
    dp.assemble(nullptr, &a, nullptr);
    dp_ref.assemble(nullptr, &a_ref, nullptr);
    expect_same_matrix(a, a_ref, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(Factors, ScalingFactor, ::testing::Values(1e-9, 1e-7));

TEST(DiscreteProblem, ZeroButcherEntrySkipsMatrixFormsOnly)
{
    MeshSharedPtr mesh = square_mesh(2, true);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
    WeakForm<double> wf;
    wf.add_matrix_form(new LaplaceForm(0, 0));
    wf.add_vector_form(new SourceForm(
        0, [](double, double) { return 1.0; }, 0));
    Vosmek::ButcherTable explicit_euler(Vosmek::ExplicitEuler);
    DiscreteProblem<double> dp(&wf, space);
    dp.set_linear(true, true);
    dp.set_RK(1, false, &explicit_euler);
    CSCMatrix<double> a;
    SimpleVector<double> b;
    dp.assemble(nullptr, &a, &b);
    for (const auto& [key, v] : entries(a))
        EXPECT_EQ(v, 0.0);
    double total = 0;
    for (double v : values(b))
        total += v;
    // The hat functions of the interior vertex and the rest sum to 1: the source integrates to
    // the area.
    EXPECT_NEAR(total, 1.0, 1e-14);
}

/// Refuses to build its storage once.
class FailingOnceMatrix : public CSCMatrix<double>
{
public:
    void alloc() override
    {
        if (fail) {
            fail = false;
            throw Vosmek::Exceptions::Exception("No memory for the matrix.");
        }
        CSCMatrix<double>::alloc();
    }
    bool fail = true;
};

TEST(DiscreteProblem, StructureIsReusedUntilTheWeakFormChanges)
{
    PoissonSystem system(2, 6, 2);
    const auto& selective = system.dp->get_selective_assembler();
    EXPECT_FALSE(selective.is_matrix_structure_ready());

    FailingOnceMatrix a;
    SimpleVector<double> b;
    EXPECT_THROW(system.dp->assemble(nullptr, &a, &b), Vosmek::Exceptions::Exception);
    // A structure that failed to build is built again.
    EXPECT_FALSE(selective.is_matrix_structure_ready());

    system.dp->assemble(nullptr, &a, &b);
    EXPECT_TRUE(selective.is_matrix_structure_ready());
    CSCMatrix<double> first;
    SimpleVector<double> first_b;
    PoissonSystem(2, 6, 2).dp->assemble(nullptr, &first, &first_b);
    system.dp->assemble(nullptr, &a, &b);
    EXPECT_TRUE(selective.is_matrix_structure_ready());
    // Threads add in any order: the sums agree to round-off.
    expect_same_matrix(a, first, 1e-14);
    expect_same_vector(values(b), values(first_b), 1e-14);

    system.dp->set_weak_formulation(&system.wf);
    EXPECT_FALSE(selective.is_matrix_structure_ready());
    EXPECT_FALSE(selective.is_vector_ready());

    // The reference: a fresh problem on a fresh matrix.
    PoissonSystem fresh(1, 6, 2);
    CSCMatrix<double> a_ref;
    SimpleVector<double> b_ref;
    fresh.dp->assemble(nullptr, &a_ref, &b_ref);
    expect_same_matrix(a, a_ref, 1e-13);
    expect_same_vector(values(b), values(b_ref), 1e-13);
}

} // namespace

namespace
{

// A space renumbered after its mesh was refined gets a new structure, even when nobody passed
// the spaces to the problem again.
TEST(DiscreteProblem, RenumberedSpaceGetsANewStructure)
{
    MeshSharedPtr mesh = square_mesh(2, true);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    WeakForm<double> wf;
    wf.add_matrix_form(new LaplaceForm(0, 0));
    wf.add_matrix_form(new MassForm(0, 0));
    wf.add_vector_form(new SourceForm(
        0, [](double x, double) { return x; }, 1));
    DiscreteProblem<double> dp(&wf, space);
    CSCMatrix<double> a;
    SimpleVector<double> b;
    dp.assemble(nullptr, &a, &b);

    mesh->refine_all_elements();
    space->set_uniform_order(2);
    space->assign_dofs();
    dp.assemble(nullptr, &a, &b);
    ASSERT_EQ(a.get_size(), static_cast<unsigned int>(space->get_num_dofs()));

    DiscreteProblem<double> fresh(&wf, space);
    CSCMatrix<double> a_ref;
    SimpleVector<double> b_ref;
    fresh.assemble(nullptr, &a_ref, &b_ref);
    expect_same_matrix(a, a_ref, 1e-14);
    expect_same_vector(values(b), values(b_ref), 1e-14);
}

// A structure belongs to the matrix it was built into: a scratch matrix and vector assembled
// between two assemblies into the kept ones, after the space has changed, leave the kept ones
// to get the new structure and size of their own (as a dry assembly before every solve of an
// adapted space does).
TEST(DiscreteProblem, ScratchMatrixBetweenAssembliesLeavesTheKeptOneItsOwnStructure)
{
    MeshSharedPtr mesh = square_mesh(2, true);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    WeakForm<double> wf;
    wf.add_matrix_form(new LaplaceForm(0, 0));
    wf.add_matrix_form(new MassForm(0, 0));
    wf.add_vector_form(new SourceForm(
        0, [](double x, double) { return x; }, 1));
    DiscreteProblem<double> dp(&wf, space);
    CSCMatrix<double> a;
    SimpleVector<double> b;
    dp.assemble(nullptr, &a, &b);

    mesh->refine_all_elements();
    space->set_uniform_order(3);
    space->assign_dofs();
    for (int pass = 0; pass < 2; pass++) {
        CSCMatrix<double> scratch;
        SimpleVector<double> scratch_b;
        dp.assemble(nullptr, &scratch, &scratch_b);
        dp.assemble(nullptr, &a, &b);
        ASSERT_EQ(b.get_size(), static_cast<unsigned int>(space->get_num_dofs()));
    }

    DiscreteProblem<double> fresh(&wf, space);
    CSCMatrix<double> a_ref;
    SimpleVector<double> b_ref;
    fresh.assemble(nullptr, &a_ref, &b_ref);
    expect_same_matrix(a, a_ref, 1e-14);
    expect_same_vector(values(b), values(b_ref), 1e-14);
}

} // namespace
