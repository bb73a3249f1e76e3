#pragma once

#include "common/field_plugin.h"
#include "richards/richards_post.h"

#include <QObject>

/// The Richards field's plug-in object: the module "richards" (the pressure head of water in an
/// unsaturated soil after van Genuchten and Mualem, steady state by Newton, transient by Newton or
/// Picard, planar or axisymmetric) for the main library. The forms, essential conditions and
/// coefficient functions come from the Richards class table, the post-processing objects from
/// richards_post.h, new and owned by the caller. The field exerts no force on particles.
///
/// The module file, <data folder>/resources/modules/richards.xml beside the folder libs/ the
/// plug-in was loaded from, is parsed by the first construction that succeeds and kept for the
/// life of the process.
class RichardsInterface : public QObject, public Kit::FieldPlugin<Richards::Post>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.RichardsInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the module file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE RichardsInterface();

    /// The quantity functions of the class table; a van Genuchten function ("richards_func_...")
    /// whatever the derivative and linearized flags.
    ZarvoExtFunction* extFunction(const ProblemID problemId, QString id, bool derivative,
                                  bool linearized, WeakFormZarvo<double>* wfZarvo) override;

    /// The soil moves no particles: the kit's force is then (0, 0, 0), once the solution is known
    /// to cover the point.
    bool hasForce(FieldInfo*) override { return false; }

    /// A step or a steady solution whose total head h + y leaves the range of the initial and
    /// boundary values by more than half its width (Richards::stepRefusal): a head that runs away
    /// in dry soil. The per-block solver asks for steady solutions too, and fails the solve with
    /// the reason.
    QString
    timeStepRefusal(FieldInfo* fieldInfo,
                    const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
                    double time) override;
};
