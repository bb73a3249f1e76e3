#include "heat-elasticity/heat-elasticity_interface.h"

#include "heat-elasticity/heat-elasticity_forms.h"

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& definitionCache()
{
    static Kit::DefinitionCache cache("heat-elasticity", /* coupling = */ true);
    return cache;
}

} // namespace

HeatElasticityInterface::HeatElasticityInterface()
    : Kit::CouplingPlugin(HeatElasticity::classTable(), "heat-elasticity", definitionCache(),
                          reinterpret_cast<const void*>(&definitionCache))
{
}
