/*
 * Stores the weak form pointer for an assembler, rejecting null first, so a failed call keeps the
 * previous form.
 */
#include "discrete_problem/discrete_problem_weak_form.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D::Mixins
{

template <typename Scalar>
void DiscreteProblemWeakForm<Scalar>::set_weak_formulation(WeakForm<Scalar>* wf)
{
    if (wf == nullptr)
        throw Exceptions::NullException(0);
    this->wf = wf;
}

template class DiscreteProblemWeakForm<double>;

} // namespace Vosmek::Vosmek2D::Mixins
