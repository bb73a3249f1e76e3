// Meshes graded towards a corner far deeper than 63 levels: traversal, assembly and error
// calculation stay exact down to the deepest supported level, and refinement past it is refused.

#include "adapt/error_calculator.h"
#include "assembly_test_support.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"
#include "discrete_problem/discrete_problem.h"
#include "exception_message.h"
#include "formula_solution.h"
#include "function/transformable.h"
#include "mesh/traverse.h"
#include "space/space_h1.h"
#include "weakform/norm_form_vol.h"
#include "weakform/weakform.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;
using Vosmek::Vosmek2D::Testing::message_of;

namespace
{

/// The unit square as 2 x 2 squares, the square at the origin split `levels` times towards the
/// origin: the deepest elements lie at refinement level `levels`. Coordinates near the origin are
/// powers of two, so every vertex is exact.
MeshSharedPtr graded_to_origin(int levels)
{
    MeshSharedPtr mesh = square_mesh(2, false);
    Element* e = mesh->get_element(0);
    for (int k = 0; k < levels; k++) {
        mesh->refine_element_id(e->id);
        e = e->sons[0]; // the quarter at vertex 0, the origin
    }
    return mesh;
}

/// The active element at the origin.
Element* deepest(const MeshSharedPtr& mesh)
{
    Element* e = mesh->get_element(0);
    while (!e->active)
        e = e->sons[0];
    return e;
}

std::vector<Element*> active_elements(const MeshSharedPtr& mesh)
{
    std::vector<Element*> result;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element(id);
        if (e->used && e->active)
            result.push_back(e);
    }
    return result;
}

/// The rectangle {x0, x1, y0, y1} that sub-element `sub_idx` of the axis-parallel rectangle `e`
/// covers, following the son maps from the coarsest level; exact for dyadic coordinates.
std::array<double, 4> region(const Element* e, uint64_t sub_idx)
{
    std::vector<int> sons;
    for (; sub_idx != 0; sub_idx = (sub_idx - 1) / 8)
        sons.insert(sons.begin(), static_cast<int>((sub_idx - 1) % 8));
    // Reference interval [-1, 1] per direction.
    double lo[2] = {-1, -1}, hi[2] = {1, 1};
    for (int son : sons) {
        const TrfMatrix& m = quad_son_transforms[son];
        for (int k = 0; k < 2; k++) {
            const double a = lo[k], b = hi[k];
            const double centre = (a + b) / 2, half = (b - a) / 2;
            lo[k] = centre + half * (m.shift[k] - m.scale[k]);
            hi[k] = centre + half * (m.shift[k] + m.scale[k]);
        }
    }
    const double x0 = e->vn[0]->x, x1 = e->vn[2]->x, y0 = e->vn[0]->y, y1 = e->vn[2]->y;
    auto at = [](double a, double b, double t) { return a + (t + 1) / 2 * (b - a); };
    return {at(x0, x1, lo[0]), at(x0, x1, hi[0]), at(y0, y1, lo[1]), at(y0, y1, hi[1])};
}

std::array<double, 4> bounds(const Element* e)
{
    return {e->vn[0]->x, e->vn[2]->x, e->vn[0]->y, e->vn[2]->y};
}

const int deep_levels[] = {62, 63, 64, 65, 100, Mesh::max_refinement_level};

TEST(DeepRefinement, OneMeshIsTraversedElementByElement)
{
    for (int levels : deep_levels) {
        SCOPED_TRACE("levels = " + std::to_string(levels));
        MeshSharedPtr mesh = graded_to_origin(levels);
        Traverse traverse(1);
        const auto states = traverse.get_states({mesh});
        const std::vector<Element*> active = active_elements(mesh);
        ASSERT_EQ(states.size(), active.size());
        std::set<Element*> seen;
        for (const auto& state : states) {
            Element* e = state->e[0];
            EXPECT_TRUE(seen.insert(e).second) << "element #" << e->id << " twice";
            EXPECT_EQ(state->sub_idx[0], 0u);
            for (int edge = 0; edge < 4; edge++)
                EXPECT_EQ(state->bnd[edge], e->en[edge]->bnd != 0)
                    << "element #" << e->id << ", edge " << edge;
        }
    }
}

TEST(DeepRefinement, CoarseAndReferenceMeshesShareTheirRegions)
{
    for (int levels : {64, 100, Mesh::max_refinement_level - 1}) {
        SCOPED_TRACE("levels = " + std::to_string(levels));
        MeshSharedPtr coarse = graded_to_origin(levels);
        MeshSharedPtr fine = Mesh::ReferenceMeshCreator(coarse).create_ref_mesh();
        Traverse traverse(2);
        const auto states = traverse.get_states({coarse, fine});
        ASSERT_EQ(states.size(), active_elements(fine).size());
        for (const auto& state : states) {
            EXPECT_EQ(state->sub_idx[1], 0u);
            EXPECT_EQ(region(state->e[0], state->sub_idx[0]), bounds(state->e[1]))
                << "fine element #" << state->e[1]->id;
        }

        auto unimesh = std::make_shared<Mesh>();
        const auto unidata = Traverse().construct_union_mesh(
            2, std::vector<MeshSharedPtr>{coarse, fine}.data(), unimesh);
        EXPECT_EQ(unimesh->get_num_active_elements(), fine->get_num_active_elements());
        for (Element* u : active_elements(unimesh))
            EXPECT_EQ(region(unidata[0][u->id].e, unidata[0][u->id].idx), bounds(u));
    }
}

