#pragma once

#include "common/field_plugin.h"
#include "magnetic/magnetic_post.h"

#include <QObject>

/// The magnetic field's plug-in object: the module "magnetic" for the main library. The forms,
/// essential conditions and coefficient functions come from the magnetic class table; the
/// post-processing objects (view filter, point values, integrals, error calculator, particle
/// force) are created here on request and belong to the caller.
///
/// The module file, <data folder>/resources/modules/magnetic.xml beside the folder libs/ the
/// plug-in was loaded from, is parsed by the first construction that succeeds and kept for the
/// life of the process; every instance points m_module at its field description.
class MagneticInterface : public QObject, public Kit::FieldPlugin<Magnetic::Post>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.MagneticInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the module file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE MagneticInterface();

    /// v x B at the point for a steady field (without the particle's charge); 0 otherwise. Steady
    /// fields, planar or axisymmetric, move particles.
    Point3 force(FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
                 Vosmek::Vosmek2D::Element* element, Material* material, const Point3& point,
                 const Point3& velocity) override;
};
