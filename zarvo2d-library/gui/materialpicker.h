#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <functional>

class QWidget;

/// One property of a material of the library: its short name and unit as the material file
/// writes them (HTML), its constant (when it has one) and its nonlinear table (keys x, values y).
struct MaterialProperty {
    QString shortname;
    QString unit;
    bool hasConstant = false;
    double constant = 0.0;
    QList<double> x;
    QList<double> y;
};

/// A property picked in the material library: its constant value and its nonlinear table (keys x
/// and values y, empty when it has none). When the user chose a whole material instead ("Use
/// this material", offered only when the caller sets `offerMaterial`), `material` holds all its
/// properties and the fields above are unused.
struct MaterialPick {
    bool offerMaterial = false;
    double constant = 0.0;
    QList<double> x;
    QList<double> y;
    QList<MaterialProperty> material;
    /// The chosen material's name, with `material`.
    QString materialName;
};
Q_DECLARE_METATYPE(QList<MaterialProperty>)

/// Opens the material library browser as a child of the parent, to pick a property; true when a
/// property was picked (and written into the pick), false when the browser was cancelled.
using MaterialPicker = std::function<bool(QWidget* parent, MaterialPick* pick)>;

/// The browser that the value line and the data-table editor open. The window installs the
/// material library browser; until then (and with an empty function) nothing can be picked.
void setMaterialPicker(MaterialPicker picker);
/// Runs the installed browser; false when none is installed or nothing was picked.
bool pickMaterial(QWidget* parent, MaterialPick* pick);
