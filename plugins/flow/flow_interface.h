#pragma once

#include "common/field_plugin.h"
#include "flow/flow_post.h"

#include <QObject>

/// The flow field's plug-in object: the module "flow" (the velocity and the pressure of a viscous
/// incompressible fluid in the plane or an axisymmetric section: Stokes, transient Oseen or
/// Navier-Stokes by Newton's method) for the main library. The forms, essential conditions and
/// coefficient functions come from the flow class table, the post-processing objects from
/// flow_post.h, new and owned by the caller. A flow field exerts no force on particles (the
/// force is (0, 0, 0) once the solution is known to cover the point). A pressure that no boundary
/// fixes has a mean of zero.
///
/// The module file, <data folder>/resources/modules/flow.xml beside the folder libs/ the plug-in
/// was loaded from, is parsed by the first construction that succeeds and kept for the life of
/// the process.
class FlowInterface : public QObject, public Kit::FieldPlugin<Flow::Post>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.FlowInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the module file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE FlowInterface();

    bool hasForce(FieldInfo*) override { return false; }

    /// The pressure (component 3) where every outer edge prescribes the velocity: the solve holds
    /// it at one vertex and gives it a mean of zero.
    QList<int> levelFreeComponents(FieldInfo* fieldInfo) override;

    /// The velocity (components 1 and 2): where a moving lid or an inflow meets a wall at rest,
    /// the corner is at rest.
    QList<int> nearestZeroCornerComponents(FieldInfo*) override { return {1, 2}; }

    /// Refuses an order below Taylor-Hood's and prescribed velocities that break the balance of
    /// mass in an enclosed fluid; notes that a steady linear solve is Stokes flow.
    void checkSolve(FieldInfo* fieldInfo) override;
};
