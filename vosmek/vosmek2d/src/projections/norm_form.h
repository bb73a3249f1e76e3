#pragma once

namespace Vosmek::Vosmek2D
{

/// Which functions an error or norm form compares: the coarse solution, the fine (reference)
/// one, or their difference.
enum NormFormInput { InputCoarse = 0, InputFine = 1, InputDifference = 2 };

/// The components (i, j) a norm form pairs and the functions it receives.
class NormForm
{
public:
    NormForm(int i, int j, NormFormInput input = InputDifference);
    virtual ~NormForm() = default;

    int i;
    int j;
    NormFormInput input;
};

} // namespace Vosmek::Vosmek2D
