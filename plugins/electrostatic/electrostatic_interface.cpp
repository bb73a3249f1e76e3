/*
 * Builds the electrostatic plug-in object. The constructor passes the class table, the module name
 * and the texts to the base class, then fetches the module through a cache that the whole process
 * shares. The texts are string literals with static storage, so the pointers handed on stay valid
 * as long as the plug-in is loaded.
 */
#include "electrostatic/electrostatic_interface.h"

#include "electrostatic/electrostatic_forms.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    // Constructed on the first call rather than at load time, so it does not depend on the order
    // in which static objects are initialised. C++ guarantees a single construction even when
    // several threads arrive together.
    static Kit::DefinitionCache cache("electrostatic");
    return cache;
}

// The labels the module file uses, in the order they are compared.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Electrostatic field"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", ""),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Steady state"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Fixed voltage"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Surface charge density"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "L2 norm"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "H1 norm"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Energy"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Permittivity"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Charge density"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Scalar potential"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Electric field"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Displacement"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Energy density"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Volume"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Cross section"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Maxwell torque"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Maxwell force - x"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Maxwell force - y"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Length"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Surface"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Charge"),
};

// QT_TRANSLATE_NOOP leaves the literal in English and marks it for the translation tools. The
// context has to match the one used when the text is looked up.
const char* const description = QT_TRANSLATE_NOOP(
    "ElectrostaticInterface",
    "Electrostatics is the branch of science that deals with the phenomena and properties of "
    "stationary or slow-moving (without acceleration) electric charges.");

} // namespace

ElectrostaticInterface::ElectrostaticInterface()
    : Kit::FieldPlugin<Electrostatic::Post>(
          Electrostatic::classTable(),
          {"electrostatic", "ElectrostaticInterface", labels, description})
{
    m_coupling = nullptr;
    // The second argument is the address of a function compiled into this plug-in, so it points
    // into the plug-in's own library, and the module file is located relative to that library. If
    // this throws, the constructor fails and no object exists.
    m_module = Kit::moduleField(moduleCache(), reinterpret_cast<const void*>(&moduleCache));
}
