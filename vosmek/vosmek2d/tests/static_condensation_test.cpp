#include "assembly_test_support.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/parallel_team.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"
#include "discrete_problem/discrete_problem.h"
#include "exception_message.h"
#include "function/zero_solution.h"
#include "space/space_h1.h"
#include "thread_count.h"
#include "weakform/weakform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;
using Testing::message_of;
using Vosmek::Ord;
using Vosmek::Algebra::CSCMatrix;
using Vosmek::Algebra::SimpleVector;

namespace
{

/// Integral of (b . grad u) v with b = (1, 0.5): makes every block of the element matrix
/// unsymmetric.
class ConvectionForm : public MatrixFormVol<double>
{
public:
    ConvectionForm(unsigned int i, unsigned int j) : MatrixFormVol<double>(i, j) {}
    double value(int n, double* wt, Func<double>**, Func<double>* u, Func<double>* v, Geom<double>*,
                 Func<double>**) const override
    {
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum += wt[k] * (u->dx[k] + 0.5 * u->dy[k]) * v->val[k];
        return sum;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* u, Func<Ord>* v, Geom<Ord>*,
            Func<Ord>**) const override
    {
        return u->dx * v->val;
    }
    ConvectionForm* clone() const override { return new ConvectionForm(*this); }
};

struct Case {
    std::string name;
    bool triangles;
    int order;
    /// Refines element 0 once, so that its sons meet their neighbours at hanging nodes.
    bool hanging_nodes;
    bool two_fields;
    int threads;
    /// Whether the elements have bubbles to condense.
    bool condenses = true;
    /// 0: an unsymmetric convection term; 1: only symmetric forms, the Laplacian positive;
    /// -1: only symmetric forms, the Laplacian negative (interior blocks not positive definite).
    int symmetric = 0;
    /// Squares per side of the mesh.
    int squares = 3;
    /// The Laplacian the only matrix form (with the symmetric forms): each element system is one
    /// symmetric block.
    bool laplacian_only = false;
    /// The second field on a copy of the mesh refined elsewhere (element 4 split): the union of
    /// the meshes cuts elements of both, whose bubbles stay in the condensed system.
    bool meshes_apart = false;
};

/// Two coupled fields (the second of higher order) or one, with a Dirichlet side, a Robin side,
/// a flux and an unsymmetric convection term (or symmetric forms only); solved once whole and
/// once condensed.
struct Problem {
    explicit Problem(const Case& c)
        : left0("left", 0.5), left1("left", -1.0), bcs0(&left0), bcs1(&left1),
          wf(c.two_fields ? 2 : 1)
    {
        mesh = square_mesh(c.squares, c.triangles);
        if (c.hanging_nodes)
            mesh->refine_element_id(0, 0);
        spaces.push_back(std::make_shared<H1Space<double>>(mesh, &bcs0, c.order));
        if (c.two_fields) {
            MeshSharedPtr second = mesh;
            if (c.meshes_apart) {
                second = std::make_shared<Mesh>();
                second->copy(mesh);
                second->refine_element_id(4, 0);
            }
            spaces.push_back(std::make_shared<H1Space<double>>(second, &bcs1, c.order + 1));
        }
        Space<double>::assign_dofs(spaces);
        for (unsigned int k = 0; k < spaces.size(); k++) {
            const double laplacian = c.symmetric < 0 ? -1.0 - k : 1.0 + k;
            wf.add_matrix_form(new LaplaceForm(k, k, SYM, laplacian));
            if (c.symmetric == 0)
                wf.add_matrix_form(new ConvectionForm(k, k));
            if (!c.laplacian_only) {
                wf.add_matrix_form(
                    new MassForm(k, k, c.symmetric != 0 ? SYM : NONSYM, /* times_x = */ true));
                auto* robin = new SurfaceMassForm(k, k);
                robin->set_area("right");
                wf.add_matrix_form_surf(robin);
            }
            wf.add_vector_form(new SourceForm(
                k, [](double x, double y) { return x * x + y; }, 2));
            auto* flux = new SurfaceSourceForm(k, 3.0);
            flux->set_area("top");
            wf.add_vector_form_surf(flux);
        }
        if (c.two_fields) {
            wf.add_matrix_form(new MassForm(0, 1, SYM));
            if (c.symmetric == 0)
                wf.add_matrix_form(new ConvectionForm(1, 0));
        }
    }

