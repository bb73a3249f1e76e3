/*
 * Assembles the plug-in object for TM waves, in which the magnetic field is the unknown. The class
 * table, the post-processing type and the text tables go to the base class, after which the
 * constructor takes the module definition from a cache that later instances use as well. Boundary
 * vector forms are made by the base and pass a check on the surface current boundary's
 * conductivity before the caller receives them.
 */
#include "rf_tm/rf_tm_interface.h"

#include "rf_tm/rf_tm_forms.h"
#include "rf_tm_module_names.h"
#include "vosmek2d/form_zarvo.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    // Created when first asked for, so the constructor can rely on it however early the plug-in
    // object is made.
    static Kit::DefinitionCache cache("rf_tm");
    return cache;
}

// The labels the module file uses, in the order they are compared.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("Rf_tmInterface", "TM waves"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", ""),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Harmonic"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Magnetic field"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Electric field"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Surface current"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Impedance boundary condition"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "L2 norm"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "H1 norm"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Permittivity"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Permeability"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Conductivity"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Current dens. - ext. - real"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Current dens. - ext. - imag"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Electric field - real"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Electric field - imag"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Magnetic field - real"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Magnetic field - imag"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Surface current - real"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Surface current - imag"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Impedance"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Flux density"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Flux density - real"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Flux density - imag"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Displacement"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Displacement - real"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Displacement - imag"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Current density - real"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Current density - imag"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Poynting vector"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Volume"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Cross section"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Length"),
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Surface"),
};

// The macro leaves the text as it is and merely lets the translation tools collect it under the
// context "Rf_tmInterface".
const char* const description =
    QT_TRANSLATE_NOOP("Rf_tmInterface", "Solving TM waves in RF field.");

} // namespace

// The second argument bundles the module id, the translation context, the labels and the
// description. The id must be the one the cache is created with, "rf_tm", so that texts and
// definition belong to the same module. Both text tables have static storage and outlast the
// object.
Rf_tmInterface::Rf_tmInterface()
    : Kit::FieldPlugin<Rf_tm::Post>(Rf_tm::classTable(),
                                    {"rf_tm", "Rf_tmInterface", labels, description})
{
    m_coupling = nullptr;
    // Runs after the base is complete. If loading the definition throws, C++ destroys the base
    // again and the caller gets no half-built object.
    m_module = Kit::moduleField(moduleCache(), reinterpret_cast<const void*>(&moduleCache));
}

VectorFormSurfZarvo<double>* Rf_tmInterface::vectorFormSurf(const ProblemID problemId,
                                                            FormInfo* form,
                                                            WeakFormZarvo<double>* wfZarvo,
                                                            Marker* marker)
{
    VectorFormSurfZarvo<double>* created =
        TablePlugin::vectorFormSurf(problemId, form, wfZarvo, marker);
    // The check sits on the vector forms because a given surface current is a load on the
    // right-hand side. The id names the boundary type concerned and b_conductivity the value to
    // test; a conductivity of 0 is refused here, when the form is made, and not during assembly.
    return Kit::Wave::refusingZero(created, marker, "rf_tm_surface_current", Rf_tm::b_conductivity,
                                   "conductivity");
}
