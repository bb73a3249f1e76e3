#pragma once

namespace Vosmek::Vosmek2D
{

/// Which functions an error calculator hands to a norm form.
enum NormFormInput {
    /// Both pairs are the coarse solutions.
    InputCoarse = 0,
    /// Both pairs are the fine solutions.
    InputFine = 1,
    /// The error pair is coarse minus fine, the norm pair the fine solutions.
    InputDifference = 2
};

/// Base of the forms with which an error calculator integrates errors and norms: the two solution
/// components it pairs and the input it takes.
template <typename Scalar> class NormForm
{
public:
    virtual ~NormForm() = default;

    /// The first function's component.
    int i;
    /// The second function's component.
    int j;
    NormFormInput input;

protected:
    NormForm(int i, int j, NormFormInput input = InputDifference) : i(i), j(j), input(input) {}
};

} // namespace Vosmek::Vosmek2D
