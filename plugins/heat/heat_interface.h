#pragma once

#include "common/field_plugin.h"
#include "heat/heat_post.h"

#include <QObject>

/// The heat field's plug-in object: the module "heat" for the main library. The forms, essential
/// conditions and coefficient functions come from the heat class table; the post-processing
/// objects (view filter, point values, integrals, error calculator) are created here on request
/// and belong to the caller. Heat exerts no force on particles.
///
/// The module file, <data folder>/resources/modules/heat.xml beside the folder libs/ the plug-in
/// was loaded from, is parsed by the first construction that succeeds and kept for the life of
/// the process; every instance points m_module at its field description.
class HeatInterface : public QObject, public Kit::FieldPlugin<Heat::Post>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.HeatInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the module file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE HeatInterface();

    /// Heat moves no particles: the force is (0, 0, 0), once the solution is known to cover the
    /// point.
    bool hasForce(FieldInfo*) override { return false; }

    /// A linear solve of a field that radiates from an edge (emissivity not 0) takes the radiation
    /// linearised at the ambient temperature: it logs that warning, naming Newton's method.
    void checkSolve(FieldInfo* fieldInfo) override;
};
