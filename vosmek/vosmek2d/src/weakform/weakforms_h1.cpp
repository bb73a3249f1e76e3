/*
 * Evaluates the integral of c grad u . grad v by quadrature and wraps it in a one-equation Laplace
 * weak form. The numeric pass in value() and the order pass in ord() build the same integrand, so
 * a change to one must be mirrored in the other. Both read the coefficient through one raw
 * pointer, which refers either to the caller's function or to a constant the form holds itself.
 */
#include "weakform/weakforms_h1.h"

#include "weakform/func.h"
#include "weakform/geom.h"

#include <type_traits>

namespace Vosmek::Vosmek2D::WeakFormsH1
{

namespace
{

// The radius of point k in axisymmetric coordinates, 1 in plain ones.
double radius(const Geom<double>* e, int k, GeomType geometry)
{
    // The distance from the x axis is y, and from the y axis x.
    return geometry == AXISYM_X ? e->y[k] : geometry == AXISYM_Y ? e->x[k] : 1.0;
}

} // namespace

template <typename Scalar>
DefaultMatrixFormDiffusion<Scalar>::DefaultMatrixFormDiffusion(
    int i, int j, const std::string& area, Vosmek1DFunction<Scalar>* coefficient, SymFlag sym,
    GeomType geometry)
    : MatrixFormVol<Scalar>(i, j), m_coefficient(coefficient), m_geometry(geometry)
{
    if (!m_coefficient) {
        m_ownCoefficient = std::make_shared<Vosmek1DFunction<Scalar>>(Scalar(1.0));
        m_coefficient = m_ownCoefficient.get();
        // Its own 1, which nothing else can change: in plain coordinates the form is grad u .
        // grad v alone.
        if constexpr (std::is_same_v<Scalar, double>)
            if (geometry == PLANAR)
                this->gradient_product_coefficient = 1.0;
    }
    this->set_area(area);
    this->set_sym(sym);
}

template <typename Scalar>
DefaultMatrixFormDiffusion<Scalar>::~DefaultMatrixFormDiffusion() = default;

template <typename Scalar>
Scalar DefaultMatrixFormDiffusion<Scalar>::value(int n, double* wt, Func<Scalar>**, Func<double>* u,
                                                 Func<double>* v, Geom<double>* e,
                                                 Func<Scalar>**) const
{
    Scalar sum = Scalar(0.0);
    for (int k = 0; k < n; ++k)
        sum += wt[k] * (u->dx[k] * v->dx[k] + u->dy[k] * v->dy[k]) * radius(e, k, m_geometry);
    // The coefficient is read once, at 0, so it scales the whole sum: weight 0.5, gradients (1, 2)
    // and (3, 4), radius 2 and c = 3 give 3 * (0.5 * 11 * 2) = 33.
    return m_coefficient->value(Scalar(0.0)) * sum;
}

template <typename Scalar>
Ord DefaultMatrixFormDiffusion<Scalar>::ord(int, double*, Func<Ord>**, Func<Ord>* u, Func<Ord>* v,
                                            Geom<Ord>* e, Func<Ord>**) const
{
    const Ord gradients = u->dx * v->dx + u->dy * v->dy;
    // Repeats the choice made in radius(), which takes only Geom<double>.
    const Ord order = m_geometry == AXISYM_X   ? gradients * e->y
                      : m_geometry == AXISYM_Y ? gradients * e->x
                                               : gradients;
    return m_coefficient->value(Ord(0)) * order;
}

template <typename Scalar> MatrixFormVol<Scalar>* DefaultMatrixFormDiffusion<Scalar>::clone() const
{
    // The copied raw pointer stays valid because the copied shared_ptr keeps an own constant
    // alive, even after the original form is destroyed.
    return new DefaultMatrixFormDiffusion<Scalar>(*this);
}

template <typename Scalar>
DefaultWeakFormLaplaceLinear<Scalar>::DefaultWeakFormLaplaceLinear(const std::string& area,
                                                                   GeomType geometry)
    : WeakForm<Scalar>(1)
{
    // The null coefficient selects the form's own constant 1.
    this->add_matrix_form(
        new DefaultMatrixFormDiffusion<Scalar>(0, 0, area, nullptr, SYM, geometry));
}

template class DefaultMatrixFormDiffusion<double>;
template class DefaultWeakFormLaplaceLinear<double>;

} // namespace Vosmek::Vosmek2D::WeakFormsH1
