#include "magnetic-heat/magnetic-heat_interface.h"

#include "magnetic-heat/magnetic-heat_forms.h"

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& definitionCache()
{
    static Kit::DefinitionCache cache("magnetic-heat", /* coupling = */ true);
    return cache;
}

} // namespace

MagneticHeatInterface::MagneticHeatInterface()
    : Kit::CouplingPlugin(MagneticHeat::classTable(), "magnetic-heat", definitionCache(),
                          reinterpret_cast<const void*>(&definitionCache))
{
}
