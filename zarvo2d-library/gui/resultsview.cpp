/*
 * Shows the results of the current mode as an HTML page in a dock. doShowResults() chooses the
 * page by m_mode; a show method checks that there is a solution, a fill method puts the values
 * into a ctemplate dictionary, and showPage() expands the template into the web view. The fill
 * methods get the values through a callback per field, so a field whose callback throws becomes an
 * error entry while the others are still listed. Mode and point are remembered, which lets a
 * finished processing redraw the same page. After a load, widenToPage() enlarges the dock when the
 * page needs more room.
 */
#include "gui/resultsview.h"

#include "common/exceptions.h"
#include "gui/htmlpanel.h"
#include "postvosmek.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QAction>
#include <QMainWindow>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <ctemplate/template.h>
#include <exception>
#include <memory>

namespace
{

// The message of whatever the call throws; a null text when it returns.
QString failureOf(const std::function<void()>& call)
{
    // The order of the handlers matters: the two specific types come before std::exception, so
    // their own message is used even where they derive from it. Nothing escapes, so one failing
    // field cannot stop the page.
    try {
        call();
    } catch (const Vosmek::Exceptions::Exception& e) {
        return QString::fromStdString(e.message());
    } catch (const ZarvoException& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QObject::tr("Unknown exception");
    }
    // Null, not merely empty, stands for success: the callers test isNull().
    return QString();
}

void addFailure(ctemplate::TemplateDictionary* dict, const FieldInfo* field, const QString& message)
{
    // The section hangs on the page's dictionary and not on a field's section, so the text has to
    // carry the field's name.
    ctemplate::TemplateDictionary* error = dict->AddSectionDictionary("ERROR");
    setTemplateValue(error, "MESSAGE", QString("%1: %2").arg(field->name(), message));
}

// Shared by both integral pages; the surface flag picks the field's list of integrals and whether
// a field without values is still listed.
void fillIntegrals(ctemplate::TemplateDictionary* dict, const QString& styleSheet,
                   const QString& label, const QMap<QString, FieldInfo*>& fields,
                   const ResultsView::IntegralValues& values, bool surface)
{
    setTemplateValue(dict, "STYLESHEET", styleSheet);
    setTemplateValue(dict, "LABEL", label);

    for (FieldInfo* field : fields) {
        ResultsView::Integrals integrals;
        // The assignment happens only if the callback returns, so after a failure there are no
        // half-filled values to use.
        const QString failure = failureOf([&] { integrals = values(field); });
        if (!failure.isNull()) {
            addFailure(dict, field, failure);
            continue;
        }
        // With nothing selected the surface page still lists every field with zeros; the volume
        // page leaves the field out.
        if (!surface && integrals.values.isEmpty() && integrals.failures.isEmpty())
            continue;

        ctemplate::TemplateDictionary* fieldDict = dict->AddSectionDictionary("FIELD");
        setTemplateValue(fieldDict, "FIELDNAME", field->name());
        // Walks the integrals the field declares, not the values returned, so rows come in the
        // declared order and an integral without a value still gets one.
        for (const Module::Integral& integral :
             surface ? field->surfaceIntegrals() : field->volumeIntegrals()) {
            ctemplate::TemplateDictionary* item = fieldDict->AddSectionDictionary("ITEM");
            setTemplateValue(item, "NAME", integral.name);
            setTemplateValue(item, "SHORTNAME", integral.shortnameHtml);
            // A force that the field around the selection cannot give is no number: the note
            // below says why.
            if (integrals.failures.contains(integral.id)) {
                // The unit is skipped along with the number, as it would stand beside plain text.
                setTemplateValue(item, "VALUE", ResultsView::tr("cannot be computed"));
                continue;
            }
            // An id without a value counts as 0, which is where the zeros of a surface page
            // without a selection come from.
            const double number = integrals.values.value(integral.id, 0.0);
            setTemplateValue(item, "VALUE",
                             std::isinf(number)
                                 ? ResultsView::tr("not finite: the field's values are too "
                                                   "large for its numbers to hold")
                                 : ResultsView::numberText(number));
            setTemplateValue(item, "UNIT", integral.unitHtml);
        }
        // Failures come first, then warnings, each distinct text once: three integrals that fail
        // for the same reason give three marked rows but a single note.
        QStringList notes;
        for (const QMap<QString, QString>* texts : {&integrals.failures, &integrals.warnings})
            for (const QString& text : *texts)
                if (!notes.contains(text))
                    notes << text;
        for (const QString& text : notes)
            setTemplateValue(fieldDict->AddSectionDictionary("NOTE"), "TEXT", text);
    }
}

} // namespace

