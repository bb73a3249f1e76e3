/*
 * Hands out the description element that a plug-in has set, asserting first that it exists.
 */
#include "vosmek2d/plugin_interface.h"

#include "common/exceptions.h"

XMLModule::field* PluginInterface::module() const
{
    VOSMEK_ASSERT(m_module);
    return m_module;
}

XMLModule::coupling* PluginInterface::coupling() const
{
    VOSMEK_ASSERT(m_coupling);
    return m_coupling;
}
