#pragma once

#include "common/ord.h"
#include "weakform/form.h"
#include "weakform/sym_flag.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class Func;
template <typename T> class Geom;

/// A bilinear form: the contribution of basis function u of space j to the equation of test
/// function v of space i.
template <typename Scalar> class MatrixForm : public Form<Scalar>
{
public:
    /// A non-symmetric form of the block (i, j).
    MatrixForm(unsigned int i, unsigned int j);
    ~MatrixForm() override;

    /// The integral over the n points: `wt` holds the quadrature weights times the Jacobian, `u`
    /// the basis function (column space j), `v` the test function (row space i), `u_ext` the
    /// previous iterates (one per space), `e` the geometry and `ext` the external values.
    /// @throws Exceptions::MethodNotOverridenException in this base version
    virtual Scalar value(int n, double* wt, Func<Scalar>** u_ext, Func<double>* u, Func<double>* v,
                         Geom<double>* e, Func<Scalar>** ext) const;
    /// The values of every pair of one element at once, for forms that compute them faster
    /// together: `block[r * nu + c]` receives value(n, wt, u_ext, u[c], v[r], e, ext), the very
    /// number `value` gives, for the nu basis functions `u` and the nv test functions `v`. With
    /// `upper` set (symmetric forms on a diagonal block, u and v the same list) only the entries
    /// with c >= r are read. A form derived from one that overrides this and changing `value`
    /// overrides this as well.
    /// @return false in this base version: the assembler then calls `value` pair by pair
    virtual bool values(int n, double* wt, Func<Scalar>** u_ext, int nu, Func<double>** u, int nv,
                        Func<double>** v, Geom<double>* e, Func<Scalar>** ext, bool upper,
                        Scalar* block) const;
    /// Whether every value of the pairs of an element is 0, as a form can tell from the external
    /// values at the n points before it evaluates any pair (a coefficient that is 0 in the
    /// element's material); the assembler then adds nothing of the form there.
    /// @return false in this base version
    virtual bool vanishes(int n, Func<Scalar>** u_ext, Geom<double>* e, Func<Scalar>** ext) const;
    /// The same expression evaluated on orders: the quadrature order the integral needs.
    /// @throws Exceptions::MethodNotOverridenException in this base version
    virtual Ord ord(int n, double* wt, Func<Ord>** u_ext, Func<Ord>* u, Func<Ord>* v, Geom<Ord>* e,
                    Func<Ord>** ext) const;

    /// Sets the symmetry flag; the weak form checks it when the form is added.
    void set_sym(int sym) { this->sym = static_cast<SymFlag>(sym); }

    /// Column block index.
    unsigned int j;
    /// Symmetry: -1 antisymmetric, 0 not symmetric, 1 symmetric.
    SymFlag sym;
};

extern template class MatrixForm<double>;

} // namespace Vosmek::Vosmek2D