ResultsView::ResultsView(PostVosmek* postVosmek, QWidget* parent)
    : QDockWidget(tr("Results view"), parent), m_postVosmek(postVosmek)
{
    // QMainWindow identifies a dock by its object name when it saves and restores its layout, so a
    // changed name loses the dock's stored place.
    setObjectName("ResultsView");

    m_webView = new WebPanel(/* localFilesOnly = */ true, /* delegateLinks = */ false,
                             /* copyShortcut = */ true, nullptr, /* windowSized = */ true);

    // Each finished processing redraws the page of the current mode with the new values.
    if (m_postVosmek)
        connect(m_postVosmek, &PostVosmek::processed, this, &ResultsView::doShowResults);

    m_styleSheet = panelStyleSheet("style_results.css", 5);
    // The page's width can be measured only once it has been loaded and laid out, hence the signal
    // instead of a call after setHtml().
    connect(m_webView, &WebPanel::loadFinished, this, &ResultsView::widenToPage);

    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 7);
    layout->addWidget(m_webView);
    auto* widget = new QWidget(this);
    widget->setLayout(layout);
    setWidget(widget);
}

QString ResultsView::numberText(double value)
{
    // As the node dialog shows a number, the shortest text of it, but at six significant digits:
    // enough to tell a value near the colour bar's end from the end (399.538 is not 3.995e+02),
    // without the round-off digits of a computed one.
    constexpr int significantDigits = 6;
    // The 'g' format drops trailing zeros and turns to an exponent for large or tiny numbers:
    // 0.30000000000000004 becomes 0.3, 399.538 stays as it is, and 1234567 becomes 1.23457e+06.
    return QString::number(value, 'g', significantDigits);
}

void ResultsView::doPostprocessorModeGroupChanged(SceneModePostprocessor mode)
{
    // Stored first, because doShowResults() reads the mode from the member.
    m_mode = mode;
    doShowResults();
}

void ResultsView::doShowResults()
{
    switch (m_mode) {
    case SceneModePostprocessor_Empty:
        showEmpty();
        break;
    case SceneModePostprocessor_LocalValue:
        showPoint();
        break;
    case SceneModePostprocessor_SurfaceIntegral:
        showSurfaceIntegral();
        break;
    case SceneModePostprocessor_VolumeIntegral:
        showVolumeIntegral();
        break;
    // For other modes the page shown last stays in place.
    default:
        break;
    }
}

void ResultsView::showEmpty()
{
    m_webView->setHtml("", QUrl());
}

void ResultsView::showNotSolved()
{
    ctemplate::TemplateDictionary empty("empty");
    setTemplateValue(&empty, "STYLESHEET", m_styleSheet);
    setTemplateValue(&empty, "LABEL", tr("Problem is not solved."));
    showPage("empty.tpl", empty);
}

void ResultsView::showPoint(const Point& point)
{
    // Kept so that a later redraw, after new processing for instance, shows the same point. The
    // mode is left alone: doShowResults() returns to this page only while the mode is the local
    // value one.
    m_point = point;
    showPoint();
}

