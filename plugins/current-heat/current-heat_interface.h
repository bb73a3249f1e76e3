#pragma once

#include "common/coupling_plugin.h"

#include <QObject>

/// The current-to-heat coupling's plug-in object, "current-heat" for the main library: the Joule
/// losses of a steady current field as a heat source (Kit::CouplingPlugin with the coupling's
/// class table).
class CurrentHeatInterface : public QObject, public Kit::CouplingPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.CurrentHeatInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the coupling file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE CurrentHeatInterface();
};
