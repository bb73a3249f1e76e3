#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QToolButton;

/// A column of one button per field of the problem, each with a summary of the field's settings
/// beside it, and "Add field" below. A field's button opens the field editor; "Add field" asks
/// for a module and edits the new field before the problem takes it.
///
/// The rows are made once, one per installed module (a problem holds at most one field per
/// module); rows beyond the problem's fields are hidden.
class FieldsToobar : public QWidget
{
    Q_OBJECT

public:
    explicit FieldsToobar(QWidget* parent = nullptr);

signals:
    /// A field was edited, deleted or added here.
    void changed();

public slots:
    /// Shows the problem's fields; waits while a script runs.
    void refresh();

private slots:
    void fieldDialog(int index);
    void addField();

private:
    void createControls();

    QButtonGroup* fieldsGroup;
    QList<QToolButton*> m_buttons;
    QList<QLabel*> m_labels;
};
