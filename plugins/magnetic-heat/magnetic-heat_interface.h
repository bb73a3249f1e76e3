#pragma once

#include "common/coupling_plugin.h"

#include <QObject>

/// The magnetic-to-heat coupling's plug-in object, "magnetic-heat" for the main library: the
/// losses of the currents of a harmonic or steady magnetic field as a heat source
/// (Kit::CouplingPlugin with the coupling's class table).
class MagneticHeatInterface : public QObject, public Kit::CouplingPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.MagneticHeatInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the coupling file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE MagneticHeatInterface();
};
