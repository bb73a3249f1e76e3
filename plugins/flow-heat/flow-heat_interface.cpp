#include "flow-heat/flow-heat_interface.h"

#include "flow-heat/flow-heat_forms.h"

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& definitionCache()
{
    static Kit::DefinitionCache cache("flow-heat", /* coupling = */ true);
    return cache;
}

} // namespace

FlowHeatInterface::FlowHeatInterface()
    : Kit::CouplingPlugin(FlowHeat::classTable(), "flow-heat", definitionCache(),
                          reinterpret_cast<const void*>(&definitionCache))
{
}
