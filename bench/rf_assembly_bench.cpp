// Assembly time per DOF of the RF TE and TM forms (the curl, displacement or induction and
// conduction terms of both components, through the block's weak form) beside the harmonic
// magnetic forms (with its two total-current unknowns) on the same mesh, at p = 2 and 1 MHz, in
// a lossy medium.
// Reported: DOFs per second.
#include "block_assembly.h"
#include "vosmek2d/problem_config.h"

namespace
{

struct Field {
    const char* id;
    const char* plugin;
    const char* boundaryKind;
    QMap<QString, Value> boundary;
    QMap<QString, Value> material;
    /// The components in H1; the others are constants per label.
    int h1Components;
};

void assemble(benchmark::State& state, const Field& f)
{
    BlockAssembly::applicationOnce();
    StripScene scene(f.id, f.plugin, AnalysisType_Harmonic, 1.0, 1.0 / BlockAssembly::columns,
                     BlockAssembly::columns);
    scene.problem()->config()->setValue(ProblemConfig::Frequency, 1e6);
    Marker* fixed = scene.makeBoundary("fixed", f.boundaryKind, f.boundary);
    scene.edges = {fixed, scene.none, fixed, scene.none};
    scene.labels = {scene.makeMaterial("material", f.material)};
    BlockAssembly::assembleBlock(state, scene, f.h1Components);
    scene.problem()->config()->setValue(ProblemConfig::Frequency, 50.0);
}

void BM_MagneticHarmonicAssembly(benchmark::State& state)
{
    assemble(state,
             {"magnetic",
              ZARVO_MAGNETIC_TEST_PLUGIN,
              "magnetic_potential",
              {{"magnetic_potential_real", 0.0}, {"magnetic_potential_imag", 0.0}},
              {{"magnetic_conductivity", 1e6}, {"magnetic_current_density_external_real", 1e6}},
              2});
}

void BM_RfTeAssembly(benchmark::State& state)
{
    assemble(state, {"rf_te",
                     ZARVO_RF_TE_TEST_PLUGIN,
                     "rf_te_electric_field",
                     {{"rf_te_electric_field_real", 0.0}, {"rf_te_electric_field_imag", 0.0}},
                     {{"rf_te_permittivity", 4.0},
                      {"rf_te_permeability", 1.0},
                      {"rf_te_conductivity", 1e-3},
                      {"rf_te_current_density_external_real", 1.0},
                      {"rf_te_current_density_external_imag", 0.0}},
                     -1});
}

void BM_RfTmAssembly(benchmark::State& state)
{
    assemble(
        state,
        {"rf_tm",
         ZARVO_RF_TM_TEST_PLUGIN,
         "rf_tm_magnetic_field",
         {{"rf_tm_magnetic_field_real", 0.0}, {"rf_tm_magnetic_field_imag", 0.0}},
         {{"rf_tm_permittivity", 4.0}, {"rf_tm_permeability", 1.0}, {"rf_tm_conductivity", 1e-3}},
         -1});
}

} // namespace

// Assembly runs on the engine's threads: rates are per wall-clock second.
BENCHMARK(BM_MagneticHarmonicAssembly)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RfTeAssembly)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RfTmAssembly)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
