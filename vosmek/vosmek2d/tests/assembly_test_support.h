#pragma once
// Meshes, forms and matrix helpers shared by the weak-form and assembly tests.

#include "common/algebra/cs_matrix.h"
#include "mesh_builder.h"
#include "weakform/func.h"
#include "weakform/geom.h"
#include "weakform/gradient_products.h"
#include "weakform/matrix_form_surf.h"
#include "weakform/matrix_form_vol.h"
#include "weakform/vector_form_surf.h"
#include "weakform/vector_form_vol.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vosmek::Vosmek2D::AssemblyTesting
{

/// The unit square [x0, x0 + size]^2 cut into n x n squares (or 2 n^2 triangles). Boundary edges
/// carry the markers "bottom", "right", "top" and "left"; elements the marker `area`. The elements
/// come row by row or, `scattered`, in a fixed shuffled order all over the square (as a mesh
/// generator's refinement may number them).
inline MeshSharedPtr square_mesh(int n, bool triangles, double size = 1.0,
                                 const std::string& area = "area", bool scattered = false)
{
    std::vector<std::array<double, 2>> vertices;
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
            vertices.push_back({size * i / n, size * j / n});
    auto id = [n](int i, int j) { return j * (n + 1) + i; };
    std::vector<std::vector<int>> elements;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            if (triangles) {
                elements.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
                elements.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
            } else {
                elements.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
            }
        }
    if (scattered) {
        // A shuffle by a linear congruential generator of its own: the same on every library.
        std::uint64_t random = 12345;
        for (std::size_t k = elements.size(); k > 1; k--) {
            random = random * 6364136223846793005u + 1442695040888963407u;
            std::swap(elements[k - 1], elements[(random >> 33) % k]);
        }
    }
    std::vector<std::pair<std::array<int, 2>, std::string>> sides;
    for (int k = 0; k < n; k++) {
        sides.push_back({{id(k, 0), id(k + 1, 0)}, "bottom"});
        sides.push_back({{id(n, k), id(n, k + 1)}, "right"});
        sides.push_back({{id(k, n), id(k + 1, n)}, "top"});
        sides.push_back({{id(0, k), id(0, k + 1)}, "left"});
    }
    return Testing::build_mesh(vertices, elements, {}, sides,
                               std::vector<std::string>(elements.size(), area));
}

/// Integral of grad u . grad v, scaled; symmetric flag as given.
class LaplaceForm : public MatrixFormVol<double>
{
public:
    LaplaceForm(unsigned int i, unsigned int j, int sym = SYM, double coefficient = 1.0)
        : MatrixFormVol<double>(i, j), coefficient(coefficient)
    {
        this->set_sym(sym);
    }
    double value(int n, double* wt, Func<double>**, Func<double>* u, Func<double>* v, Geom<double>*,
                 Func<double>**) const override
    {
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum += wt[k] * (u->dx[k] * v->dx[k] + u->dy[k] * v->dy[k]);
        return coefficient * sum;
    }
    // Computes the whole block of nv test functions by nu basis functions in one call, where value
    // handles a single pair; both must give the same number for a pair. The block is stored by
    // rows, one row per test function.
    bool values(int n, double* wt, Func<double>**, int nu, Func<double>** u, int nv,
                Func<double>** v, Geom<double>*, Func<double>**, bool upper,
                double* block) const override
    {
        gradient_products(n, wt, nu, u, nv, v, upper, block, scratch);
        // Times 1 every entry stays as it is.
        if (coefficient == 1.0)
            return true;
        // With nu = 3, row 1 and column 2 lie at 1 * 3 + 2 = 5. With upper set, row r starts at
        // its diagonal entry, so the entries to the left of it are not scaled.
        for (int r = 0; r < nv; r++)
            for (int c = upper ? r : 0; c < nu; c++)
                block[r * nu + c] *= coefficient;
        return true;
    }
    // The coefficient is left out because a constant factor does not change the polynomial order.
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* u, Func<Ord>* v, Geom<Ord>*,
            Func<Ord>**) const override
    {
        return u->dx * v->dx + u->dy * v->dy;
    }
    LaplaceForm* clone() const override { return new LaplaceForm(*this); }

    double coefficient;

private:
    /// Each assembly thread works on its own clone of the form.
    mutable std::vector<double> scratch;
};

