#pragma once

#include "common/field_plugin.h"
#include "electrostatic/electrostatic_post.h"

#include <QObject>

/// The electrostatic field's plug-in object: the module "electrostatic" for the main library. The
/// forms, essential conditions and material functions come from the electrostatic class table, the
/// post-processing objects from electrostatic_post.h, new and owned by the caller; a charged
/// particle feels the electric field.
///
/// The module file, <data folder>/resources/modules/electrostatic.xml beside the folder libs/ the
/// plug-in was loaded from, is parsed by the first construction that succeeds and kept for the
/// life of the process.
class ElectrostaticInterface : public QObject, public Kit::FieldPlugin<Electrostatic::Post>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.ElectrostaticInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the module file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE ElectrostaticInterface();
};
