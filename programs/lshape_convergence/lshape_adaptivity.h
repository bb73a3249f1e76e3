#pragma once
// The L-shaped domain (-1, 1)^2 without the quadrant x > 0, y < 0, with the Laplace equation and
// the exact solution u = r^(2/3) sin(2 theta / 3) (theta from 0 to 3 pi / 2): its gradient is
// singular at the re-entrant corner. Solved by h-, hp- and uniform refinement; each run returns its
// convergence history (DOFs, estimated and exact relative errors, time).
//
// Shared by the program lshape_convergence and the engine's convergence test.

#include "adapt/adapt.h"
#include "adapt/adapt_stopping_criterion_single_element.h"
#include "adapt/default_error_calculator.h"
#include "adapt/error_calculator.h"
#include "boundary_conditions/default_essential_bc_non_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/solvers/cholmod_linear_matrix_solver.h"
#include "discrete_problem/discrete_problem.h"
#include "function/exact_solution_scalar.h"
#include "function/solution.h"
#include "mesh/mesh.h"
#include "mesh/mesh_file_helpers.h"
#include "refinement_selectors/h1_proj_based_selector.h"
#include "refinement_selectors/h_only_selector.h"
#include "space/space_h1.h"
#include "weakform/default_norm_form_vol.h"
#include "weakform/gradient_products.h"
#include "weakform/matrix_form_vol.h"
#include "weakform/weakform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vosmek::Vosmek2D::LShape
{

inline const double pi = std::acos(-1.0);

/// u = r^(2/3) sin(2 theta / 3), theta in [0, 2 pi), and its gradient at (x, y).
inline double corner_solution(double x, double y, double& dx, double& dy)
{
    const double r2 = x * x + y * y;
    if (r2 == 0.0) {
        dx = dy = 0.0;
        return 0.0;
    }
    // r^a = (r^2)^(1/3); grad(r^a sin(a t)) = a r^(a-2) (x sin(a t) - y cos(a t),
    // y sin(a t) + x cos(a t)).
    const double a = 2.0 / 3.0;
    double t = std::atan2(y, x);
    if (t < 0)
        t += 2.0 * pi;
    const double ra = std::cbrt(r2);
    const double s = std::sin(a * t), c = std::cos(a * t);
    const double f = a * ra / r2;
    dx = f * (x * s - y * c);
    dy = f * (y * s + x * c);
    return ra * s;
}

#if defined(__x86_64__) && defined(__GLIBC__)
// The vector forms of the C library's functions (its vector math library, linked with the math
// library): four points per call where the processor has AVX2.
extern "C" {
__attribute__((target("avx2"))) __m256d _ZGVdN4vv_atan2(__m256d y, __m256d x);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_cbrt(__m256d x);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_sin(__m256d x);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_cos(__m256d x);
}

/// corner_solution at the four points (x[i], y[i]) with the vector functions, each within a few
/// units in the last place of its scalar form.
__attribute__((target("avx2"))) inline void corner_solution_4(const double* x, const double* y,
                                                              double* u, double* dx, double* dy)
{
    const __m256d px = _mm256_loadu_pd(x), py = _mm256_loadu_pd(y);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d r2 = _mm256_add_pd(_mm256_mul_pd(px, px), _mm256_mul_pd(py, py));
    __m256d t = _ZGVdN4vv_atan2(py, px);
    t = _mm256_add_pd(t, _mm256_and_pd(_mm256_cmp_pd(t, zero, _CMP_LT_OQ), _mm256_set1_pd(2 * pi)));
    const __m256d a = _mm256_set1_pd(2.0 / 3.0);
    const __m256d at = _mm256_mul_pd(a, t);
    const __m256d ra = _ZGVdN4v_cbrt(r2);
    const __m256d s = _ZGVdN4v_sin(at), c = _ZGVdN4v_cos(at);
    const __m256d f = _mm256_div_pd(_mm256_mul_pd(a, ra), r2);
    // At the corner itself everything is zero.
    const __m256d away = _mm256_cmp_pd(r2, zero, _CMP_NEQ_OQ);
    const __m256d gx = _mm256_mul_pd(f, _mm256_sub_pd(_mm256_mul_pd(px, s), _mm256_mul_pd(py, c)));
    const __m256d gy = _mm256_mul_pd(f, _mm256_add_pd(_mm256_mul_pd(py, s), _mm256_mul_pd(px, c)));
    _mm256_storeu_pd(u, _mm256_and_pd(away, _mm256_mul_pd(ra, s)));
    _mm256_storeu_pd(dx, _mm256_and_pd(away, gx));
    _mm256_storeu_pd(dy, _mm256_and_pd(away, gy));
}
#endif

/// corner_solution at the points (x[i], y[i]), i < n: four at a time with the vector functions
/// where the processor has AVX2 (the results within round-off of corner_solution's), the others
/// one by one.
inline void corner_solutions(int n, const double* x, const double* y, double* u, double* dx,
                             double* dy)
{
    int i = 0;
#if defined(__x86_64__) && defined(__GLIBC__)
    static const bool vectors = __builtin_cpu_supports("avx2");
    if (vectors)
        for (; i + 4 <= n; i += 4)
            corner_solution_4(x + i, y + i, u + i, dx + i, dy + i);
#endif
    for (; i < n; i++)
        u[i] = corner_solution(x[i], y[i], dx[i], dy[i]);
}

/// The exact solution as the Dirichlet data reads it.
class ExactSolution : public ExactSolutionScalar<double>
{
public:
    explicit ExactSolution(MeshSharedPtr mesh) : ExactSolutionScalar<double>(std::move(mesh)) {}

    double value(double x, double y) const override
    {
        double dx, dy;
        return corner_solution(x, y, dx, dy);
    }
    void derivatives(double x, double y, double& dx, double& dy) const override
    {
        corner_solution(x, y, dx, dy);
    }
    Ord ord(double, double) const override { return Ord(20); }
    std::unique_ptr<MeshFunction<double>> clone() const override
    {
        return std::make_unique<ExactSolution>(this->mesh);
    }
};

/// The exact solution's values and gradients at the quadrature points of elements, kept from one
/// exact error to the next. Adaptation changes a few elements per step, and the copy of the mesh
/// refined towards the corner repeats the others, whose points come out the same to the bit: their
/// values are taken from the error before instead of being evaluated again, so they are the same
/// numbers. Entries that an error did not use are dropped after it. Threads may evaluate at once;
/// errors follow one another.
class CornerValueStore
{
public:
    /// u, du/dx and du/dy at the points (x[i], y[i]), i < np, as corner_solutions gives them.
    void evaluate(int np, const double* x, const double* y, double* value, double* dx, double* dy)
    {
        const std::uint64_t key = key_of(np, x, y);
        std::shared_ptr<const Entry> entry;
        // The error before is over: its entries are only read while this one runs.
        const auto found = previous.find(key);
        if (found != previous.end() && found->second->holds(np, x, y)) {
            entry = found->second;
        } else {
            auto fresh = std::make_shared<Entry>();
            // Every value is written below: the memory is not cleared first.
            fresh->size = 5 * static_cast<std::size_t>(np);
            fresh->data.reset(new double[fresh->size]);
            double* d = fresh->data.get();
            std::copy(x, x + np, d);
            std::copy(y, y + np, d + np);
            corner_solutions(np, x, y, d + 2 * np, d + 3 * np, d + 4 * np);
            entry = std::move(fresh);
        }
        const double* d = entry->data.get();
        std::copy(d + 2 * np, d + 3 * np, value);
        std::copy(d + 3 * np, d + 4 * np, dx);
        std::copy(d + 4 * np, d + 5 * np, dy);
        const std::lock_guard<std::mutex> lock(mutex);
        current.emplace(key, std::move(entry));
    }

    /// Ends an error: the entries it used are the ones the next error finds.
    void next_error()
    {
        previous = std::move(current);
        current.clear();
    }

private:
    /// The points of an element, then u, du/dx and du/dy there, each np long.
    struct Entry {
        std::size_t size = 0;
        std::unique_ptr<double[]> data;
        bool holds(int np, const double* x, const double* y) const
        {
            const std::size_t n = static_cast<std::size_t>(np);
            return size == 5 * n && std::memcmp(data.get(), x, n * sizeof(double)) == 0 &&
                   std::memcmp(data.get() + n, y, n * sizeof(double)) == 0;
        }
    };

    /// The number of points and the first and last point tell elements apart; entries compare all
    /// their points before they are used.
    static std::uint64_t key_of(int np, const double* x, const double* y)
    {
        std::uint64_t key = static_cast<std::uint64_t>(np);
        auto mix = [&key](double v) {
            std::uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            key = (key ^ bits) * 0x9E3779B97F4A7C15ull;
            key ^= key >> 29;
        };
        if (np > 0) {
            mix(x[0]);
            mix(y[0]);
            mix(x[np - 1]);
            mix(y[np - 1]);
        }
        return key;
    }

    std::mutex mutex;
    std::unordered_map<std::uint64_t, std::shared_ptr<const Entry>> previous, current;
};

/// The exact solution as the error against it reads it: value and gradient in one evaluation.
class ExactReference : public Vosmek2D::ExactSolution<double>
{
public:
    /// @param store where the values at the points of elements met before are found (null: every
    ///        point is evaluated)
    explicit ExactReference(MeshSharedPtr mesh, CornerValueStore* store = nullptr)
        : Vosmek2D::ExactSolution<double>(std::move(mesh)), store(store)
    {
        this->num_components = 1;
    }

    int get_component_count() const override { return 1; }
    Ord ord(double, double) const override { return Ord(20); }
    std::unique_ptr<MeshFunction<double>> clone() const override
    {
        return std::make_unique<ExactReference>(this->mesh, store);
    }

protected:
    void evaluate_point(double x, double y, double value[2], double dx[2],
                        double dy[2]) const override
    {
        value[0] = corner_solution(x, y, dx[0], dy[0]);
    }
    void evaluate_points(int np, const double* x, const double* y, double* const value[2],
                         double* const dx[2], double* const dy[2]) const override
    {
        if (store != nullptr)
            store->evaluate(np, x, y, value[0], dx[0], dy[0]);
        else
            Vosmek2D::ExactSolution<double>::evaluate_points(np, x, y, value, dx, dy);
    }

private:
    CornerValueStore* store;
};

/// The Laplace operator: integral of grad u . grad v.
class LaplaceForm : public MatrixFormVol<double>
{
public:
    LaplaceForm() : MatrixFormVol<double>(0, 0)
    {
        this->set_sym(1);
        // No coefficient: the values on an element are the same wherever it lies.
        this->position_independent = true;
        // In the plane grad u . grad v is the same on an element of any size.
        this->scale_invariant = true;
        // Nothing but grad u . grad v: on rectangles the assembly takes the blocks from the
        // one-dimensional factors of the shape functions.
        this->gradient_product_coefficient = 1.0;
    }
    double value(int n, double* wt, Func<double>**, Func<double>* u, Func<double>* v, Geom<double>*,
                 Func<double>**) const override
    {
        double sum = 0;
        for (int i = 0; i < n; i++)
            sum += wt[i] * (u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i]);
        return sum;
    }
    bool values(int n, double* wt, Func<double>**, int nu, Func<double>** u, int nv,
                Func<double>** v, Geom<double>*, Func<double>**, bool upper,
                double* block) const override
    {
        gradient_products(n, wt, nu, u, nv, v, upper, block, scratch);
        return true;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* u, Func<Ord>* v, Geom<Ord>*,
            Func<Ord>**) const override
    {
        return u->dx * v->dx + u->dy * v->dy;
    }
    LaplaceForm* clone() const override { return new LaplaceForm(*this); }

private:
    /// Each assembly thread works on its own clone of the form.
    mutable std::vector<double> scratch;
};

