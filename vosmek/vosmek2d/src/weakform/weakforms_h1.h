#pragma once

#include "function/vosmek_1d_function.h"
#include "mesh/mesh.h"
#include "weakform/matrix_form_vol.h"
#include "weakform/sym_flag.h"
#include "weakform/weakform.h"

#include <memory>
#include <string>

/// Ready-made weak forms of H1 problems, for the pieces of work that solve a small auxiliary
/// problem of their own (a weight function that is 1 on one boundary and 0 on another).
namespace Vosmek::Vosmek2D::WeakFormsH1
{

/// The coordinates the integrand is taken in: plain, or axisymmetric about the x axis (the
/// integrand times y) or about the y axis (times x).
enum GeomType : int { PLANAR = 0, AXISYM_X = 1, AXISYM_Y = 2 };

/// The diffusion form c * integral of grad u . grad v (times the radius in axisymmetric
/// coordinates) with a constant coefficient c, read as coefficient.value(0). With its own
/// constant 1 in plain coordinates it declares itself a gradient product of coefficient 1.
template <typename Scalar> class DefaultMatrixFormDiffusion : public MatrixFormVol<Scalar>
{
public:
    /// @param area the element marker the form is assembled on (VOSMEK_ANY: everywhere)
    /// @param coefficient borrowed, it must outlive the form and its clones; null for the
    ///        constant 1 (which the form and its clones share)
    DefaultMatrixFormDiffusion(int i, int j, const std::string& area = VOSMEK_ANY,
                               Vosmek1DFunction<Scalar>* coefficient = nullptr, SymFlag sym = SYM,
                               GeomType geometry = PLANAR);
    ~DefaultMatrixFormDiffusion() override;

    Scalar value(int n, double* wt, Func<Scalar>** u_ext, Func<double>* u, Func<double>* v,
                 Geom<double>* e, Func<Scalar>** ext) const override;
    Ord ord(int n, double* wt, Func<Ord>** u_ext, Func<Ord>* u, Func<Ord>* v, Geom<Ord>* e,
            Func<Ord>** ext) const override;
    /// The same indices, areas, coefficient, symmetry and geometry.
    MatrixFormVol<Scalar>* clone() const override;

    const Vosmek1DFunction<Scalar>* coefficient() const { return m_coefficient; }

private:
    /// The constant 1 when no coefficient was given; shared with the clones.
    std::shared_ptr<Vosmek1DFunction<Scalar>> m_ownCoefficient;
    Vosmek1DFunction<Scalar>* m_coefficient;
    GeomType m_geometry;
};

/// The Laplace equation: one equation holding one symmetric diffusion form with coefficient 1 on
/// the given area. It has no right-hand side: the solution is driven by essential conditions.
template <typename Scalar> class DefaultWeakFormLaplaceLinear : public WeakForm<Scalar>
{
public:
    explicit DefaultWeakFormLaplaceLinear(const std::string& area = VOSMEK_ANY,
                                          GeomType geometry = PLANAR);
};

extern template class DefaultMatrixFormDiffusion<double>;
extern template class DefaultWeakFormLaplaceLinear<double>;

} // namespace Vosmek::Vosmek2D::WeakFormsH1
