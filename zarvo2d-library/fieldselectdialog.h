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

    /// A field's name (as its module file writes it) in the language installed: the plug-in's
    /// translation, which the plug-in files under the context "<Id>Interface" ("Rf_teInterface"
    /// for "rf_te"), without loading the plug-in.
    static QString localeName(const QString& fieldId, const QString& name);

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