/// Three unit squares: bottom left, top left, top right; every boundary edge marked "bnd".
inline MeshSharedPtr make_mesh()
{
    auto mesh = std::make_shared<Mesh>();
    mesh->init(1024);
    const double vertices[8][2] = {{-1, -1}, {0, -1}, {0, 0}, {-1, 0},
                                   {1, 0},   {1, 1},  {0, 1}, {-1, 1}};
    for (int k = 0; k < 8; k++)
        MeshFileHelpers::add_base_vertex(*mesh, k, vertices[k][0], vertices[k][1]);
    const int quads[3][4] = {{0, 1, 2, 3}, {3, 2, 6, 7}, {2, 4, 5, 6}};
    const int marker = mesh->get_element_markers_conversion().insert_marker("domain");
    for (const auto& q : quads)
        mesh->create_quad(marker, mesh->get_node(q[0]), mesh->get_node(q[1]), mesh->get_node(q[2]),
                          mesh->get_node(q[3]), nullptr);
    const int bnd = mesh->get_boundary_markers_conversion().insert_marker("bnd");
    for (int id = 0; id < mesh->get_max_node_id(); id++) {
        Node* node = mesh->get_node(id);
        if (!node->used || node->type != VOSMEK_TYPE_EDGE || node->elem[1] != nullptr)
            continue;
        node->bnd = 1;
        node->marker = bnd;
        mesh->get_node(node->p1)->bnd = 1;
        mesh->get_node(node->p2)->bnd = 1;
    }
    mesh->nbase = mesh->nactive = mesh->ninitial = 3;
    mesh->ntopvert = 8;
    mesh->renew_seq();
    return mesh;
}

