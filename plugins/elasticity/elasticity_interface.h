#pragma once

#include "common/field_plugin.h"
#include "elasticity/elasticity_post.h"

#include <QObject>

/// The elasticity field's plug-in object: the module "elasticity" (the two displacements of a
/// loaded body in plane strain or in an axisymmetric section, steady state, linear or Newton) for
/// the main library. The forms, essential conditions and coefficient functions come from the
/// elasticity class table, the post-processing objects from elasticity_post.h, new and owned by
/// the caller. Elasticity exerts no force on particles.
///
/// The module file, <data folder>/resources/modules/elasticity.xml beside the folder libs/ the
/// plug-in was loaded from, is parsed by the first construction that succeeds and kept for the
/// life of the process.
class ElasticityInterface : public QObject, public Kit::FieldPlugin<Elasticity::Post>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.ElasticityInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the module file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE ElasticityInterface();

    /// No particle force: the kit's force then evaluates the solution at the point (failing
    /// outside the mesh) and answers (0, 0, 0).
    bool hasForce(FieldInfo*) override { return false; }
};