void ResultsView::showPoint()
{
    // A solved problem whose results are not processed yet also gets the "not solved" page; in
    // local value mode the processed() signal then replaces it.
    if (!Zarvo2D::problem()->isSolved() || !m_postVosmek || !m_postVosmek->isProcessed()) {
        showNotSolved();
        return;
    }

    ctemplate::TemplateDictionary results("results");
    fillLocalPointValues(
        &results, m_styleSheet, m_point, Zarvo2D::problem()->fieldInfos(),
        [this](FieldInfo* field) {
            // The plugin hands over a new object, which the smart pointer frees even if values()
            // throws. A null result becomes an empty map, for which fillLocalPointValues() leaves
            // the field out. The callback runs inside failureOf(), so an exception from the plugin
            // ends as an error entry on the page.
            std::unique_ptr<LocalValue> value(field->plugin()->localValue(
                field, m_postVosmek->activeTimeStep(), m_postVosmek->activeAdaptivityStep(),
                static_cast<SolutionMode>(m_postVosmek->activeSolutionMode()), m_point));
            return value ? value->values() : QMap<QString, LocalPointValue>();
        });
    showPage("local_point_values.tpl", results);
}

void ResultsView::showSurfaceIntegral()
{
    if (!Zarvo2D::problem()->isSolved()) {
        showNotSolved();
        return;
    }

    ctemplate::TemplateDictionary results("results");
    fillSurfaceIntegrals(
        &results, m_styleSheet, Zarvo2D::problem()->fieldInfos(), [this](FieldInfo* field) {
            // Owned here as in showPoint(). A null result becomes empty integrals, which the
            // surface page lists as a field full of zeros.
            std::unique_ptr<IntegralValue> value(field->plugin()->surfaceIntegral(
                field, m_postVosmek->activeTimeStep(), m_postVosmek->activeAdaptivityStep(),
                static_cast<SolutionMode>(m_postVosmek->activeSolutionMode())));
            return value ? Integrals(value->values(), value->failures(), value->warnings())
                         : Integrals();
        });
    showPage("integrals.tpl", results);
}

void ResultsView::showVolumeIntegral()
{
    if (!Zarvo2D::problem()->isSolved()) {
        showNotSolved();
        return;
    }

    ctemplate::TemplateDictionary results("results");
    fillVolumeIntegrals(
        &results, m_styleSheet, Zarvo2D::problem()->fieldInfos(), [this](FieldInfo* field) {
            // Here a null result makes the field vanish from the page, since the volume page skips
            // a field with neither values nor failures.
            std::unique_ptr<IntegralValue> value(field->plugin()->volumeIntegral(
                field, m_postVosmek->activeTimeStep(), m_postVosmek->activeAdaptivityStep(),
                static_cast<SolutionMode>(m_postVosmek->activeSolutionMode())));
            return value ? Integrals(value->values(), value->failures(), value->warnings())
                         : Integrals();
        });
    // The same template as for the surface integrals; the label and the rows make the difference.
    showPage("integrals.tpl", results);
}

