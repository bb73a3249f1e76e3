#pragma once

#include "common/coupling_plugin.h"

#include <QObject>

/// The flow-to-heat coupling's plug-in object, "flow-heat" for the main library: the convection
/// of a heat field's temperature by a flow field's velocity (Kit::CouplingPlugin with the
/// coupling's class table).
class FlowHeatInterface : public QObject, public Kit::CouplingPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.FlowHeatInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the coupling file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE FlowHeatInterface();
};
