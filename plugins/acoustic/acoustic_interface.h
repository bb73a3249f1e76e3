#pragma once

#include "acoustic/acoustic_post.h"
#include "common/field_plugin.h"

#include <QObject>

/// The acoustic field's plug-in object: the module "acoustic" for the main library. The forms,
/// essential conditions and material functions come from the acoustic class table, the
/// post-processing objects from acoustic_post.h, new and owned by the caller; sound exerts no
/// force on particles.
///
/// The module file, <data folder>/resources/modules/acoustic.xml beside the folder libs/ the
/// plug-in was loaded from, is parsed by the first construction that succeeds and kept for the
/// life of the process.
class AcousticInterface : public QObject, public Kit::FieldPlugin<Acoustic::Post>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.AcousticInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the module file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE AcousticInterface();

    /// No particle force: the kit's force then evaluates the solution at the point (failing
    /// outside the mesh) and answers (0, 0, 0).
    bool hasForce(FieldInfo*) override { return false; }
};
