/*
 * Assembles the plug-in object for TE waves from shared kit parts: the class table selects the
 * forms, Rf_te::Post does the post-processing, and the text tables below supply what the user
 * reads. The constructor hands these to the base first and then fetches the module definition
 * through a cache common to the process. Requests for boundary matrix forms go to the base, and
 * its answer is then checked for an impedance of 0.
 */
#include "rf_te/rf_te_interface.h"

#include "rf_te/rf_te_forms.h"
#include "rf_te_module_names.h"
#include "vosmek2d/form_zarvo.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    // Built on the first call, and once even if several threads arrive together, so the cache does
    // not depend on the order in which files initialise their statics.
    static Kit::DefinitionCache cache("rf_te");
    return cache;
}

// The labels the module file uses, in the order they are compared.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("Rf_teInterface", "TE waves"),
    QT_TRANSLATE_NOOP("Rf_teInterface", ""),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Harmonic"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Electric field"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Magnetic field"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Surface current"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Impedance boundary condition"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "L2 norm"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "H1 norm"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Permittivity"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Permeability"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Conductivity"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "External current density"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Current dens. - ext. - real"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Current dens. - ext. - imag"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Electric field - real"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Time derivative electric field"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Electric field - imag"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Magnetic field - real"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Magnetic field - imag"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Surface current - real"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Surface current - imag"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Impedance"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Displacement"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Displacement - real"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Displacement - imag"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Current density - real"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Current density - imag"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Flux density"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Flux density - real"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Flux density - imag"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Poynting vector"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Volume"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Cross section"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Length"),
    QT_TRANSLATE_NOOP("Rf_teInterface", "Surface"),
};

// QT_TRANSLATE_NOOP only marks the literal for the translation tools and yields it unchanged. The
// context must equal the "Rf_teInterface" given to the base, or the later lookup finds no
// translation.
const char* const description =
    QT_TRANSLATE_NOOP("Rf_teInterface", "Solving TE waves in RF field.");

} // namespace

Rf_teInterface::Rf_teInterface()
    : Kit::FieldPlugin<Rf_te::Post>(Rf_te::classTable(),
                                    {"rf_te", "Rf_teInterface", labels, description})
{
    // The module is a field and not a coupling, so just m_module is filled.
    m_coupling = nullptr;
    // The address of a function local to this file lies in this plug-in's own library, which ties
    // the search for the module file to the folder that library was loaded from.
    m_module = Kit::moduleField(moduleCache(), reinterpret_cast<const void*>(&moduleCache));
}

MatrixFormSurfZarvo<double>* Rf_teInterface::matrixFormSurf(const ProblemID problemId,
                                                            FormInfo* form,
                                                            WeakFormZarvo<double>* wfZarvo,
                                                            Marker* marker)
{
    MatrixFormSurfZarvo<double>* created =
        TablePlugin::matrixFormSurf(problemId, form, wfZarvo, marker);
    // The integrand has the impedance as divisor: 50 gives w * omega * u * v / 50 in the plane,
    // while 0 would put an infinite entry into the matrix. The last argument is the word the error
    // message uses for the value.
    return Kit::Wave::refusingZero(created, marker, "rf_te_impedance", Rf_te::b_impedance,
                                   "impedance");
}