    /// The coefficients of all DOFs.
    /// @param forms the weak form to solve (null: the problem's own)
    std::vector<double> solve(bool condensed, int threads,
                              CondensedElementStore<double>* store = nullptr,
                              WeakForm<double>* forms = nullptr)
    {
        Testing::ScopedThreadCount count(threads);
        // Every thread takes part in the assembly and the completion, however small the system.
        std::optional<Vosmek::Testing::FullTeams> full_teams;
        if (threads > 1)
            full_teams.emplace();
        DiscreteProblem<double> dp;
        dp.set_spaces(spaces);
        dp.set_weak_formulation(forms != nullptr ? forms : &wf);
        dp.set_linear(true, true);
        dp.set_static_condensation(condensed);
        dp.set_condensed_element_store(store);
        CSCMatrix<double> matrix;
        SimpleVector<double> rhs;
        dp.assemble(nullptr, &matrix, &rhs);
        last_size = static_cast<int>(matrix.get_size());
        Vosmek::Solvers::UMFPackLinearMatrixSolver<double> solver(&matrix, &rhs);
        solver.solve();
        std::vector<double> x(Space<double>::get_num_dofs(spaces));
        if (!condensed) {
            std::copy_n(solver.get_sln_vector(), x.size(), x.begin());
            return x;
        }
        EXPECT_EQ(dp.get_num_condensed_dofs(), last_size);
        dp.complete_condensed_solution(solver.get_sln_vector(), x.data());
        return x;
    }

