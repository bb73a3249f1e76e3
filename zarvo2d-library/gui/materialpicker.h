#pragma once

#include <QList>
#include <functional>

class QWidget;

/// A property picked in the material library: its constant value and its nonlinear table (keys x
/// and values y, empty when it has none).
struct MaterialPick {
    double constant = 0.0;
    QList<double> x;
    QList<double> y;
};

/// Opens the material library browser as a child of the parent, to pick a property; true when a
/// property was picked (and written into the pick), false when the browser was cancelled.
using MaterialPicker = std::function<bool(QWidget* parent, MaterialPick* pick)>;

/// The browser that the value line and the data-table editor open. The window installs the
/// material library browser; until then (and with an empty function) nothing can be picked.
void setMaterialPicker(MaterialPicker picker);
/// Runs the installed browser; false when none is installed or nothing was picked.
bool pickMaterial(QWidget* parent, MaterialPick* pick);
