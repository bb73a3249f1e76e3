#pragma once

namespace Vosmek::Vosmek2D
{
template <typename Scalar> class WeakForm;
}

namespace Vosmek::Vosmek2D::Mixins
{

/// Holds the weak form an assembler works on (not owned).
template <typename Scalar> class DiscreteProblemWeakForm
{
public:
    DiscreteProblemWeakForm() = default;
    virtual ~DiscreteProblemWeakForm() = default;

    /// @throws Exceptions::NullException (0) for a null weak form
    virtual void set_weak_formulation(WeakForm<Scalar>* wf);
    WeakForm<Scalar>* get_weak_formulation() const { return wf; }

protected:
    WeakForm<Scalar>* wf = nullptr;
};

extern template class DiscreteProblemWeakForm<double>;

} // namespace Vosmek::Vosmek2D::Mixins
