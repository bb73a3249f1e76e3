#pragma once

#include "gui/webpanel.h"
#include "sceneview_common.h"
#include "util/point.h"
#include "vosmek2d/plugin_interface.h"

#include <QDockWidget>
#include <QMap>
#include <functional>

class FieldInfo;
class PostVosmek;
class QWebView;

namespace ctemplate
{
class TemplateDictionary;
}

/// The dock "Results view": the numbers that the selection modes of the 2-D post-processor ask
/// for, as an HTML page: the local point values of every field at the picked point, or the surface
/// or volume integrals over the selected edges or labels. The plug-ins compute them; every page is
/// built afresh. Without a solution the page says "Problem is not solved."; in the mode "Nothing"
/// it is blank. A plug-in that fails while a page is built leaves its message in the page.
///
/// GUI thread only.
class ResultsView : public QDockWidget
{
    Q_OBJECT

public:
    /// @param postVosmek the post-processing state (not owned): the processed flag and the active
    /// time step, adaptivity step and solution mode
    ResultsView(PostVosmek* postVosmek, QWidget* parent = nullptr);

    /// The web view (a QWebView), made now when it was not.
    template <typename View = QWebView> View* webView() const { return m_webView->viewAs<View>(); }

    /// The integrals of a field: id to value, and id to the reason of one that cannot be
    /// computed or to the warning of one that holds only in part.
    struct Integrals {
        Integrals(QMap<QString, double> values = {}, QMap<QString, QString> failures = {},
                  QMap<QString, QString> warnings = {})
            : values(std::move(values)), failures(std::move(failures)),
              warnings(std::move(warnings))
        {
        }
        QMap<QString, double> values;
        QMap<QString, QString> failures;
        QMap<QString, QString> warnings;
    };
    /// The values of a field at the point, or its integrals; may throw.
    using LocalValues = std::function<QMap<QString, LocalPointValue>(FieldInfo*)>;
    using IntegralValues = std::function<Integrals(FieldInfo*)>;

    /// @name Page dictionaries
    /// The fields in the order of the map (ascending id); a field whose values throw adds the
    /// section "ERROR" with its "MESSAGE" and no section of its own.
    /// The local values page ("results"): the heading, the point's coordinates and one "FIELD"
    /// for every field with values, one "ITEM" per scalar and three per vector variable.
    static void fillLocalPointValues(ctemplate::TemplateDictionary* dict, const QString& styleSheet,
                                     const Point& point, const QMap<QString, FieldInfo*>& fields,
                                     const LocalValues& values);
    /// The surface integrals page: every field gets its "FIELD", an integral without a value is 0;
    /// one that cannot be computed says so, and its reason, like every warning, follows the
    /// field's table as a "NOTE".
    static void fillSurfaceIntegrals(ctemplate::TemplateDictionary* dict, const QString& styleSheet,
                                     const QMap<QString, FieldInfo*>& fields,
                                     const IntegralValues& values);
    /// The volume integrals page: as the surface integrals, but a field without values is left
    /// out.
    static void fillVolumeIntegrals(ctemplate::TemplateDictionary* dict, const QString& styleSheet,
                                    const QMap<QString, FieldInfo*>& fields,
                                    const IntegralValues& values);
    /// The number in the general format with six significant digits, trailing zeros dropped
    /// (12.345, 399.538, 322.545, 1e-07).
    static QString numberText(double value);

public slots:
    void doPostprocessorModeGroupChanged(SceneModePostprocessor mode);
    void doShowResults();
    void showEmpty();
    void showNotSolved();
    void showPoint(const Point& point);
    void showPoint();
    void showVolumeIntegral();
    void showSurfaceIntegral();

private slots:
    /// A page wider than the dock widens it, so that its numbers and units show whole (within
    /// a share of the main window's width; beyond it the page scrolls).
    void widenToPage();

private:
    void showPage(const QString& templateName, const ctemplate::TemplateDictionary& dict);

    Point m_point;
    PostVosmek* m_postVosmek;
    int m_mode = SceneModePostprocessor_Empty;
    QString m_styleSheet;
    WebPanel* m_webView;
};
