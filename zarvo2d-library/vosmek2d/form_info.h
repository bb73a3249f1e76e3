#pragma once

#include "util/enums.h"
#include "weakform/sym_flag.h"

#include <QString>

/// One weak form of a module or coupling on its way from the definition file to a plug-in's form
/// factory: a definition (template) expanded for one use. Block indices count the field's
/// equations and solution components from 1.
struct FormInfo {
    FormInfo() = default;
    FormInfo(const QString& id, int i, int j,
             Vosmek::Vosmek2D::SymFlag symPlanar = Vosmek::Vosmek2D::NONSYM,
             Vosmek::Vosmek2D::SymFlag symAxi = Vosmek::Vosmek2D::NONSYM);

    /// The symmetry flag of the given coordinate type: symAxi for axisymmetric problems,
    /// symPlanar for every other.
    Vosmek::Vosmek2D::SymFlag sym(CoordinateType coordinateType) const;

    QString id;
    int i = 0;
    int j = 0;
    Vosmek::Vosmek2D::SymFlag symPlanar = Vosmek::Vosmek2D::NONSYM;
    Vosmek::Vosmek2D::SymFlag symAxi = Vosmek::Vosmek2D::NONSYM;
    QString exprPlanar;
    QString exprAxi;
    WeakFormVariant variant = WeakFormVariant_Normal;
    double coefficient = 1.0;
    QString condition;
};
