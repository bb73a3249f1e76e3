#pragma once

#include "common/field_plugin.h"
#include "current/current_post.h"

#include <QObject>

/// The current field's plug-in object: the module "current" for the main library. The forms,
/// essential conditions and material functions come from the current class table, the
/// post-processing objects from current_post.h, new and owned by the caller; a charged particle
/// feels the electric field.
///
/// The module file, <data folder>/resources/modules/current.xml beside the folder libs/ the
/// plug-in was loaded from, is parsed by the first construction that succeeds and kept for the
/// life of the process.
class CurrentInterface : public QObject, public Kit::FieldPlugin<Current::Post>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.CurrentInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the module file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE CurrentInterface();
};