    DefaultEssentialBCConst<double> left0, left1;
    EssentialBCs bcs0, bcs1;
    MeshSharedPtr mesh;
    Vosmek::vector<SpaceSharedPtr<double>> spaces;
    WeakForm<double> wf;
    int last_size = 0;
};

class CondensedSolve : public ::testing::TestWithParam<Case>
{
};

// Eliminating the bubbles element by element and recovering them after the solve gives the
// solution of the whole system, from a system of only the other DOFs.
TEST_P(CondensedSolve, EqualsTheWholeSolve)
{
    Problem problem(GetParam());
    const std::vector<double> whole = problem.solve(false, 1);
    const int whole_size = problem.last_size;
    const std::vector<double> condensed = problem.solve(true, GetParam().threads);
    if (GetParam().condenses)
        EXPECT_LT(problem.last_size, whole_size);
    else
        EXPECT_EQ(problem.last_size, whole_size);
    ASSERT_EQ(whole.size(), condensed.size());
    double scale = 0;
    for (double v : whole)
        scale = std::max(scale, std::fabs(v));
    for (std::size_t k = 0; k < whole.size(); k++)
        EXPECT_NEAR(condensed[k], whole[k], 1e-11 * scale) << "DOF " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, CondensedSolve,
    ::testing::Values(
        Case{"Triangles", true, 4, false, false, 1},
        Case{"QuadsWithHangingNodes", false, 5, true, false, 1},
        Case{"TrianglesWithHangingNodesOnFourThreads", true, 3, true, false, 4},
        Case{"TwoCoupledFields", false, 3, true, true, 4},
        // Quadrilaterals of order 1 have no bubbles: nothing is condensed.
        Case{"NoBubbles", false, 1, false, false, 1, false},
        // Symmetric interior blocks: positive definite ones take a Cholesky
        // factor, the others the LU factorization.
        Case{"SymmetricHighOrderQuads", false, 8, true, false, 1, true, 1},
        // Interior counts of every remainder by four: 3, 6 and 36 bubbles (49 above).
        Case{"SymmetricTrianglesOfOrderFour", true, 4, true, false, 1, true, 1},
        Case{"SymmetricTrianglesOfOrderFive", true, 5, false, false, 1, true, 1},
        Case{"SymmetricQuadsOfOrderSeven", false, 7, false, false, 1, true, 1},
        Case{"SymmetricTwoFieldsOnFourThreads", false, 3, true, true, 4, true, 1},
        Case{"SymmetricIndefiniteTriangles", true, 4, false, false, 1, true, -1},
        // Many elements shared among the threads.
        Case{"ManyHighOrderQuadsOnFourThreads", false, 8, false, false, 4, true, 0, 14},
        // One symmetric block per element, condensed from its upper triangle:
        // scaled by the constraints of hanging nodes and lifted by the Dirichlet
        // side, or as the form gives it; factored by Cholesky or by LU.
        Case{"LaplacianAloneOnQuadsWithHangingNodes", false, 6, true, false, 1, true, 1, 3, true},
        Case{"NegativeLaplacianAloneOnTriangles", true, 4, true, false, 1, true, -1, 3, true},
        // Meshes refined apart: the elements they cut keep their bubbles.
        Case{"TwoFieldsOnMeshesRefinedApart", false, 3, true, true, 4, true, 0, 3, false, true},
        Case{"SymmetricTwoFieldsOnTrianglesRefinedApart", true, 4, true, true, 1, true, 1, 3, false,
             true}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Elements whose systems did not change since the last assembly take their condensed blocks from
// the store; the solution is the same to the last bit as without the store, before and after a
// refinement that changes some elements and renumbers every DOF. Symmetric systems, whose blocks
// keep one triangle of their condensed matrix, give the same solutions too.
TEST(StaticCondensation, KeptElementSystemsGiveTheSameSolution)
{
    const std::pair<int, int> runs[] = {{0, 1}, {0, 4}, {1, 1}, {1, 4}};
    for (const auto& [symmetric, threads] : runs) {
        SCOPED_TRACE(symmetric ? "symmetric" : "unsymmetric");
        Problem problem(Case{"", false, 4, true, true, threads, true, symmetric});
        // Several threads add into the matrix in any order: their sums agree to round-off.
        auto expect_same = [&](const std::vector<double>& kept, const std::vector<double>& whole) {
            ASSERT_EQ(kept.size(), whole.size());
            if (threads == 1)
                EXPECT_EQ(kept, whole);
            else
                for (std::size_t k = 0; k < whole.size(); k++)
                    EXPECT_NEAR(kept[k], whole[k], 1e-12 * (1 + std::fabs(whole[k]))) << k;
        };
        CondensedElementStore<double> store;
        expect_same(problem.solve(true, threads, &store), problem.solve(true, threads));
        EXPECT_EQ(store.get_reused(), 0u);
        expect_same(problem.solve(true, threads, &store), problem.solve(true, threads));
        const std::size_t elements = store.get_count();
        EXPECT_EQ(store.get_reused(), elements);

        // A son of the refined element refined again: only its sons are new, the neighbours'
        // lists hold the same functions (the small side of a hanging node is constrained).
        problem.mesh->refine_element_id(problem.mesh->get_element(0)->sons[2]->id, 0);
        for (int k = 0; k < 2; k++)
            problem.spaces[k]->set_uniform_order(4 + k);
        Space<double>::assign_dofs(problem.spaces);
        expect_same(problem.solve(true, threads, &store), problem.solve(true, threads));
        EXPECT_EQ(store.get_count(), elements + 3);
        EXPECT_EQ(store.get_reused(), elements - 1);

        // A lower order on one element lowers the order of its edges: the neighbours that share
        // them have other systems too.
        problem.spaces[0]->set_element_order(problem.mesh->get_element(4)->id, 2);
        Space<double>::assign_dofs(problem.spaces);
        expect_same(problem.solve(true, threads, &store), problem.solve(true, threads));
        EXPECT_LT(store.get_reused(), store.get_count() - 1);
        EXPECT_GT(store.get_reused(), 0u);
    }
}

// Where the components' meshes differ, the elements that both meshes hold whole keep their
// systems, and the parts of the elements that one mesh splits are assembled anew: the solution is
// that of a whole assembly.
TEST(StaticCondensation, ElementsOfBothMeshesKeepTheirSystemsWhereTheMeshesDiffer)
{
    Problem problem(Case{"", false, 3, false, true, 1, true, 0, 3, false, true});
    CondensedElementStore<double> store;
    const std::vector<double> whole = problem.solve(true, 1);
    EXPECT_EQ(problem.solve(true, 1, &store), whole);
    EXPECT_EQ(problem.solve(true, 1, &store), whole);
    // Of the 9 squares, element 4 is split into 4 parts in the union: 12 states, the 8 whole
    // ones kept.
    EXPECT_EQ(store.get_count(), 12u);
    EXPECT_EQ(store.get_reused(), 8u);
}

/// The Laplacian, counting the element blocks it evaluates (over all its clones).
class CountingLaplaceForm : public LaplaceForm
{
public:
    CountingLaplaceForm() : LaplaceForm(0, 0), count(std::make_shared<std::atomic<int>>(0)) {}
    bool values(int n, double* wt, Func<double>** u_ext, int nu, Func<double>** u, int nv,
                Func<double>** v, Geom<double>* e, Func<double>** ext, bool upper,
                double* block) const override
    {
        ++*count;
        return LaplaceForm::values(n, wt, u_ext, nu, u, nv, v, e, ext, upper, block);
    }
    CountingLaplaceForm* clone() const override { return new CountingLaplaceForm(*this); }

    std::shared_ptr<std::atomic<int>> count;
};

// When every form is position independent, elements of the same shape, size and lists share one
// condensed system, in one assembly as from one to the next: fewer systems are evaluated than
// there are elements, and the solution is the same to the last bit. Sons of a refined element
// are smaller, with their own systems.
TEST(StaticCondensation, PositionIndependentFormsShareTheSystemsOfEqualElements)
{
    Problem problem(Case{"", false, 4, true, false, 1, true, 1, 4});
    auto make_forms = [](bool independent, CountingLaplaceForm*& laplace) {
        auto forms = std::make_unique<WeakForm<double>>(1);
        laplace = new CountingLaplaceForm();
        forms->add_matrix_form(laplace);
        // A constant source: position independent in truth.
        auto* source = new SourceForm(
            0, [](double, double) { return 2.0; }, 0);
        forms->add_vector_form(source);
        laplace->position_independent = source->position_independent = independent;
        return forms;
    };
    CountingLaplaceForm *shared_laplace = nullptr, *alone_laplace = nullptr;
    auto shared_forms = make_forms(true, shared_laplace);
    auto alone_forms = make_forms(false, alone_laplace);

    CondensedElementStore<double> store;
    const std::vector<double> alone = problem.solve(true, 1, nullptr, alone_forms.get());
    EXPECT_EQ(problem.solve(true, 1, &store, shared_forms.get()), alone);
    const int elements = problem.mesh->get_num_active_elements();
    EXPECT_EQ(*alone_laplace->count, elements);
    EXPECT_LT(*shared_laplace->count, elements / 2);
    EXPECT_GT(*shared_laplace->count, 1);
    EXPECT_EQ(store.get_reused(), 0u);

    // The next assembly finds every system in the store.
    const int evaluated = *shared_laplace->count;
    EXPECT_EQ(problem.solve(true, 1, &store, shared_forms.get()), alone);
    EXPECT_EQ(*shared_laplace->count, evaluated);
    EXPECT_EQ(store.get_reused(), store.get_count());

    // A form that is not position independent keeps each element's system its own.
    CondensedElementStore<double> own;
    problem.solve(true, 1, &own, alone_forms.get());
    EXPECT_EQ(*alone_laplace->count, 2 * elements);
}

// Under forms that are also scale invariant, an element takes the system of one that differs
// from it only by a power of two in size: after every element is split, the sons away from the
// Dirichlet side find their systems among those of the elements before, and the solution is the
// same to the last bit. Without the promise, the sons' systems are all new.
TEST(StaticCondensation, ScaleInvariantFormsShareSystemsAcrossSizes)
{
    auto evaluated_after_split = [&](bool invariant, std::vector<double>& kept,
                                     std::vector<double>& alone) {
        Problem fresh(Case{"", false, 4, false, false, 1, true, 1, 3});
        WeakForm<double> forms(1);
        auto* laplace = new CountingLaplaceForm();
        laplace->position_independent = true;
        laplace->scale_invariant = invariant;
        forms.add_matrix_form(laplace);
        CondensedElementStore<double> store;
        fresh.solve(true, 1, &store, &forms);
        fresh.mesh->refine_all_elements(0);
        fresh.spaces[0]->set_uniform_order(4);
        Space<double>::assign_dofs(fresh.spaces);
        const int before = *laplace->count;
        kept = fresh.solve(true, 1, &store, &forms);
        const int evaluated = *laplace->count - before;
        alone = fresh.solve(true, 1, nullptr, &forms);
        return evaluated;
    };
    std::vector<double> kept, alone, kept_plain, alone_plain;
    const int invariant = evaluated_after_split(true, kept, alone);
    const int plain = evaluated_after_split(false, kept_plain, alone_plain);
    EXPECT_EQ(kept, alone);
    EXPECT_EQ(kept_plain, alone_plain);
    EXPECT_EQ(kept, kept_plain);
    EXPECT_GT(plain, invariant);
    EXPECT_GT(invariant, 0);
}

// The store on its own: keys that share a hash find their own blocks, a key of the assembly
// before the last is forgotten, slots left without a block are not kept, and another weak form
// empties the store.
TEST(StaticCondensation, StoreFindsEachKeyAmongThoseOfItsHash)
{
    using Store = CondensedElementStore<double>;
    auto block = [](double value) {
        auto made = std::make_shared<Store::Block>();
        made->schur_rhs = {value};
        return std::shared_ptr<const Store::Block>(made);
    };
    const Store::Key a{1, 2, 3}, b{1, 2, 4}, c{7}, d{1, 2, 3, 0};
    const std::size_t shared_hash = Store::hash(a);
    WeakForm<double> wf, other_wf;
    Store store;
    store.begin(4, &wf);
    store.keep(0, Store::Key(a), shared_hash, block(1), false);
    store.keep(1, Store::Key(b), shared_hash, block(2), false);
    store.keep(3, Store::Key(c), Store::hash(c), block(3), false);
    store.end();
    EXPECT_EQ(store.get_count(), 4u);
    EXPECT_EQ(store.get_reused(), 0u);
    auto value = [&](const Store::Key& key, std::size_t key_hash) {
        const auto found = store.find(key, key_hash);
        return found == nullptr ? 0.0 : found->schur_rhs[0];
    };
    EXPECT_EQ(value(a, shared_hash), 1.0);
    EXPECT_EQ(value(b, shared_hash), 2.0);
    EXPECT_EQ(value(c, Store::hash(c)), 3.0);
    EXPECT_EQ(value(d, shared_hash), 0.0);
    EXPECT_EQ(value(c, shared_hash), 0.0);

    // The next assembly takes b's block again and makes d's; a is not kept.
    store.begin(2, &wf);
    store.keep(0, Store::Key(b), shared_hash, store.find(b, shared_hash), true);
    store.keep(1, Store::Key(d), shared_hash, block(4), false);
    store.end();
    EXPECT_EQ(store.get_reused(), 1u);
    EXPECT_EQ(value(a, shared_hash), 0.0);
    EXPECT_EQ(value(b, shared_hash), 2.0);
    EXPECT_EQ(value(d, shared_hash), 4.0);
    EXPECT_EQ(value(c, Store::hash(c)), 0.0);

    store.begin(1, &other_wf);
    EXPECT_EQ(value(b, shared_hash), 0.0);
    store.abandon();
}

// A store with a companion takes the companion's blocks that it lacks itself, when they were made
// with the same weak form, time and time step: a second assembly of the same spaces through
// another store evaluates nothing and gives the same solution; another time, another time step
// or another weak form finds nothing there. Its own block of a key comes first, and it keeps only
// what its own assembly used.
TEST(StaticCondensation, StoreTakesTheBlocksOfItsCompanion)
{
    Problem problem(Case{"", false, 4, true, false, 1});
    const std::vector<double> whole = problem.solve(true, 1);
    CondensedElementStore<double> fine, coarse;
    coarse.set_companion(&fine);
    EXPECT_EQ(problem.solve(true, 1, &fine), whole);
    EXPECT_EQ(problem.solve(true, 1, &coarse), whole);
    ASSERT_GT(coarse.get_count(), 0u);
    EXPECT_EQ(coarse.get_reused(), coarse.get_count());

    // The companion's blocks of another time are not this assembly's.
    problem.wf.set_current_time(1.0);
    CondensedElementStore<double> later;
    later.set_companion(&fine);
    EXPECT_EQ(problem.solve(true, 1, &later), whole);
    EXPECT_EQ(later.get_reused(), 0u);

    using Store = CondensedElementStore<double>;
    auto block = [](double value) {
        auto made = std::make_shared<Store::Block>();
        made->schur_rhs = {value};
        return std::shared_ptr<const Store::Block>(made);
    };
    const Store::Key a{1, 2, 3}, b{4};
    WeakForm<double> wf, other_wf;
    Store own, other;
    own.set_companion(&other);
    auto value = [&](const Store::Key& key) {
        const auto found = own.find(key, Store::hash(key));
        return found == nullptr ? 0.0 : found->schur_rhs[0];
    };
    other.begin(2, &wf);
    other.keep(0, Store::Key(a), Store::hash(a), block(1), false);
    other.keep(1, Store::Key(b), Store::hash(b), block(2), false);
    other.end();
    own.begin(1, &wf);
    EXPECT_EQ(value(a), 1.0);
    own.keep(0, Store::Key(b), Store::hash(b), block(3), false);
    own.end();
    own.begin(1, &wf);
    EXPECT_EQ(value(b), 3.0);
    EXPECT_EQ(value(a), 1.0);
    own.abandon();
    wf.set_current_time_step(0.5);
    own.begin(1, &wf);
    EXPECT_EQ(value(a), 0.0);
    own.abandon();
    own.begin(1, &other_wf);
    EXPECT_EQ(value(a), 0.0);
    own.abandon();
}

// Forms that read an external function may give another system on the same element: the store
// is left alone.
TEST(StaticCondensation, StoreIsNotUsedWithExternalFunctions)
{
    Case c{"", false, 3, false, false, 1};
    Problem problem(c);
    CondensedElementStore<double> store;
    problem.solve(true, 1, &store);
    ASSERT_GT(store.get_count(), 0u);
    auto field = std::make_shared<ZeroSolution<double>>(problem.mesh);
    problem.wf.set_ext(field);
    CondensedElementStore<double> unused;
    problem.solve(true, 1, &unused);
    EXPECT_EQ(unused.get_count(), 0u);
}

TEST(StaticCondensation, MisuseIsReported)
{
    Case c{"", false, 3, false, false, 1};
    Problem problem(c);
    DiscreteProblem<double> dp;
    dp.set_spaces(problem.spaces);
    dp.set_weak_formulation(&problem.wf);
    dp.set_linear(true, true);
    dp.set_static_condensation(true);
    std::vector<double> x(10);
    EXPECT_EQ(message_of([&] { dp.complete_condensed_solution(x.data(), x.data()); }),
              "No condensed system has been assembled.");
    EXPECT_EQ(message_of([&] { dp.get_num_condensed_dofs(); }),
              "No condensed system has been assembled.");
    CSCMatrix<double> matrix;
    SimpleVector<double> rhs;
    const std::string together =
        "Static condensation assembles the matrix and the right-hand side together.";
    EXPECT_EQ(message_of([&] { dp.assemble(nullptr, &matrix, nullptr); }), together);
    EXPECT_EQ(message_of([&] { dp.assemble(nullptr, &rhs); }), together);
}

// Without a form that determines them, the bubbles have no equation of their own.
TEST(StaticCondensation, SingularInteriorBlockIsReported)
{
    Case c{"", false, 3, false, false, 1};
    Problem problem(c);
    WeakForm<double> wf;
    wf.add_matrix_form_surf(new SurfaceMassForm(0, 0));
    wf.add_vector_form(new SourceForm(
        0, [](double, double) { return 1.0; }, 0));
    DiscreteProblem<double> dp(&wf, problem.spaces[0]);
    dp.set_linear(true, true);
    dp.set_static_condensation(true);
    CSCMatrix<double> matrix;
    SimpleVector<double> rhs;
    EXPECT_EQ(message_of([&] {
                  dp.assemble(nullptr, &matrix, &rhs);
              }).rfind("Static condensation: the interior block of element ", 0),
              0u);
}

} // namespace
