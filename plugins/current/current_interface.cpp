/*
 * Builds the current field's plug-in object from static data. The class table, module id,
 * translation context, labels and description go to the base class, which is constructed first.
 * The constructor body then takes the module definition from a cache shared by the whole process.
 */
#include "current/current_interface.h"

#include "current/current_forms.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    // Constructed on the first call, not when the library loads, and only once even if several
    // threads call together.
    static Kit::DefinitionCache cache("current");
    return cache;
}

// The labels the module file uses, in the order they are compared.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("CurrentInterface", "Current field"),
    QT_TRANSLATE_NOOP("CurrentInterface", ""),
    QT_TRANSLATE_NOOP("CurrentInterface", "Steady state"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Fixed voltage"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Current density"),
    QT_TRANSLATE_NOOP("CurrentInterface", "L2 norm"),
    QT_TRANSLATE_NOOP("CurrentInterface", "H1 norm"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Conductivity"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Permittivity"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Scalar potential - real"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Electric field - real"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Current density - conductive - real"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Current density - total - real"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Joule losses"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Volume"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Cross section"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Current density - conductive - real - x"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Current density - conductive - real - y"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Length"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Surface"),
    QT_TRANSLATE_NOOP("CurrentInterface", "Current - conductive - real"),
};

// The marked text is also the translation key, so any change to it, even in the closing spaces, no
// longer matches a translation made for the old text.
const char* const description = QT_TRANSLATE_NOOP(
    "CurrentInterface",
    "Electric current is a flow of electric charge through a medium. This charge is typically "
    "carried by moving electrons in a conductor such as wire. It can also be carried by ions in "
    "an electrolyte, or by both ions and electrons in a plasma.        ");

} // namespace

CurrentInterface::CurrentInterface()
    : Kit::FieldPlugin<Current::Post>(Current::classTable(),
                                      {"current", "CurrentInterface", labels, description})
{
    m_coupling = nullptr;
    // The address of the function lies inside this plug-in's own library, which ties the module
    // file's path to where that library was loaded from. An exception here leaves no object
    // behind.
    m_module = Kit::moduleField(moduleCache(), reinterpret_cast<const void*>(&moduleCache));
}
