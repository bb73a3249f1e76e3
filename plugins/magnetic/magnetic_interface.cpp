/*
 * Connects the magnetic field's code to the main program's plug-in interface. Construction runs in
 * two steps: the shared base first receives the class table, the module's name and its display
 * texts, then the field description is fetched through a cache that all instances in the process
 * share. Force requests keep no state here; they go straight on to the particle force function,
 * which reads the stored solution itself. The display texts are untranslated literals, tied to
 * their translations by the context string "MagneticInterface".
 */
#include "magnetic/magnetic_interface.h"

#include "magnetic/magnetic_force.h"
#include "module_xml.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    // A function-local static is built on the first call, so it does not depend on the
    // initialisation order of other globals, and the language makes that first construction
    // thread-safe. It also survives a constructor that throws, so a later instance meets the same
    // cache object.
    static Kit::DefinitionCache cache("magnetic");
    return cache;
}

// The labels the module file uses, in the order they are compared. QT_TRANSLATE_NOOP marks them
// for the translation tools under the class's context.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("MagneticInterface", "Magnetic field"),
    QT_TRANSLATE_NOOP("MagneticInterface", ""),
    QT_TRANSLATE_NOOP("MagneticInterface", "Steady state"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Harmonic"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Transient"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Magnetic potential"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Surface current"),
    QT_TRANSLATE_NOOP("MagneticInterface", "L2 norm"),
    QT_TRANSLATE_NOOP("MagneticInterface", "H1 norm"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Energy"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Material properties"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Permeability"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Electrical conductivity"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Source"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current dens. - ext. - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current dens. - ext. - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Total current prescribed"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Total current - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Total current - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Permanent magnet"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Remanent flux density"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Remanent flux density - angle"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Velocity"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Velocity - x"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Velocity - y"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Velocity - angular"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Vector potential - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Vector potential - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Surface current - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Surface current - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Vector potential"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Vector potential lines"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Vector potential lines - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Vector potential lines - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Flux density"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Flux density - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Flux density - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Magnetic field - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Magnetic field - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Energy density"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Conductivity"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current dens. - ext."),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current dens. - ind. velocity"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current dens. - ind. velocity - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current dens. - ind. velocity - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current dens. - ind. transform"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current dens. - ind. transform - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current dens. - ind. transform - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current dens. - total"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current dens. - total - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current dens. - total - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Losses density"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Lorentz force"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Lorentz torque"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Volume"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Cross section"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current - ext. - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current - ext. - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current - ind. transform - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current - ind. transform - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current - velocity - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current - total - real"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Current - total - imag"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Power losses"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Lorentz force - x"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Lorentz force - y"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Maxwell torque"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Maxwell force - x"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Maxwell force - y"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Length"),
    QT_TRANSLATE_NOOP("MagneticInterface", "Surface"),
};

// The macro only marks the text and yields the plain literal, so this pointer holds the source
// text. Qt finds a translation by context and source text together, so rewording it here also
// needs the translation files updated.
const char* const description = QT_TRANSLATE_NOOP("MagneticInterface", "Magnetic field ...");

} // namespace

// The base is constructed before the body runs, so it must not rely on m_module, which is set
// last. The second string has to stay equal to the context used in the QT_TRANSLATE_NOOP marks
// above. The labels and the description have static storage and remain valid for as long as the
// plug-in is loaded.
MagneticInterface::MagneticInterface()
    : Kit::FieldPlugin<Magnetic::Post>(Magnetic::classTable(),
                                       {"magnetic", "MagneticInterface", labels, description})
{
    // Set ahead of the module load, which can throw: the base destructors then run with this
    // pointer already holding a definite value.
    m_coupling = nullptr;
    // The second argument is the address of the function, not of the cache it returns. It lies
    // inside this plug-in's own binary, which matters because the module file is located relative
    // to where the plug-in was loaded from.
    m_module = Kit::moduleField(moduleCache(), reinterpret_cast<const void*>(&moduleCache));
}

// The material is left unnamed because v x B needs only the local potential and the velocity. In a
// planar steady field with dA/dx = 2, dA/dy = 0 and velocity (3, 0, 0), B is (0, -2, 0) and the
// result is (0, 0, -6).
Point3 MagneticInterface::force(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                SolutionMode solutionType, Vosmek::Vosmek2D::Element* element,
                                Material*, const Point3& point, const Point3& velocity)
{
    // Once the problem is solved, the point is looked up before the analysis type is checked, so a
    // point outside the mesh throws for transient and harmonic fields too, although their force is
    // zero. The caller still has to multiply the result by the charge.
    return Magnetic::particleForce(fieldInfo, timeStep, adaptivityStep, solutionType, element,
                                   point, velocity);
}
