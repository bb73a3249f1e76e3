#pragma once

#include "gui/webpanel.h"

#include <QPointF>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class FieldInfo;
class SceneViewPreprocessor;
class QWebView;

namespace ctemplate
{
class TemplateDictionary;
}

/// The information panel of the main window: a welcome page while the problem has no physical
/// field (example groups, recent problems and scripts, links), otherwise the summary of the
/// problem (settings, geometry, fields with their solver settings, mesh and solution, charts of
/// the time steps, Newton residuals and adaptivity). The page follows the problem by itself and
/// stays as it is while a script runs or the problem solves.
///
/// Links of the pages: "/example?group=..." asks for the examples browser, "/open?filename=...
/// [&form=...]" opens an existing problem or script (with its form); a web address (http, https)
/// goes to the desktop's browser; every other link is ignored.
///
/// GUI thread only.
class InfoWidget : public QWidget
{
    Q_OBJECT

public:
    /// @param sceneView the geometry view of the main window (not owned)
    InfoWidget(SceneViewPreprocessor* sceneView, QWidget* parent = nullptr);
    ~InfoWidget() override;

    /// The owner's lists of recent problem files and scripts (absolute paths, newest first);
    /// not owned, they must outlive the panel. Null: no recent entries.
    QStringList* recentProblemFiles = nullptr;
    QStringList* recentScriptFiles = nullptr;

    /// The file installed with the program (an example opened from the data folder) that a
    /// problem without a file is a copy of: the problem page names it "name (copy)", as the
    /// window's title does, and shows the example's details page, until the scene is cleared.
    void setCopyOf(const QString& installedFile);

    /// The web view (a QWebView), made now when it was not.
    template <typename View = QWebView> View* webView() const { return m_webView->viewAs<View>(); }

    /// @name Page dictionaries ("info")
    void fillWelcome(ctemplate::TemplateDictionary* dict) const;
    void fillProblemInfo(ctemplate::TemplateDictionary* dict) const;

    /// The names of the sub-folders of the folder, by name ignoring case (files are no groups).
    static QStringList exampleGroups(const QString& folder);

    /// The flot chart script that draws the series into the element with the id.
    static QString chartScript(const QString& id, const QStringList& series, const QString& labelX,
                               const QString& labelY);
    /// "[" then "[x, y], " for every point, then "]".
    static QString chartSeries(const QList<QPointF>& points);

signals:
    void open(const QString& fileName);
    void openForm(const QString& fileName, const QString& formName);
    void examples(const QString& groupName);

public slots:
    void refresh();
    void showWelcome();
    void showInfo();
    void linkClicked(const QUrl& url);

private:
    bool isBusy() const;
    void fillField(ctemplate::TemplateDictionary* dict, FieldInfo* field) const;

    SceneViewPreprocessor* m_sceneView;
    QString m_styleSheet;
    WebPanel* m_webView;
    QString m_copyOf;
};
