/*
 * Provides the defaults a bilinear form starts from, split by whether a derived form can do
 * without them. The evaluations value() and ord() throw until overridden, while the optional
 * shortcuts vanishes() and values() answer false, which sends the assembler down the ordinary
 * pair-by-pair path.
 */
#include "weakform/matrix_form.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
MatrixForm<Scalar>::MatrixForm(unsigned int i, unsigned int j) : Form<Scalar>(i), j(j), sym(NONSYM)
{
}

template <typename Scalar> MatrixForm<Scalar>::~MatrixForm() = default;

template <typename Scalar>
Scalar MatrixForm<Scalar>::value(int, double*, Func<Scalar>**, Func<double>*, Func<double>*,
                                 Geom<double>*, Func<Scalar>**) const
{
    throw Exceptions::MethodNotOverridenException("MatrixForm<Scalar>::value");
}

template <typename Scalar>
bool MatrixForm<Scalar>::vanishes(int, Func<Scalar>**, Geom<double>*, Func<Scalar>**) const
{
    // False claims nothing about the integral; it only means the pairs must be evaluated.
    return false;
}

template <typename Scalar>
bool MatrixForm<Scalar>::values(int, double*, Func<Scalar>**, int, Func<double>**, int,
                                Func<double>**, Geom<double>*, Func<Scalar>**, bool, Scalar*) const
{
    // The block is left unwritten, so its contents mean nothing after false.
    return false;
}

template <typename Scalar>
Ord MatrixForm<Scalar>::ord(int, double*, Func<Ord>**, Func<Ord>*, Func<Ord>*, Geom<Ord>*,
                            Func<Ord>**) const
{
    throw Exceptions::MethodNotOverridenException("MatrixForm<Scalar>::ord");
}

template class MatrixForm<double>;

} // namespace Vosmek::Vosmek2D