/// One row of a convergence history.
struct Step {
    int dofs;
    int elements;
    /// sqrt of the error calculator's relative H1 error against the reference solution; -1 when not
    /// estimated.
    double estimate;
    /// Relative energy error against the exact solution.
    double exact;
    /// Seconds since the run started. In an adaptive run the exact errors are not counted: they
    /// check the method and take no part in it.
    double seconds;
};

/// The problem on one mesh: the Dirichlet data of the exact solution on every boundary edge.
class Problem
{
public:
    Problem()
        : mesh(make_mesh()), exact(std::make_shared<ExactSolution>(mesh)), bc("bnd", exact),
          bcs(&bc)
    {
        wf.add_matrix_form(new LaplaceForm());
    }

    /// Solves on `space` into a new solution.
    /// @param store the condensed element systems of the solve before on a similar mesh, which
    ///        the elements that have not changed since take (null: every element is assembled)
    MeshFunctionSharedPtr<double> solve(const SpaceSharedPtr<double>& space,
                                        CondensedElementStore<double>* store = nullptr)
    {
        DiscreteProblem<double> dp(&wf, space);
        dp.set_linear(true, true);
        // The bubbles of high orders are most of the DOFs: condensed out element by element, they
        // leave a much smaller system to factorize.
        dp.set_static_condensation(true);
        dp.set_condensed_element_store(store);
        Algebra::CSCMatrix<double> matrix;
        Algebra::SimpleVector<double> rhs;
        dp.assemble(nullptr, &matrix, &rhs);
        auto sln = std::make_shared<Solution<double>>(space->get_mesh());
        if (space->get_num_dofs() == 0) {
            Solution<double>::vector_to_solution(&zero, space, sln, true);
            return sln;
        }
        // The Laplace form is symmetric and the Dirichlet values are eliminated: the system is
        // symmetric positive definite, and a Cholesky factor costs half an LU factorization.
        Solvers::CholmodLinearMatrixSolver<double> solver(&matrix, &rhs);
        solver.solve();
        std::vector<double> coefficients(space->get_num_dofs());
        dp.complete_condensed_solution(solver.get_sln_vector(), coefficients.data());
        if (perturb)
            perturb(coefficients);
        Solution<double>::vector_to_solution(coefficients.data(), space, sln, true);
        return sln;
    }

