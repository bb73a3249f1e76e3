#pragma once

#include "vosmek2d/module.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class ValueLineEdit;

/// The editor of a marker's quantities for any field: one value input per row of the module's
/// dialog layout that is a quantity of the marker's kind, grouped as the layout groups them, under
/// the picture of the equation. The kinds add their own controls on top and decide which rows are
/// theirs.
class SceneFieldWidget : public QWidget
{
    Q_OBJECT

public:
    SceneFieldWidget(const Module::DialogUI& ui, QWidget* parent);

    /// Builds the rows; called once, right after construction.
    void createContent();

    /// Adds the kind's own controls at the top.
    virtual void addCustomWidget(QVBoxLayout* layout) = 0;
    /// The input of one row, or null when the row is no quantity of this kind.
    virtual ValueLineEdit* addValueEditWidget(const Module::DialogEntry& entry) = 0;
    /// Updates what depends on the current state (enabled inputs, the equation).
    virtual void refresh() = 0;
    /// Copies the marker's values into the inputs.
    virtual void load() = 0;
    /// Evaluates the enabled inputs and writes them into the marker.
    /// @return false at the first input that does not evaluate (what came before stays written)
    virtual bool save() = 0;

    /// The quantity id of each input, parallel to values().
    QStringList ids() const { return m_ids; }
    QList<ValueLineEdit*> values() const { return m_values; }

signals:
    /// A material of the library filled the inputs: its name, and the names of the quantities
    /// it has no value for (those inputs keep theirs).
    void materialUsed(const QString& name, const QStringList& missing);

protected:
    /// The numbers of the enabled inputs that evaluate, by quantity id.
    QMap<QString, double> editedNumbers() const;
    /// Shows the picture of the file; a missing file shows nothing.
    void setEquationImage(const QString& fileName);

    Module::DialogUI ui;
    QVBoxLayout* layout = nullptr;
    QLabel* equationImage = nullptr;
    QStringList m_ids;
    QList<QLabel*> labels;
    QList<ValueLineEdit*> m_values;
    /// The quantities' names, parallel to m_values.
    QStringList m_names;
    QStringList conditions;
};
