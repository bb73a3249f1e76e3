#pragma once

#include "common/api.h"

namespace Vosmek::Vosmek2D::Testing
{

/// Sets the engine's thread count while it lives and restores the earlier count after.
class ScopedThreadCount
{
public:
    explicit ScopedThreadCount(int threads)
        : previous(VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount))
    {
        VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads);
    }
    ~ScopedThreadCount()
    {
        VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, previous);
    }
    ScopedThreadCount(const ScopedThreadCount&) = delete;
    ScopedThreadCount& operator=(const ScopedThreadCount&) = delete;

private:
    int previous;
};

} // namespace Vosmek::Vosmek2D::Testing
