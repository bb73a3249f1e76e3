#pragma once

#include "common/coupling_plugin.h"

#include <QObject>

/// The heat-to-elasticity coupling's plug-in object, "heat-elasticity" for the main library: the
/// thermal expansion load of a heat field's temperature on an elasticity field
/// (Kit::CouplingPlugin with the coupling's class table).
class HeatElasticityInterface : public QObject, public Kit::CouplingPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.HeatElasticityInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the coupling file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE HeatElasticityInterface();
};
