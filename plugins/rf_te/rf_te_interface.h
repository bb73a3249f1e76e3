#pragma once

#include "common/field_plugin.h"
#include "rf_te/rf_te_post.h"

#include <QObject>

/// The RF TE wave's plug-in object: the module "rf_te" for the main library. The forms, essential
/// conditions and material functions come from the RF TE class table, the post-processing objects
/// from rf_te_post.h, new and owned by the caller. The module defines no particle force.
///
/// The module file, <data folder>/resources/modules/rf_te.xml beside the folder libs/ the plug-in
/// was loaded from, is parsed by the first construction that succeeds and kept for the life of
/// the process.
class Rf_teInterface : public QObject, public Kit::FieldPlugin<Rf_te::Post>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.Rf_teInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the module file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE Rf_teInterface();

    /// No particle force: the kit's force then evaluates the solution at the point (failing
    /// outside the mesh) and answers (0, 0, 0).
    bool hasForce(FieldInfo*) override { return false; }

    /// The class table's form; the impedance forms divide by the boundary's impedance, so a
    /// boundary with 0 is refused.
    /// @throws ZarvoException "The impedance of boundary "<name>" is 0: the field cannot be solved
    ///         with it."
    MatrixFormSurfZarvo<double>* matrixFormSurf(const ProblemID problemId, FormInfo* form,
                                                WeakFormZarvo<double>* wfZarvo,
                                                Marker* marker) override;
};
