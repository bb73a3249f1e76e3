/*
 * Builds the elasticity plug-in object by handing the kit what is particular to this field: the
 * class table, the module name, the translatable labels and the description. The constructor
 * passes these to the base first, then fetches the module definition through a cache that the
 * whole process shares. The strings and the cache have static storage, so the pointers given to
 * the base stay valid for every instance.
 */
#include "elasticity/elasticity_interface.h"

#include "elasticity/elasticity_forms.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    // Built on the first call rather than when the library loads, so it depends on no order among
    // static objects; C++11 makes this initialisation thread-safe.
    static Kit::DefinitionCache cache("elasticity");
    return cache;
}

// The labels the module file uses, in the order they are compared. QT_TRANSLATE_NOOP marks them
// for the translation tools under the class's context.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("ElasticityInterface", "Structural analysis"),
    QT_TRANSLATE_NOOP("ElasticityInterface", ""),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Steady state"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Fixed - fixed"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Fixed - free"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Free - fixed"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Free - free"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "L2 norm"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "H1 norm"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Young modulus"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Poisson ratio"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Volume force"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Force - x"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Force - y"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Thermal load"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Temperature coefficient"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Temperature difference"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Reference temperature"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Fixed - x"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Fixed - y"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Free - x"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Free - y"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Displacement"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Von Mises stress"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Inner force"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Volume"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Cross section"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Length"),
    QT_TRANSLATE_NOOP("ElasticityInterface", "Surface"),
};

// The description ends in four blanks, as the module file's does.
const char* const description = QT_TRANSLATE_NOOP(
    "ElasticityInterface", "Structural analysis is the determination of the effects of loads on "
                           "physical structures and their components.    ");

} // namespace

ElasticityInterface::ElasticityInterface()
    : Kit::FieldPlugin<Elasticity::Post>(Elasticity::classTable(),
                                         {"elasticity", "ElasticityInterface", labels, description})
{
    // The constructor creates no coupling object, so the pointer is explicitly empty.
    m_coupling = nullptr;
    // The address of moduleCache lies inside this plug-in's own binary, so it can identify the
    // loaded library and, from that, the module folder. If this throws, no object is constructed,
    // but the static cache remains for a later attempt.
    m_module = Kit::moduleField(moduleCache(), reinterpret_cast<const void*>(&moduleCache));
}