TEST(DeepRefinement, PoissonSolutionStaysBetweenCoarseAndExactEnergies)
{
    // -Laplace u = 1 on the unit square, u = 0 on its boundary. Grading adds functions to the
    // space, so the Galerkin energy c.b can only grow, and never past the exact one.
    const double exact_energy = 0.0351442537381415;
    DefaultEssentialBCConst<double> zero({"bottom", "right", "top", "left"}, 0.0);
    EssentialBCs bcs(&zero);
    auto energy = [&](const MeshSharedPtr& mesh, int p) {
        auto space = std::make_shared<H1Space<double>>(mesh, &bcs, p);
        WeakForm<double> wf;
        wf.add_matrix_form(new LaplaceForm(0, 0, SYM));
        wf.add_vector_form(new SourceForm(
            0, [](double, double) { return 1.0; }, /* source_order = */ 0));
        DiscreteProblem<double> dp(&wf, space);
        Vosmek::Algebra::CSCMatrix<double> matrix;
        Vosmek::Algebra::SimpleVector<double> rhs;
        dp.assemble(nullptr, &matrix, &rhs);
        Vosmek::Solvers::UMFPackLinearMatrixSolver<double> solver(&matrix, &rhs);
        solver.solve();
        double result = 0;
        for (int k = 0; k < space->get_num_dofs(); k++)
            result += solver.get_sln_vector()[k] * rhs.get(k);
        return result;
    };
    for (int p : {1, 2}) {
        const double coarse = energy(graded_to_origin(0), p);
        for (int levels : {64, 65, 100, Mesh::max_refinement_level}) {
            SCOPED_TRACE("p = " + std::to_string(p) + ", levels = " + std::to_string(levels));
            double graded = 0;
            ASSERT_NO_THROW(graded = energy(graded_to_origin(levels), p));
            EXPECT_GE(graded, coarse * (1 - 1e-12));
            EXPECT_LE(graded, exact_energy);
        }
    }
}

/// The gradient product u_x v_x + u_y v_y.
class GradientProduct : public NormFormVol<double>
{
public:
    GradientProduct() : NormFormVol<double>(0, 0) {}
    double value(int n, double* wt, Func<double>* u, Func<double>* v, Geom<double>*) const override
    {
        double sum = 0;
        for (int i = 0; i < n; i++)
            sum += wt[i] * (u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i]);
        return sum;
    }
};

TEST(DeepRefinement, ErrorsOfTheDeepestElementsAreTheirOwn)
{
    // Coarse u = x + y^2, fine u = x: the error density |grad y^2|^2 = 4 y^2 integrates to
    // 4/3 over the unit square, and to 4 h^4 / 3 over a square [0, h]^2 at the origin.
    using Formula = Testing::GradientFormula<4>;
    auto coarse_fn = [](double x, double y, double& v, double& dx, double& dy) {
        v = x + y * y;
        dx = 1;
        dy = 2 * y;
    };
    auto fine_fn = [](double x, double, double& v, double& dx, double& dy) {
        v = x;
        dx = 1;
        dy = 0;
    };
    for (int levels : {64, 100}) {
        SCOPED_TRACE("levels = " + std::to_string(levels));
        MeshSharedPtr mesh = graded_to_origin(levels);
        MeshSharedPtr fine_mesh = Mesh::ReferenceMeshCreator(mesh).create_ref_mesh();
        MeshFunctionSharedPtr<double> coarse = std::make_shared<Formula>(mesh, coarse_fn);
        MeshFunctionSharedPtr<double> fine = std::make_shared<Formula>(fine_mesh, fine_fn);
        GradientProduct form;
        ErrorCalculator<double> calc(ErrorAbsolute);
        calc.add_error_form(&form);
        calc.calculate_errors(coarse, fine, false);
        EXPECT_NEAR(calc.get_total_error_squared(), 4.0 / 3.0, 1e-13);
        for (int i = 0; i < calc.get_entry_count(); i++) {
            const ElementErrorEntry& entry = calc.get_element_entry(i);
            const auto b = bounds(mesh->get_element(entry.id));
            const double expected =
                4.0 / 3.0 * (b[1] - b[0]) * (std::pow(b[3], 3) - std::pow(b[2], 3));
            EXPECT_NEAR(*entry.error, expected, 1e-13 * std::max(expected, 1e-300))
                << "element #" << entry.id;
        }
    }
}

TEST(DeepRefinement, RefinementPastTheSupportedLevelIsRefused)
{
    MeshSharedPtr mesh = graded_to_origin(Mesh::max_refinement_level);
    Element* e = deepest(mesh);
    const int active = mesh->get_num_active_elements();
    const std::string message = message_of([&] { mesh->refine_element_id(e->id); });
    EXPECT_NE(message.find("128"), std::string::npos) << message;
    EXPECT_NE(message.find("0 -- 127"), std::string::npos) << message;
    EXPECT_THROW(mesh->refine_element_id(e->id, 1), Vosmek::Exceptions::ValueException);
    EXPECT_TRUE(e->active);
    EXPECT_EQ(mesh->get_num_active_elements(), active);
}

TEST(DeepRefinement, CoarseMeshTooFarAboveTheStateIsRefused)
{
    // The base mesh's element would reach 25 levels below itself: more than a transform holds.
    MeshSharedPtr base = graded_to_origin(0);
    MeshSharedPtr graded = graded_to_origin(25);
    Traverse traverse(2);
    const std::string message = message_of([&] { traverse.get_states({base, graded}); });
    EXPECT_NE(
        message.find("allowed range is 0 -- " + std::to_string(Transformable::max_transform_depth)),
        std::string::npos)
        << message;
}

} // namespace
