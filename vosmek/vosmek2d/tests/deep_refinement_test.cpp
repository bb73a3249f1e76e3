// Meshes graded towards a corner far deeper than 63 levels: traversal, neighbour search,
// sub-element transforms, assembly and error calculation stay exact down to the deepest supported
// level, also against meshes that are not refined there, and refinement past it is refused.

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
#include "mesh/sub_element_index.h"
#include "mesh/traverse.h"
#include "neighbor_search/neighbor_search.h"
#include "space/space_h1.h"
#include "weakform/norm_form_vol.h"
#include "weakform/weakform.h"

#include <algorithm>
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

/// [-1, 1]^2 as 2 x 2 squares, each split `levels` times towards the origin, its vertex 2, 3, 0
/// or 1: the walk meets the deep son first, second, third or last.
MeshSharedPtr graded_from_four_sides(int levels)
{
    MeshSharedPtr mesh = Testing::build_mesh(
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}},
        {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}});
    const int corner_at_origin[4] = {2, 3, 1, 0};
    for (int id = 0; id < 4; id++) {
        Element* e = mesh->get_element(id);
        for (int k = 0; k < levels; k++) {
            mesh->refine_element_id(e->id);
            e = e->sons[corner_at_origin[id]];
        }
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
/// covers, following the son maps from the coarsest level. Each son keeps a half or the whole of
/// each side, so near the origin every step is exact in physical coordinates (unlike reference
/// coordinates near -1).
std::array<double, 4> region(const Element* e, const SubElementIndex& sub_idx)
{
    double lo[2] = {e->vn[0]->x, e->vn[0]->y}, hi[2] = {e->vn[2]->x, e->vn[2]->y};
    for (int level = 0; level < sub_idx.depth(); level++) {
        const TrfMatrix& m = quad_son_transforms[sub_idx.son_at(level)];
        for (int k = 0; k < 2; k++) {
            // The son's part of the reference interval [-1, 1], as fractions 0, 1/2 or 1.
            const double from = (m.shift[k] - m.scale[k] + 1) / 2;
            const double to = (m.shift[k] + m.scale[k] + 1) / 2;
            const double a = lo[k], b = hi[k];
            lo[k] = a + from * (b - a);
            hi[k] = a + to * (b - a);
        }
    }
    return {lo[0], hi[0], lo[1], hi[1]};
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
        MeshSharedPtr mesh = graded_from_four_sides(levels);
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

TEST(DeepRefinement, UnrefinedMeshReachesTheDeepestRegions)
{
    // The base mesh's element covers regions down to the deepest level: its sub-element paths
    // are as long as the grading is deep.
    MeshSharedPtr base = graded_to_origin(0);
    for (int levels : {25, 64, Mesh::max_refinement_level}) {
        SCOPED_TRACE("levels = " + std::to_string(levels));
        MeshSharedPtr graded = graded_to_origin(levels);
        Traverse traverse(2);
        const auto states = traverse.get_states({base, graded});
        ASSERT_EQ(states.size(), active_elements(graded).size());
        int deepest_path = 0;
        for (const auto& state : states) {
            EXPECT_EQ(region(state->e[0], state->sub_idx[0]), bounds(state->e[1]))
                << "element #" << state->e[1]->id;
            deepest_path = std::max(deepest_path, state->sub_idx[0].depth());
        }
        EXPECT_EQ(deepest_path, levels);
    }
}

TEST(DeepRefinement, ErrorsAgainstAnUnrefinedMesh)
{
    // Coarse u = x + y^2 on the base mesh, fine u = x on the graded one: each base element's error
    // is the integral of 4 y^2 over it, collected from sub-elements as deep as 127 levels.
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
    MeshSharedPtr base = graded_to_origin(0);
    MeshSharedPtr graded = graded_to_origin(Mesh::max_refinement_level);
    MeshFunctionSharedPtr<double> coarse = std::make_shared<Formula>(base, coarse_fn);
    MeshFunctionSharedPtr<double> fine = std::make_shared<Formula>(graded, fine_fn);
    GradientProduct form;
    ErrorCalculator<double> calc(ErrorAbsolute);
    calc.add_error_form(&form);
    calc.calculate_errors(coarse, fine, false);
    EXPECT_NEAR(calc.get_total_error_squared(), 4.0 / 3.0, 1e-13);
    ASSERT_EQ(calc.get_entry_count(), 4);
    for (int i = 0; i < 4; i++) {
        const ElementErrorEntry& entry = calc.get_element_entry(i);
        const auto b = bounds(base->get_element(entry.id));
        EXPECT_NEAR(*entry.error,
                    4.0 / 3.0 * (b[1] - b[0]) * (std::pow(b[3], 3) - std::pow(b[2], 3)), 1e-13)
            << "element #" << entry.id;
    }
}

/// [-1, 0] x [0, 1] and [0, 1] x [0, 1], the left square graded `levels` times towards the origin,
/// the midpoint of their common edge's lower end: the right square's left edge meets elements of
/// every level.
MeshSharedPtr graded_beside_a_square(int levels)
{
    MeshSharedPtr mesh = Testing::build_mesh({{-1, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}},
                                             {{0, 1, 4, 5}, {1, 2, 3, 4}});
    Element* e = mesh->get_element(0);
    for (int k = 0; k < levels; k++) {
        mesh->refine_element_id(e->id);
        e = e->sons[1]; // the quarter at vertex 1, the origin
    }
    return mesh;
}

/// The halvings of the right square's left edge (edge 3, from (0, 1) down to the origin) that
/// lead to its piece y in [lo, 2 lo]: the half at the origin (son 0) while the piece is smaller,
/// then the half away from it (son 3). Sizes are powers of two.
std::vector<unsigned int> halvings_to(double lo, double length)
{
    std::vector<unsigned int> path;
    for (double size = 1; size > length; size /= 2)
        path.push_back(size / 2 > lo ? 0u : 3u);
    return path;
}

TEST(DeepRefinement, NeighboursAcrossEveryLevel)
{
    using Search = NeighborSearch<double>;
    const int levels = Mesh::max_refinement_level;
    MeshSharedPtr mesh = graded_beside_a_square(levels);
    Element* square = mesh->get_element(1);

    // Seen from the square: one neighbour per level, and two at the deepest.
    Search from_square(square, mesh);
    from_square.set_active_edge(3);
    EXPECT_EQ(from_square.get_neighborhood_type(), Search::Smaller);
    ASSERT_EQ(from_square.n_neighbors, levels + 1);
    for (int k = 0; k < from_square.n_neighbors; k++) {
        Element* small = from_square.neighbors[k];
        const double lo = small->vn[0]->y, length = small->vn[3]->y - lo;
        EXPECT_EQ(small->vn[1]->x, 0.0);
        const Transformations& path = from_square.central_transformations[k];
        EXPECT_EQ(std::vector<unsigned int>(path.transf, path.transf + path.num_levels),
                  halvings_to(lo, length))
            << "neighbour " << k << " at y = " << lo;
        EXPECT_TRUE(from_square.neighbor_transformations[k].empty());

        // Seen from the small element: the square, reached by the same halvings.
        Search from_small(small, mesh);
        from_small.set_active_edge(1);
        EXPECT_EQ(from_small.get_neighborhood_type(), Search::Larger);
        ASSERT_EQ(from_small.n_neighbors, 1);
        EXPECT_EQ(from_small.neighbors[0], square);
        const Transformations& back = from_small.neighbor_transformations[0];
        EXPECT_EQ(std::vector<unsigned int>(back.transf, back.transf + back.num_levels),
                  halvings_to(lo, length));
    }
}

TEST(DeepRefinement, SubElementIndexKeepsEveryLevel)
{
    // Paths across the 64-bit word boundaries of the index, down to the deepest level.
    for (int depth : {1, 20, 21, 22, 42, 43, 64, 126, SubElementIndex::max_depth}) {
        SCOPED_TRACE("depth = " + std::to_string(depth));
        SubElementIndex index;
        std::vector<int> sons;
        for (int level = 0; level < depth; level++) {
            sons.push_back((level * 5 + depth) % 8);
            index = index.son(sons.back());
        }
        ASSERT_EQ(index.depth(), depth);
        for (int level = 0; level < depth; level++)
            EXPECT_EQ(index.son_at(level), sons[level]) << "level " << level;
        SubElementIndex up = index;
        for (int level = depth - 1; level >= 0; level--) {
            up = up.parent();
            SubElementIndex again;
            for (int k = 0; k < level; k++)
                again = again.son(sons[k]);
            EXPECT_EQ(up, again) << "level " << level;
        }
        EXPECT_TRUE(up.is_identity());
    }
    // A 64-bit index of digits son + 1 names the same path.
    EXPECT_EQ(SubElementIndex(8 * 5 + 3), SubElementIndex().son(4).son(2));
    uint64_t deepest_64 = 0;
    for (int level = 0; level < 21; level++)
        deepest_64 = 8 * deepest_64 + 8;
    EXPECT_EQ(SubElementIndex(deepest_64).depth(), 21);
    EXPECT_EQ(SubElementIndex(deepest_64).son_at(20), 7);

    SubElementIndex deepest;
    for (int level = 0; level < SubElementIndex::max_depth; level++)
        deepest = deepest.son(7);
    EXPECT_THROW(deepest.son(0), Vosmek::Exceptions::ValueException);
    EXPECT_THROW(SubElementIndex().son(8), Vosmek::Exceptions::ValueException);
}

} // namespace
