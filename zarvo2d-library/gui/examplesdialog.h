#pragma once

#include "gui/webpanel.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QUrl>

class QDialogButtonBox;
class QDir;
class QTreeWidget;
class QTreeWidgetItem;
class QWebView;

namespace ctemplate
{
class TemplateDictionary;
}

/// The dialog "Examples": the example problems, scripts and custom forms below the data folder's
/// "resources/examples" as a tree of folders, with a preview page of the current example. The
/// user picks one by double click, OK or an open link of the preview ("/open?filename=...
/// [&form=...]"); the caller reads selectedFilename() (and selectedFormFilename()) after an
/// accepted run.
///
/// GUI thread only.
class ExamplesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExamplesDialog(QWidget* parent = nullptr);
    ~ExamplesDialog() override;

    /// Fills the tree, opens and selects the top-level folder named expandedGroup (when exactly
    /// one is), and runs the dialog.
    int showDialog(const QString& expandedGroup = QString());

    QString selectedFilename() const { return m_selectedFilename; }
    QString selectedFormFilename() const { return m_selectedFormFilename; }

    QTreeWidget* tree() const { return m_trvExamples; }
    /// The web view (a QWebView), made now when it was not.
    template <typename View = QWebView> View* webView() const { return m_webView->viewAs<View>(); }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

    /// The name of an example group in the window's language (the group is the folder's name; a
    /// folder without a translation keeps it).
    static QString groupName(const QString& folder);
    /// The icon of a problem file in the tree: its field's icon, and "fields/empty" (two fields
    /// in colour) for several fields or none.
    static QIcon problemIcon(const QList<QIcon>& fieldIcons);

    /// The field icons of a problem file: one per field; none for a missing file.
    /// @throws ZarvoException "File '%1' is not valid Zarvo2D file." when it is no XML
    static QList<QIcon> problemIcons(const QString& fileName);
    /// The field ids of a problem file, in file order (what problemIcons() draws).
    /// @throws as problemIcons()
    static QStringList problemFieldIds(const QString& fileName);

    /// The preview dictionary ("info") of an example file.
    void fillProblemInfo(ctemplate::TemplateDictionary* dict, const QString& fileName) const;

    /// Fills the tree from the examples folder of the data folder, or from another folder.
    void readExamples();
    void readExamples(const QString& folder);

private slots:
    void doAccept();
    void doReject();
    void doItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void doItemDoubleClicked(QTreeWidgetItem* item, int column);

public slots:
    void linkClicked(const QUrl& url);

private:
    int readExamples(QDir dir, QTreeWidgetItem* parentItem);
    void problemInfo(const QString& fileName);

    WebPanel* m_webView;
    QString m_styleSheet;
    QTreeWidget* m_trvExamples;
    QString m_selectedFilename;
    QString m_selectedFormFilename;
    QString m_expandedGroup;
    QDialogButtonBox* m_buttonBox;
};
