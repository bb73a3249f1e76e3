#pragma once

#include "space/space_type.h"

#include <QString>

namespace Module
{

/// One solution component of a field: its index (from 1, as the module numbers them), the kind
/// of its space and the adjustment of the field's polynomial order for it.
struct Space {
    Space() = default;
    Space(int i, Vosmek::Vosmek2D::SpaceType type, int orderAdjust)
        : i(i), type(type), orderAdjust(orderAdjust)
    {
    }

    int i = 0;
    Vosmek::Vosmek2D::SpaceType type = Vosmek::Vosmek2D::VOSMEK_H1_SPACE;
    int orderAdjust = 0;
};

/// A surface or volume integral of a field for its current analysis and coordinate type.
struct Integral {
    QString id;
    QString name;
    QString shortname;
    QString shortnameHtml;
    QString unit;
    QString unitHtml;
    QString expression;
    /// Integrated through the egg-shell around the labels (volume integrals only).
    bool isEggShell = false;
};

/// The force on a particle: the expressions of its three components (x, y, z planar; r, z, phi
/// axisymmetric).
struct Force {
    QString compX;
    QString compY;
    QString compZ;
};

} // namespace Module