    /// The relative energy error of `sln` against the exact solution. The exact solution lives on a
    /// copy of the mesh refined further towards the corner, so that the singular integrand is
    /// integrated on small pieces there.
    double exact_error(const MeshFunctionSharedPtr<double>& sln)
    {
        auto fine_mesh = std::make_shared<Mesh>();
        fine_mesh->copy(sln->get_mesh());
        constexpr int corner_levels = 12;
        for (int level = 0; level < corner_levels; level++) {
            std::vector<int> at_corner;
            for (int id = 0; id < fine_mesh->get_max_element_id(); id++) {
                Element* e = fine_mesh->get_element_fast(id);
                if (!e->used || !e->active)
                    continue;
                for (unsigned k = 0; k < e->nvert; k++)
                    if (e->vn[k]->x == 0.0 && e->vn[k]->y == 0.0)
                        at_corner.push_back(id);
            }
            for (int id : at_corner)
                fine_mesh->refine_element_id(id, 0);
        }
        auto reference = std::make_shared<ExactReference>(fine_mesh, &corner_values);
        // The energy norm of the Laplace equation is the H1 seminorm.
        DefaultNormFormVol<double> energy(0, 0, NormH1Semi);
        ErrorCalculator<double> calc(ErrorRelativeToComponentNorm);
        calc.add_error_form(&energy);
        calc.calculate_errors(sln, reference, false);
        corner_values.next_error();
        return std::sqrt(calc.get_total_error_squared());
    }

    MeshSharedPtr mesh;
    /// Changes the coefficients of every solution before it is made (none: they stay as solved).
    std::function<void(std::vector<double>&)> perturb;
    MeshFunctionSharedPtr<double> exact;
    DefaultEssentialBCNonConst<double> bc;
    EssentialBCs bcs;
    WeakForm<double> wf;

private:
    double zero = 0.0;
    /// The exact solution at the points of the refined copies of the meshes, from one error to the
    /// next.
    CornerValueStore corner_values;
};

