/*
 * Connects the heat field to the shared plugin base. The constructor hands over the class table,
 * the texts and the module definition, which comes from a cache common to all instances.
 * checkSolve inspects a field's boundaries and logs a warning where the linear treatment of
 * radiation may be too coarse; it changes nothing in the field or the problem.
 */
#include "heat/heat_interface.h"

#include "heat_module_names.h"
#include "module_xml.h"
#include "util/global.h"
#include "util/log.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    // Built on the first call; C++ guarantees that concurrent first calls still construct it once.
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

// The macro leaves the literal untranslated. A later lookup has to use the same context and
// exactly this text, so an edit here also needs the translation files updated.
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
    // The second argument is the address of the function moduleCache, not of the cache it returns:
    // there are no parentheses after the name.
    m_module = Kit::moduleField(moduleCache(), reinterpret_cast<const void*>(&moduleCache));
}

void HeatInterface::checkSolve(FieldInfo* fieldInfo)
{
    // Picard and Newton forms take the radiation at the iterate, so the warning does not apply to
    // them.
    if (fieldInfo->linearityType() != LinearityType_Linear)
        return;
    for (const Marker* boundary : Zarvo2D::problem()->edgeBoundaries(fieldInfo)) {
        if (!boundary || boundary->isNone())
            continue;
        const Value* emissivity = boundary->valueNakedPtr(Heat::b_radiation_emissivity);
        // Skips a missing emissivity and a plain 0. A value whose number() is 0 but which is not a
        // plain number still leads to the warning, since it may differ from 0 elsewhere.
        if (!emissivity || (emissivity->number() == 0.0 && emissivity->isNumber()))
            continue;
        // With Tamb = 300 and T = 310 the linearised difference 4 Tamb^3 (T - Tamb) is 1.08e9
        // against 1.14e9 for T^4 - Tamb^4, about 5 % low; at T = 400 it is 1.08e10 against
        // 1.75e10, about 38 % low.
        Zarvo2D::log()->printWarning(
            QCoreApplication::translate("HeatInterface", "Solver"),
            QCoreApplication::translate(
                "HeatInterface",
                "Boundary '%1' radiates, and the linear solver takes the radiation "
                "linearised at the ambient temperature, 4 sigma eps Tamb^3 (T - Tamb): right "
                "only where T stays close to Tamb. Newton's method solves the radiation "
                "sigma eps (T^4 - Tamb^4) itself.")
                .arg(boundary->name()));
        // One warning per call is enough, so it names the first radiating boundary and leaves out
        // any others.
        return;
    }
}
