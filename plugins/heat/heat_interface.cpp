#include "heat/heat_interface.h"

#include "module_xml.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    static Kit::DefinitionCache cache("heat");
    return cache;
}

// The labels the module file uses, in the order they are compared. QT_TRANSLATE_NOOP marks them
// for the translation tools under the class's context.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("HeatInterface", "Heat transfer"),
    QT_TRANSLATE_NOOP("HeatInterface", ""),
    QT_TRANSLATE_NOOP("HeatInterface", "Steady state"),
    QT_TRANSLATE_NOOP("HeatInterface", "Transient"),
    QT_TRANSLATE_NOOP("HeatInterface", "Temperature"),
    QT_TRANSLATE_NOOP("HeatInterface", "Heat flux"),
    QT_TRANSLATE_NOOP("HeatInterface", "L2 norm"),
    QT_TRANSLATE_NOOP("HeatInterface", "H1 norm"),
    QT_TRANSLATE_NOOP("HeatInterface", "Thermal conductivity"),
    QT_TRANSLATE_NOOP("HeatInterface", "Volume heat"),
    QT_TRANSLATE_NOOP("HeatInterface", "Density"),
    QT_TRANSLATE_NOOP("HeatInterface", "Specific heat"),
    QT_TRANSLATE_NOOP("HeatInterface", "Velocity"),
    QT_TRANSLATE_NOOP("HeatInterface", "Velocity - x"),
    QT_TRANSLATE_NOOP("HeatInterface", "Velocity - y"),
    QT_TRANSLATE_NOOP("HeatInterface", "Velocity - angular"),
    QT_TRANSLATE_NOOP("HeatInterface", "Heat transfer coefficient"),
    QT_TRANSLATE_NOOP("HeatInterface", "Convection - external temperature"),
    QT_TRANSLATE_NOOP("HeatInterface", "Emissivity"),
    QT_TRANSLATE_NOOP("HeatInterface", "Radiation - ambient temperature"),
    QT_TRANSLATE_NOOP("HeatInterface", "Temperature (deg.)"),
    QT_TRANSLATE_NOOP("HeatInterface", "Temperature gradient"),
    QT_TRANSLATE_NOOP("HeatInterface", "Volume"),
    QT_TRANSLATE_NOOP("HeatInterface", "Cross section"),
    QT_TRANSLATE_NOOP("HeatInterface", "Length"),
    QT_TRANSLATE_NOOP("HeatInterface", "Surface"),
};

const char* const description = QT_TRANSLATE_NOOP(
    "HeatInterface",
    "Heat transfer is a discipline of thermal engineering that concerns the exchange of thermal "
    "energy from one physical system to another. Heat transfer is classified into various "
    "mechanisms, such as heat conduction, convection and thermal radiation.");

} // namespace

HeatInterface::HeatInterface()
    : Kit::FieldPlugin<Heat::Post>(Heat::classTable(),
                                   {"heat", "HeatInterface", labels, description})
{
    m_coupling = nullptr;
    m_module = Kit::moduleField(moduleCache(), reinterpret_cast<const void*>(&moduleCache));
}
