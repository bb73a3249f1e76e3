// Assembly time of the elasticity forms (two displacement components, the four stiffness blocks,
// a volume force and a thermal load) through the block's weak form, beside the magnetic steady
// assembly (one component) on the same mesh, at p = 2 and p = 4. Reported: DOFs per second, the
// DOFs of every component counted.
#include "block_assembly.h"

using namespace Vosmek::Vosmek2D;
using BlockAssembly::applicationOnce;
using BlockAssembly::assembleBlock;
using BlockAssembly::columns;

namespace
{

void BM_ElasticityAssembly(benchmark::State& state)
{
    applicationOnce();
    StripScene scene("elasticity", ZARVO_ELASTICITY_TEST_PLUGIN, AnalysisType_SteadyState, 1.0,
                     1.0 / columns, columns);
    Marker* fixed = scene.makeBoundary(
        "fixed", "elasticity_fixed_fixed",
        {{"elasticity_displacement_x", 0.0}, {"elasticity_displacement_y", 0.0}});
    Marker* pulled = scene.makeBoundary("pulled", "elasticity_free_free",
                                        {{"elasticity_force_x", 1e6}, {"elasticity_force_y", 0.0}});
    scene.edges = {fixed, scene.none, pulled, scene.none};
    scene.labels = {scene.makeMaterial("steel", {{"elasticity_young_modulus", 2.1e11},
                                                 {"elasticity_poisson_ratio", 0.3},
                                                 {"elasticity_volume_force_y", -7.7e4},
                                                 {"elasticity_alpha", 1.2e-5},
                                                 {"elasticity_temperature_difference", 50.0}})};
    assembleBlock(state, scene);
}

void BM_MagneticSteadyAssembly(benchmark::State& state)
{
    applicationOnce();
    StripScene scene("magnetic", ZARVO_MAGNETIC_TEST_PLUGIN, AnalysisType_SteadyState, 1.0,
                     1.0 / columns, columns);
    Marker* zero =
        scene.makeBoundary("zero", "magnetic_potential", {{"magnetic_potential_real", 0.0}});
    scene.edges = {zero, scene.none, zero, scene.none};
    scene.labels = {scene.makeMaterial(
        "copper", {{"magnetic_current_density_external_real", 1e6}, {"magnetic_remanence", 0.5}})};
    assembleBlock(state, scene);
}

} // namespace

BENCHMARK(BM_ElasticityAssembly)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagneticSteadyAssembly)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