inline double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Adaptivity from the coarse mesh with every element of order `p_init`, each step solving on the
/// uniformly refined reference space (orders + 1), until the exact relative energy error falls
/// below `target` or the reference space would exceed `max_dofs`. The step whose solution reaches
/// the target solves no reference space and has no estimate.
/// @param selector the refinement selector (h-only or projection-based)
/// @param threshold of the single-element stopping criterion
/// @param perturb changes the coefficients of each solution, coarse and reference, before it is
///        made (none: they stay as solved)
inline std::vector<Step>
run_adaptive(Selector<double>* selector, int p_init, double target, int max_steps, int max_dofs,
             double threshold, const std::function<void(const Step&)>& report = nullptr,
             const std::function<void(std::vector<double>&)>& perturb = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    Problem problem;
    problem.perturb = perturb;
    auto space = std::make_shared<H1Space<double>>(problem.mesh, &problem.bcs, p_init);
    // Adaptation changes a few elements per step: the others keep their element systems, on the
    // reference mesh as on the coarse one.
    CondensedElementStore<double> fine_store, coarse_store;
    // A coarse element of the orders of a reference son has that son's system.
    coarse_store.set_companion(&fine_store);
    fine_store.set_companion(&coarse_store);
    std::vector<Step> history;
    // Seconds spent on the exact errors.
    double checking = 0.0;
    for (int step = 0; step < max_steps; step++) {
        MeshSharedPtr ref_mesh = Mesh::ReferenceMeshCreator(problem.mesh).create_ref_mesh();
        SpaceSharedPtr<double> ref_space =
            Space<double>::ReferenceSpaceCreator(space, ref_mesh, 1).create_ref_space();
        if (ref_space->get_num_dofs() > max_dofs)
            break;
        MeshFunctionSharedPtr<double> coarse = problem.solve(space, &coarse_store);
        const auto check_start = std::chrono::steady_clock::now();
        const double exact = problem.exact_error(coarse);
        checking += seconds_since(check_start);
        Step row{space->get_num_dofs(), problem.mesh->get_num_active_elements(), -1.0, exact, 0.0};
        // The exact error ends the run: the solution that reaches the target is not estimated,
        // as no selector needs the reference solution of its step.
        const bool done = exact < target;
        DefaultErrorCalculator<double, NormH1> estimator(ErrorRelativeToComponentNorm, 1);
        if (!done) {
            MeshFunctionSharedPtr<double> fine = problem.solve(ref_space, &fine_store);
            estimator.calculate_errors(coarse, fine, true);
            row.estimate = std::sqrt(estimator.get_total_error_squared());
        }
        row.seconds = seconds_since(start) - checking;
        history.push_back(row);
        if (report)
            report(row);
        if (done)
            break;

        AdaptStoppingCriterionSingleElement<double> criterion(threshold);
        Adapt<double> adaptivity(&estimator, &criterion);
        adaptivity.set_space(space);
        adaptivity.adapt(selector);
    }
    return history;
}

/// Uniform refinement at order p: `levels` meshes, each the previous one split once.
inline std::vector<Step> run_uniform(int p, int levels,
                                     const std::function<void(const Step&)>& report = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    Problem problem;
    std::vector<Step> history;
    for (int level = 0; level < levels; level++) {
        if (level > 0)
            problem.mesh->refine_all_elements(0);
        auto space = std::make_shared<H1Space<double>>(problem.mesh, &problem.bcs, p);
        MeshFunctionSharedPtr<double> sln = problem.solve(space);
        Step row{space->get_num_dofs(), problem.mesh->get_num_active_elements(), -1.0,
                 problem.exact_error(sln), seconds_since(start)};
        history.push_back(row);
        if (report)
            report(row);
    }
    return history;
}

/// Slope of the least-squares line through (log x, log y) of the last `count` points.
inline double fitted_slope(const std::vector<double>& x, const std::vector<double>& y,
                           std::size_t count)
{
    const std::size_t n = std::min(count, x.size());
    const std::size_t first = x.size() - n;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t k = first; k < x.size(); k++) {
        const double a = std::log(x[k]), b = std::log(y[k]);
        sx += a;
        sy += b;
        sxx += a * a;
        sxy += a * b;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

inline void print_header(const char* title)
{
    std::printf("# %s\n# %8s %8s %14s %14s %10s\n", title, "DOFs", "elements", "estimate",
                "exact error", "time [s]");
}

inline void print_row(const Step& s)
{
    std::printf("  %8d %8d %14.6e %14.6e %10.3f\n", s.dofs, s.elements, s.estimate, s.exact,
                s.seconds);
    std::fflush(stdout);
}

} // namespace Vosmek::Vosmek2D::LShape
