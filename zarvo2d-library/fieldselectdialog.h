#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QDialogButtonBox;
class QListWidget;
class QListWidgetItem;

/// A modal list of the physics modules that can still be added, each with its icon and name; the
/// chosen module id is also the id of the field to create. The first module is preselected.
class FieldSelectDialog : public QDialog
{
    Q_OBJECT

public:
    /// @param fieldIds the module ids to leave out (the fields already in the problem)
    explicit FieldSelectDialog(const QList<QString>& fieldIds, QWidget* parent = nullptr);

    QString selectedFieldId() const { return m_selectedFieldId; }

private slots:
    void doAccept();
    void doReject();
    void doItemSelected(QListWidgetItem* item);
    void doItemDoubleClicked(QListWidgetItem* item);

private:
    QListWidget* lstFields;
    QDialogButtonBox* buttonBox;
    QString m_selectedFieldId;
};
