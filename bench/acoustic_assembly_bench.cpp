// Assembly time of the acoustic harmonic forms (real and imaginary parts: the Laplace and
// frequency terms of each, with the derived functions 1 / rho and 1 / (rho c^2)) through the
// block's weak form, beside the magnetic harmonic assembly (real and imaginary parts of the
// potential, a conductor with eddy currents) on the same mesh, at p = 2 and p = 4. Reported: DOFs
// per second, the DOFs of every component counted.
#include "block_assembly.h"

using BlockAssembly::applicationOnce;
using BlockAssembly::assembleBlock;
using BlockAssembly::columns;

namespace
{

void BM_AcousticHarmonicAssembly(benchmark::State& state)
{
    applicationOnce();
    StripScene scene("acoustic", ZARVO_ACOUSTIC_TEST_PLUGIN, AnalysisType_Harmonic, 1.0,
                     1.0 / columns, columns);
    Marker* source =
        scene.makeBoundary("source", "acoustic_pressure",
                           {{"acoustic_pressure_real", 1.0}, {"acoustic_pressure_imag", 0.0}});
    Marker* outlet =
        scene.makeBoundary("outlet", "acoustic_impedance", {{"acoustic_impedance", 428.75}});
    scene.edges = {source, scene.none, outlet, scene.none};
    scene.labels = {
        scene.makeMaterial("air", {{"acoustic_density", 1.25}, {"acoustic_speed", 343.0}})};
    assembleBlock(state, scene);
}

void BM_MagneticHarmonicAssembly(benchmark::State& state)
{
    applicationOnce();
    StripScene scene("magnetic", ZARVO_MAGNETIC_TEST_PLUGIN, AnalysisType_Harmonic, 1.0,
                     1.0 / columns, columns);
    Marker* zero =
        scene.makeBoundary("zero", "magnetic_potential",
                           {{"magnetic_potential_real", 0.0}, {"magnetic_potential_imag", 0.0}});
    scene.edges = {zero, scene.none, zero, scene.none};
    scene.labels = {
        scene.makeMaterial("copper", {{"magnetic_conductivity", 57e6},
                                      {"magnetic_current_density_external_real", 1e6}})};
    // The two total-current unknowns are one constant per label.
    assembleBlock(state, scene, 2);
}

} // namespace

BENCHMARK(BM_AcousticHarmonicAssembly)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MagneticHarmonicAssembly)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
