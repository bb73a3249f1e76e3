// The RF TE plug-in's own answers (the checks every plug-in answers are the kit's table of
// plug-in checks; what both waves answer alike, the kit's wave requests): its sources, the
// external current density, and the refusal of an impedance of 0.
#include "app_environment.h"
#include "rf_te_scene.h"
#include "wave_requests.h"

#include <gtest/gtest.h>

namespace
{

using namespace RequestKeys;

class Rf_teInterfaceTest : public WaveRequests
{
protected:
    void SetUp() override { openWave(teWave, std::make_unique<Rf_teScene>(0.2, 0.1, 1)); }

    Marker* material(double currentReal, double currentImag)
    {
        return medium({{"rf_te_current_density_external_real", currentReal},
                       {"rf_te_current_density_external_imag", currentImag}});
    }
};

TEST_F(Rf_teInterfaceTest, ForceAndTexts)
{
    expectWaveTexts();
    EXPECT_EQ(plugin->localeName("Heat flux"), "Heat flux");
}

TEST_F(Rf_teInterfaceTest, FactoriesBothWavesShare)
{
    expectWaveFactories();
}

TEST_F(Rf_teInterfaceTest, MaterialFunctions)
{
    scene->labels = {material(0.0, 0.0)};
    WeakFormZarvo<double>* wf = weakForm();
    expectWaveFunctions(wf);
    expectFunctions({{request(H, A, L), "rf_te_current_density_external_imag", false, false,
                      "ext_function_rf_te_harmonic_linear_axisymmetric_rf_te_current_density_"
                      "external_imag_value"}},
                    wf);
}

TEST_F(Rf_teInterfaceTest, ZeroPermeabilityIsRefused)
{
    expectZeroCurlDivisorRefused();
}

// A boundary form that would divide by a boundary's value of 0 is refused when it is made.
TEST_F(Rf_teInterfaceTest, ZeroBoundaryDivisorIsRefused)
{
    Marker* zero = scene->makeBoundary("zero", "rf_te_impedance", {{"rf_te_impedance", 0.0}});
    EXPECT_EQ(
        refusal([&] { created(Slot::surfaceMatrix, request(H, P, L), "impedance_1_2", zero); }),
        "The impedance of boundary \"zero\" is 0: the field cannot be solved with it.");
}

} // namespace
