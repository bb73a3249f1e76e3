// The RF TM plug-in's own answers (the checks every plug-in answers are the kit's table of
// plug-in checks; what both waves answer alike, the kit's wave requests): its one source, which
// reads no material value, and the refusal of a surface current's conductivity of 0.
#include "app_environment.h"
#include "rf_tm_scene.h"
#include "wave_requests.h"

#include <gtest/gtest.h>

namespace
{

using namespace RequestKeys;

class Rf_tmInterfaceTest : public WaveRequests
{
protected:
    void SetUp() override
    {
        openWave(tmWave, std::make_unique<Rf_tmScene>(0.2, 0.1, 1), {{"rf_tm_conductivity", 2.0}});
    }
};

TEST_F(Rf_tmInterfaceTest, ForceAndTexts)
{
    expectWaveTexts();
    EXPECT_EQ(plugin->localeName("Energy"), "Energy");
}

TEST_F(Rf_tmInterfaceTest, FactoriesBothWavesShare)
{
    expectWaveFactories();
}

TEST_F(Rf_tmInterfaceTest, MaterialFunctions)
{
    scene->labels = {medium()};
    WeakFormZarvo<double>* wf = weakForm();
    expectWaveFunctions(wf);
    expectFunctions(
        {{request(H, P, L), "rf_tm_current_density_external_real", false, false, "null"}}, wf);
}

TEST_F(Rf_tmInterfaceTest, ZeroPermittivityIsRefused)
{
    expectZeroCurlDivisorRefused();
}

// A boundary form that would divide by a boundary's value of 0 is refused when it is made.
TEST_F(Rf_tmInterfaceTest, ZeroBoundaryDivisorIsRefused)
{
    Marker* zero = scene->makeBoundary("zero", "rf_tm_surface_current",
                                       {{"rf_tm_surface_current_real", 1.0},
                                        {"rf_tm_surface_current_imag", 0.0},
                                        {"rf_tm_conductivity", 0.0}});
    EXPECT_EQ(refusal([&] { created(Slot::surfaceVector, request(H, P, L), "current_1", zero); }),
              "The conductivity of boundary \"zero\" is 0: the field cannot be solved with it.");
}

} // namespace