void ResultsView::fillLocalPointValues(ctemplate::TemplateDictionary* dict,
                                       const QString& styleSheet, const Point& point,
                                       const QMap<QString, FieldInfo*>& fields,
                                       const LocalValues& values)
{
    const ProblemConfig* config = Zarvo2D::problem()->config();
    // The axis names come from the problem's configuration and are used twice: for the point's
    // coordinates and to mark the components of vectors.
    const QString partX = config->labelX().toLower();
    const QString partY = config->labelY().toLower();

    setTemplateValue(dict, "STYLESHEET", styleSheet);
    setTemplateValue(dict, "LABEL", tr("Local point values"));
    setTemplateValue(dict, "LABELX", QString("<i>%1</i>").arg(partX));
    setTemplateValue(dict, "LABELY", QString("<i>%1</i>").arg(partY));
    setTemplateValue(dict, "POINTX", numberText(point.x));
    setTemplateValue(dict, "POINTY", numberText(point.y));
    setTemplateValue(dict, "POINT_UNIT", "m");

    for (FieldInfo* field : fields) {
        QMap<QString, LocalPointValue> map;
        const QString failure = failureOf([&] { map = values(field); });
        if (!failure.isNull()) {
            addFailure(dict, field, failure);
            continue;
        }
        // Outside the field's mesh, or without a stored solution for the steps.
        if (map.isEmpty())
            continue;

        ctemplate::TemplateDictionary* fieldDict = dict->AddSectionDictionary("FIELD");
        setTemplateValue(fieldDict, "FIELDNAME", field->name());
        for (const Module::LocalVariable& variable : field->localPointVariables()) {
            // A variable missing from the map is still listed, with a default-constructed value.
            const LocalPointValue value = map.value(variable.id());
            ctemplate::TemplateDictionary* item = fieldDict->AddSectionDictionary("ITEM");
            setTemplateValue(item, "NAME", variable.name());
            setTemplateValue(item, "SHORTNAME", variable.shortnameHtml());
            setTemplateValue(item, "UNIT", variable.unitHtml());
            if (variable.isScalar()) {
                setTemplateValue(item, "VALUE", numberText(value.scalar));
                continue;
            }
            // A vector takes three rows: its magnitude here, then one for each component. For (3,
            // 4) they read 5, 3 and 4. Only the first row carries the variable's name; the
            // component rows carry the axis name instead.
            setTemplateValue(item, "VALUE",
                             numberText(std::sqrt(value.vector.x * value.vector.x +
                                                  value.vector.y * value.vector.y)));
            for (const auto& [part, component] :
                 {std::pair{partX, value.vector.x}, std::pair{partY, value.vector.y}}) {
                ctemplate::TemplateDictionary* row = fieldDict->AddSectionDictionary("ITEM");
                setTemplateValue(row, "SHORTNAME", variable.shortnameHtml());
                setTemplateValue(row, "PART", part);
                setTemplateValue(row, "VALUE", numberText(component));
                setTemplateValue(row, "UNIT", variable.unitHtml());
            }
        }
    }
}

void ResultsView::fillSurfaceIntegrals(ctemplate::TemplateDictionary* dict,
                                       const QString& styleSheet,
                                       const QMap<QString, FieldInfo*>& fields,
                                       const IntegralValues& values)
{
    fillIntegrals(dict, styleSheet, tr("Surface integrals"), fields, values, true);
}

void ResultsView::fillVolumeIntegrals(ctemplate::TemplateDictionary* dict,
                                      const QString& styleSheet,
                                      const QMap<QString, FieldInfo*>& fields,
                                      const IntegralValues& values)
{
    fillIntegrals(dict, styleSheet, tr("Volume integrals"), fields, values, false);
}

void ResultsView::widenToPage()
{
    // How far the page's numbers and units reach beyond what the dock shows of it.
    const int beyond = m_webView
                           ->evaluateJavaScript("document.documentElement.scrollWidth - "
                                                "document.documentElement.clientWidth")
                           .toInt();
    // Also ends here when the script gives no number, since toInt() then returns 0.
    if (beyond <= 0)
        return;
    auto* window = qobject_cast<QMainWindow*>(parentWidget());
    // A dock as wide as the page, but never wider than this share of the window: the views
    // keep the rest, and a page wider still scrolls.
    constexpr double widestShare = 0.4;
    // Without a main window as parent there is nothing to take a share of, so the full width is
    // allowed. A floating dock keeps its parent and so stays under the limit too.
    const int most = window ? int(widestShare * window->width()) : width() + beyond;
    // In a window 1000 wide the limit is 400: a dock of 300 whose page reaches 150 beyond it wants
    // 450 and gets 400, while one that lacks 50 gets 350.
    const int wanted = std::min(width() + beyond, most);
    // The dock only ever grows here. One that the user has pulled to 500 in that window stays at
    // 500, although the limit is 400.
    if (wanted <= width())
        return;
    // The main window's layout decides the size of a docked widget, so the request goes through
    // resizeDocks(); a floating dock is a window of its own and can be resized directly.
    if (window && !isFloating())
        window->resizeDocks({this}, {wanted}, Qt::Horizontal);
    else
        resize(wanted, height());
}

void ResultsView::showPage(const QString& templateName, const ctemplate::TemplateDictionary& dict)
{
    // The template is read from the panels folder and expanded in full before the view gets it, so
    // the dictionary may be a local of the caller.
    m_webView->setHtml(
        expandTemplate(compatibleFilename(panelsFolder() + "/" + templateName), dict), QUrl());
}
