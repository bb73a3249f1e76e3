#pragma once

#include "weakform/norm_form_vol.h"
#include "weakform/norm_type.h"

namespace Vosmek::Vosmek2D
{

/// The norm forms of the engine's norms, as error forms (input: coarse minus fine).
///
/// Integrands over the points, for functions u and v:
///  - NormL2: u v;
///  - NormH1: u v + u_x v_x + u_y v_y;
///  - NormH1Semi: u_x v_x + u_y v_y;
///  - NormHcurl: u0 v0 + u1 v1 + curl u curl v;
///  - NormHdiv: u0 v0 + u1 v1 + div u div v.
template <typename Scalar> class DefaultNormFormVol : public NormFormVol<Scalar>
{
public:
    DefaultNormFormVol(int i, int j, NormType norm);

    /// @throws Exceptions::Exception "Unknown norm in DefaultNormFormVol<Scalar>::value." for a
    ///         norm not in the list above
    Scalar value(int n, double* wt, Func<Scalar>* u, Func<Scalar>* v,
                 Geom<double>* e) const override;

    NormType get_norm() const { return norm; }

    /// value(n, wt, e, e) and value(n, wt, f, f) in one pass, e = coarse - fine, for a scalar
    /// function's tables (value, d/dx, d/dy at the n points; only those the norm reads are read),
    /// with the same numbers.
    /// @throws Exceptions::Exception "Unknown norm in DefaultNormFormVol<Scalar>::value." for a
    ///         norm other than NormL2, NormH1 and NormH1Semi
    void difference_and_fine(int n, const double* wt, const Scalar* const coarse[3],
                             const Scalar* const fine[3], Scalar& error, Scalar& fine_norm) const;

protected:
    NormType norm;
};

extern template class DefaultNormFormVol<double>;

} // namespace Vosmek::Vosmek2D
