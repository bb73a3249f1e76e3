/*
 * Supplies the flow module's plug-in object: its constructor hands the class table, the ids, the
 * labels and the description to the base class, then fetches the parsed module from a cache that
 * every instance shares. The remaining methods answer questions about one field and keep no state
 * here; they pass the field to the checks declared with the flow forms.
 */
#include "flow/flow_interface.h"

#include "flow/flow_extfunction.h"
#include "flow/flow_forms.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    // Built on the first call and not at library load, so no other static object's construction
    // order matters.
    static Kit::DefinitionCache cache("flow");
    return cache;
}

// The labels the module file uses, in the order they are compared. QT_TRANSLATE_NOOP marks them
// for the translation tools under the class's context.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("FlowInterface", "Incompressible flow"),
    QT_TRANSLATE_NOOP("FlowInterface", ""),
    QT_TRANSLATE_NOOP("FlowInterface", "Steady state"),
    QT_TRANSLATE_NOOP("FlowInterface", "Transient"),
    QT_TRANSLATE_NOOP("FlowInterface", "Velocity"),
    QT_TRANSLATE_NOOP("FlowInterface", "Outlet"),
    QT_TRANSLATE_NOOP("FlowInterface", "Pressure"),
    QT_TRANSLATE_NOOP("FlowInterface", "Axial symmetry"),
    QT_TRANSLATE_NOOP("FlowInterface", "L2 norm"),
    QT_TRANSLATE_NOOP("FlowInterface", "H1 norm"),
    QT_TRANSLATE_NOOP("FlowInterface", "Density"),
    QT_TRANSLATE_NOOP("FlowInterface", "Viscosity"),
    QT_TRANSLATE_NOOP("FlowInterface", "Force - x"),
    QT_TRANSLATE_NOOP("FlowInterface", "Force - y"),
    QT_TRANSLATE_NOOP("FlowInterface", "Velocity - x"),
    QT_TRANSLATE_NOOP("FlowInterface", "Velocity - y"),
    QT_TRANSLATE_NOOP("FlowInterface", "Vorticity"),
    QT_TRANSLATE_NOOP("FlowInterface", "Inner force"),
    QT_TRANSLATE_NOOP("FlowInterface", "Volume"),
    QT_TRANSLATE_NOOP("FlowInterface", "Cross section"),
    QT_TRANSLATE_NOOP("FlowInterface", "Length"),
    QT_TRANSLATE_NOOP("FlowInterface", "Force X"),
    QT_TRANSLATE_NOOP("FlowInterface", "Force Y"),
};

const char* const description =
    QT_TRANSLATE_NOOP("FlowInterface", "Incompressible flow model using Navier-Stokes equations.");

} // namespace

FlowInterface::FlowInterface()
    : Kit::FieldPlugin<Flow::Post>(Flow::classTable(),
                                   {"flow", "FlowInterface", labels, description})
{
    m_coupling = nullptr;
    // The function's address serves as an address inside this plug-in's own binary; the module
    // file is sought relative to where that binary was loaded.
    m_module = Kit::moduleField(moduleCache(), reinterpret_cast<const void*>(&moduleCache));
}

QList<int> FlowInterface::levelFreeComponents(FieldInfo* fieldInfo)
{
    // Components count from one here, so 3 is the pressure, whose zero-based slot is 2. An empty
    // list means a boundary already fixes the level.
    return Flow::pressureLevelIsFree(*fieldInfo) ? QList<int>{3} : QList<int>{};
}

void FlowInterface::checkSolve(FieldInfo* fieldInfo)
{
    Flow::refuseOrderBelowTaylorHood(*fieldInfo);
    Flow::refuseMassImbalance(*fieldInfo);
    Flow::noteStokesFlow(*fieldInfo);
}
