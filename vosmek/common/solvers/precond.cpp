/*
 * Defines the preconditioner base's destructor and instantiates the class for double.
 */
#include "common/solvers/precond.h"

namespace Vosmek::Preconditioners
{

template <typename Scalar> Precond<Scalar>::~Precond() = default;

template class Precond<double>;

} // namespace Vosmek::Preconditioners
