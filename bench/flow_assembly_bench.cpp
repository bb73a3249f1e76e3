// Assembly time of a Newton step of the flow forms (the Navier-Stokes Jacobian and residual of
// the two velocity components and the pressure, Taylor-Hood: the pressure one order below) through
// the block's weak form, on the mesh of the other plug-in benchmarks (bench_elasticity_assembly
// gives the magnetic steady figure on it), at p = 2 and p = 4. Reported: DOFs per second, the DOFs
// of every component counted.
#include "block_assembly.h"

using BlockAssembly::applicationOnce;
using BlockAssembly::assembleBlock;
using BlockAssembly::columns;

namespace
{

void BM_FlowNewtonAssembly(benchmark::State& state)
{
    applicationOnce();
    StripScene scene("flow", ZARVO_FLOW_TEST_PLUGIN, AnalysisType_SteadyState, 1.0, 1.0 / columns,
                     columns);
    scene.field->setLinearityType(LinearityType_Newton);
    Marker* inlet = scene.makeBoundary("inlet", "flow_velocity",
                                       {{"flow_velocity_x", 1.0}, {"flow_velocity_y", 0.0}});
    Marker* wall = scene.makeBoundary("wall", "flow_velocity",
                                      {{"flow_velocity_x", 0.0}, {"flow_velocity_y", 0.0}});
    Marker* outlet = scene.makeBoundary("outlet", "flow_outlet", {});
    scene.edges = {inlet, wall, outlet, wall};
    scene.labels = {scene.makeMaterial("water", {{"flow_viscosity", 1e-3},
                                                 {"flow_density", 1000.0},
                                                 {"flow_force_x", 0.0},
                                                 {"flow_force_y", -9.81e3}})};
    assembleBlock(state, scene);
}

} // namespace

BENCHMARK(BM_FlowNewtonAssembly)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
