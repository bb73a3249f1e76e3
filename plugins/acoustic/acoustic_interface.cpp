/*
 * Builds the acoustic plug-in object from the class table, a list of translatable labels and the
 * parsed module definition. The constructor hands the table and the texts to the FieldPlugin base,
 * then fetches the module through a cache that all instances share. The labels and the description
 * are kept as source text with static storage, so their pointers stay valid for as long as the
 * plug-in is loaded.
 */
#include "acoustic/acoustic_interface.h"

#include "acoustic/acoustic_forms.h"
#include "common/post_processing.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    // Created on the first call, and by the language's rule only once even if several threads
    // arrive together.
    static Kit::DefinitionCache cache("acoustic");
    return cache;
}

// The labels the module file uses, in the order they are compared.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("AcousticInterface", "Acoustics"),
    QT_TRANSLATE_NOOP("AcousticInterface", ""),
    QT_TRANSLATE_NOOP("AcousticInterface", "Harmonic"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Transient"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Pressure"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Normal acceleration"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Impedance boundary condition"),
    QT_TRANSLATE_NOOP("AcousticInterface", "L2 norm"),
    QT_TRANSLATE_NOOP("AcousticInterface", "H1 norm"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Mass density"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Speed of sound"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Pressure - real"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Pressure - imag"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Normal acceleration - real"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Normal acceleration - imag"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Impedance"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Pressure - time der."),
    QT_TRANSLATE_NOOP("AcousticInterface", "Pressure derivative"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Sound pressure level"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Local acceleration"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Local acceleration - real"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Local acceleration - imag"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Volume"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Cross section"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Length"),
    QT_TRANSLATE_NOOP("AcousticInterface", "Surface"),
};

// QT_TRANSLATE_NOOP only marks the text for the translation tools and leaves it unchanged; a
// lookup has to use the same context, "AcousticInterface".
const char* const description =
    QT_TRANSLATE_NOOP("AcousticInterface",
                      "Acoustics is the interdisciplinary science that deals with the study of all "
                      "mechanical waves in gases, liquids and solids.");

} // namespace

AcousticInterface::AcousticInterface()
    : Kit::FieldPlugin<Acoustic::Post>(Acoustic::classTable(),
                                       {"acoustic", "AcousticInterface", labels, description})
{
    // Both members are set in the body because a derived class cannot name inherited members in
    // its initializer list.
    m_coupling = nullptr;
    // The address of moduleCache is a pointer into this plug-in's own code, and the module file is
    // found relative to the folder the plug-in was loaded from. A failure to read the file leaves
    // the constructor as an exception.
    m_module = Kit::moduleField(moduleCache(), reinterpret_cast<const void*>(&moduleCache));
}
