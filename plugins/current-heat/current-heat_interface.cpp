#include "current-heat/current-heat_interface.h"

#include "current-heat/current-heat_forms.h"

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& definitionCache()
{
    static Kit::DefinitionCache cache("current-heat", /* coupling = */ true);
    return cache;
}

} // namespace

CurrentHeatInterface::CurrentHeatInterface()
    : Kit::CouplingPlugin(CurrentHeat::classTable(), "current-heat", definitionCache(),
                          reinterpret_cast<const void*>(&definitionCache))
{
}