/// Integral of u v (optionally times x, to make it position dependent).
class MassForm : public MatrixFormVol<double>
{
public:
    // Swapping u and v leaves the integrand unchanged, with or without the factor x, so SYM is a
    // valid flag here as well as the default NONSYM.
    MassForm(unsigned int i, unsigned int j, int sym = NONSYM, bool times_x = false)
        : MatrixFormVol<double>(i, j), times_x(times_x)
    {
        this->set_sym(sym);
    }
    double value(int n, double* wt, Func<double>**, Func<double>* u, Func<double>* v,
                 Geom<double>* e, Func<double>**) const override
    {
        double sum = 0;
        // The factor x is the coordinate of the quadrature point, taken from the geometry, so
        // equal elements at different places give different results.
        for (int k = 0; k < n; k++)
            sum += wt[k] * u->val[k] * v->val[k] * (times_x ? e->x[k] : 1.0);
        return sum;
    }
    // The factor x raises the order of the integrand and has to be counted here, or the quadrature
    // could be chosen too low.
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* u, Func<Ord>* v, Geom<Ord>* e,
            Func<Ord>**) const override
    {
        return times_x ? u->val * v->val * e->x : u->val * v->val;
    }
    MassForm* clone() const override { return new MassForm(*this); }

    bool times_x;
};

/// Integral of u v over boundary edges.
class SurfaceMassForm : public MatrixFormSurf<double>
{
public:
    SurfaceMassForm(unsigned int i, unsigned int j) : MatrixFormSurf<double>(i, j) {}
    // The same sum as in MassForm, but the points and weights are those of an edge.
    double value(int n, double* wt, Func<double>**, Func<double>* u, Func<double>* v, Geom<double>*,
                 Func<double>**) const override
    {
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum += wt[k] * u->val[k] * v->val[k];
        return sum;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* u, Func<Ord>* v, Geom<Ord>*,
            Func<Ord>**) const override
    {
        return u->val * v->val;
    }
    SurfaceMassForm* clone() const override { return new SurfaceMassForm(*this); }
};

/// Integral of f v with a source f(x, y) of polynomial order `source_order`.
class SourceForm : public VectorFormVol<double>
{
public:
    // The parameters hide the members of the same name, so std::move takes the argument. The
    // caller has to state the order, because f works on doubles and cannot be evaluated on Ord;
    // for f = x * y it is 2.
    SourceForm(unsigned int i, std::function<double(double, double)> f, int source_order)
        : VectorFormVol<double>(i), f(std::move(f)), source_order(source_order)
    {
    }
    double value(int n, double* wt, Func<double>**, Func<double>* v, Geom<double>* e,
                 Func<double>**) const override
    {
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum += wt[k] * f(e->x[k], e->y[k]) * v->val[k];
        return sum;
    }
    // A source_order below the true degree of f lets the quadrature come out too low; nothing here
    // compares the two.
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* v, Geom<Ord>*, Func<Ord>**) const override
    {
        return Ord(source_order) * v->val;
    }
    SourceForm* clone() const override { return new SourceForm(*this); }

    std::function<double(double, double)> f;
    int source_order;
};

/// Integral of g v over boundary edges with a constant g.
class SurfaceSourceForm : public VectorFormSurf<double>
{
public:
    SurfaceSourceForm(unsigned int i, double g) : VectorFormSurf<double>(i), g(g) {}
    double value(int n, double* wt, Func<double>**, Func<double>* v, Geom<double>*,
                 Func<double>**) const override
    {
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum += wt[k] * g * v->val[k];
        return sum;
    }
    // The constant g adds nothing to the order, so that of v is enough.
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* v, Geom<Ord>*, Func<Ord>**) const override
    {
        return v->val;
    }
    SurfaceSourceForm* clone() const override { return new SurfaceSourceForm(*this); }

    double g;
};

/// The stored entries of a compressed matrix as (row, column) -> value.
inline std::map<std::pair<int, int>, double> entries(const Algebra::CSMatrix<double>& matrix)
{
    // Stored zeros stay in the map, so it shows the sparsity pattern too. Should a position be
    // stored twice, the later value replaces the earlier one.
    std::map<std::pair<int, int>, double> result;
    const int* ap = matrix.get_Ap();
    const int* ai = matrix.get_Ai();
    const double* ax = matrix.get_Ax();
    const int size = static_cast<int>(matrix.get_size());
    // The entries of one row or column are those from ap[outer] up to, but without, ap[outer + 1].
    // With ap = {0, 2, 3} and ai = {0, 1, 1}, a row-oriented matrix gives (0, 0), (0, 1) and (1,
    // 1), a column-oriented one (0, 0), (1, 0) and (1, 1).
    for (int outer = 0; outer < size; outer++)
        for (int k = ap[outer]; k < ap[outer + 1]; k++) {
            if (matrix.is_row_oriented())
                result[{outer, ai[k]}] = ax[k];
            else
                result[{ai[k], outer}] = ax[k];
        }
    return result;
}

} // namespace Vosmek::Vosmek2D::AssemblyTesting
