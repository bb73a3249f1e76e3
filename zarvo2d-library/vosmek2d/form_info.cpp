/*
 * Builds a form from id, indices and symmetry flags; expressions, variant, coefficient and
 * condition keep their defaults until assigned.
 */
#include "vosmek2d/form_info.h"

FormInfo::FormInfo(const QString& id, int i, int j, Vosmek::Vosmek2D::SymFlag symPlanar,
                   Vosmek::Vosmek2D::SymFlag symAxi)
    : id(id), i(i), j(j), symPlanar(symPlanar), symAxi(symAxi)
{
}

Vosmek::Vosmek2D::SymFlag FormInfo::sym(CoordinateType coordinateType) const
{
    return coordinateType == CoordinateType_Axisymmetric ? symAxi : symPlanar;
}
