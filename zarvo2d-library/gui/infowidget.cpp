/*
 * Shows one of two HTML pages in a web view: a welcome page while the problem has no field, a
 * summary of the problem otherwise. Signals of the scene, the problem and the script engine lead
 * to refresh(), which picks the page; its show method gives up while a script runs or the problem
 * solves, else it fills a template dictionary, expands the template and shows the result through a
 * file. Clicked links come back to linkClicked(), which turns them into signals for the owner or
 * passes them on as external links. The values are read anew from the global problem, scene and
 * solution store for each page, so those must exist before the panel does.
 */
#include "gui/infowidget.h"

#include "codrel/pythonengine_zarvo.h"
#include "gui/examplesdialog.h"
#include "gui/htmlpanel.h"
#include "pythonengine.h"
#include "scene.h"
#include "scene_export.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <ctemplate/template.h>

namespace
{

// Recent entries shown on the welcome page.
constexpr int recentShown = 10;

// Appended to the temporary problem folder, hence the leading slash. Both pages use the same name,
// so one replaces the other and the destructor has a single file to remove.
const char pageFile[] = "/info.html";

// Adds one section dictionary per file, under key names given by the caller, so that problems and
// scripts share this code. For "/data/coil/motor.v2.x" the label is the folder "/data/coil" with a
// thin space after each slash, where a long path can wrap, and the base name is "motor", cut at
// the first dot.
void addRecent(ctemplate::TemplateDictionary* dict, const QStringList* files, const char* section,
               const char* fileKey, const char* labelKey, const char* baseKey)
{
    if (!files)
        return;
    // The lists are newest first, so the front part holds the latest entries; mid() returns the
    // whole list when it is shorter than the limit.
    for (const QString& file : files->mid(0, recentShown)) {
        ctemplate::TemplateDictionary* item = dict->AddSectionDictionary(section);
        const QFileInfo info(file);
        // An absolute path becomes a file URL here. linkClicked() relies on that form: its
        // toLocalFile() gives an empty name for a URL of another scheme, and the click would do
        // nothing.
        setTemplateValue(item, fileKey, QUrl::fromUserInput(file).toString());
        // The label is markup (a thin space after each separator), so the folder's own text is
        // escaped first: a folder name is no markup.
        setTemplateValue(item, labelKey,
                         info.absolutePath().toHtmlEscaped().replace("/", "/&thinsp;"));
        setTemplateValue(item, baseKey, info.baseName());
    }
}

// Six significant digits without trailing zeros: 50.0 gives "50", 1234567 gives "1.23457e+06".
// QString::number() ignores the locale and writes a decimal point, which the chart data needs
// because it is read as JavaScript.
QString g6(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

// Builds the view, connects the signals that make the page out of date and shows the first page.
// The order matters: refresh() comes last because it needs the view and the style sheet.
InfoWidget::InfoWidget(SceneViewPreprocessor* sceneView, QWidget* parent)
    : QWidget(parent), m_sceneView(sceneView)
{
    // Made without a parent; setLayout() below makes this panel the parent, which then deletes the
    // view. Links are delegated so that a click reaches linkClicked() instead of loading a new
    // page in the view.
    m_webView = new WebPanel(/* localFilesOnly = */ true, /* delegateLinks = */ true,
                             /* copyShortcut = */ false, nullptr, /* windowSized = */ true);
    m_webView->setMinimumSize(200, 200);
    connect(m_webView, &WebPanel::linkClicked, this, &InfoWidget::linkClicked);

    // Fetched once here and handed to both pages through setCommonBrowsingKeys().
    m_styleSheet = panelStyleSheet("style_common.css", 4);

    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_webView);
    setLayout(layout);

    // The name of the copied example goes before the refresh, otherwise the page of the emptied
    // scene could still carry it.
    connect(Zarvo2D::scene(), &Scene::cleared, this, [this] {
        m_copyOf.clear();
        refresh();
    });
    Problem* problem = Zarvo2D::problem();
    connect(problem, &Problem::timeStepChanged, this, &InfoWidget::refresh);
    connect(problem, &Problem::meshed, this, &InfoWidget::refresh);
    connect(problem, &Problem::solved, this, &InfoWidget::refresh);
    connect(problem, &Problem::fieldsChanged, this, &InfoWidget::refresh);
    connect(problem, &Problem::couplingsChanged, this, &InfoWidget::refresh);
    // There may be no engine, and then the end of a script causes no refresh. With one, this
    // signal lets the page catch up on the refreshes that isBusy() turned down during the script.
    if (PythonEngineZarvo* engine = currentPythonEngineZarvo())
        connect(engine, &PythonEngine::executedScript, this, &InfoWidget::refresh);

    // The owner can set the lists of recent files only after construction, so this first page has
    // no recent entries; they appear with the next refresh after the lists are set.
    refresh();
}

// Removes the page file from the temporary folder. If no page was ever written, remove() just
// returns false.
InfoWidget::~InfoWidget()
{
    QFile::remove(tempProblemDir() + pageFile);
}

// Call this after the scene was cleared for the new problem, since the cleared signal empties the
// name again. The name has an effect just while the problem's configuration has no file name of
// its own; fillProblemInfo() prefers that one.
void InfoWidget::setCopyOf(const QString& installedFile)
{
    m_copyOf = installedFile;
    refresh();
}

// True while a script runs or the problem solves. Building a page reads the scene, the problem and
// the solution store, which may be changing during that time. A missing engine counts as no
// running script.
bool InfoWidget::isBusy() const
{
    const PythonEngine* engine = currentPythonEngine();
    return (engine && engine->isScriptRunning()) || Zarvo2D::problem()->isSolving();
}

// The number of fields alone decides: a problem that has geometry but no field yet still gets the
// welcome page. Both targets check isBusy() themselves, because they are public slots that can
// also be called directly.
void InfoWidget::refresh()
{
    if (Zarvo2D::problem()->fieldInfos().isEmpty())
        showWelcome();
    else
        showInfo();
}

// Shows the welcome page whatever the problem holds; the choice by fields is made in refresh().
void InfoWidget::showWelcome()
{
    // A call turned down here is not queued. The old page stays until the next signal or direct
    // call.
    if (isBusy())
        return;

    // The dictionary owns the section dictionaries added to it, so it has to live until the
    // template is expanded below.
    ctemplate::TemplateDictionary info("info");
    fillWelcome(&info);
    showPageThroughFile(m_webView,
                        expandTemplate(compatibleFilename(panelsFolder() + "/welcome.tpl"), info),
                        pageFile);
}

// Does not ask for a field: called directly on a problem without one, it shows the summary with
// its field part hidden.
void InfoWidget::showInfo()
{
    if (isBusy())
        return;

    ctemplate::TemplateDictionary info("info");
    fillProblemInfo(&info);
    showPageThroughFile(m_webView,
                        expandTemplate(compatibleFilename(panelsFolder() + "/problem.tpl"), info),
                        pageFile);
}

// Writes into the dictionary and leaves the view alone, so the content can be made without showing
// it. The recent lists are read at the time of the call.
void InfoWidget::fillWelcome(ctemplate::TemplateDictionary* dict) const
{
    setCommonBrowsingKeys(dict, m_styleSheet);
    // Absolute file URLs, so that links and pictures built from them do not depend on the folder
    // where the page file lies.
    setTemplateValue(
        dict, "EXAMPLES_DIRECTORY",
        QUrl::fromLocalFile(
            QString("%1%2").arg(QDir(datadir()).absolutePath()).arg("/resources/examples"))
            .toString());
    setTemplateValue(dict, "GETTING_STARTED_LABEL", tr("Getting Started"));
    // The first steps: the help pages that walk through a problem, and the examples browser.
    setTemplateValue(
        dict, "HELP_DIRECTORY",
        QUrl::fromLocalFile(QDir(datadir()).absolutePath() + "/resources/help").toString());
    setTemplateValue(dict, "FIRST_PROBLEM_LABEL", tr("Your first problem, step by step"));
    setTemplateValue(dict, "SHORTCUT_KEYS_LABEL", tr("Mouse and shortcut keys"));
    setTemplateValue(dict, "HELP_LABEL", tr("Help contents (F1)"));
    setTemplateValue(dict, "EXAMPLES_BROWSER_LABEL", tr("Browse all examples"));
    setTemplateValue(dict, "EXAMPLES_LABEL", tr("Examples and Tutorials"));

    // The link names the group's folder; the page shows the group in the window's language.
    for (const QString& group : exampleGroups(QString("%1/resources/examples").arg(datadir()))) {
        // One section per group, in the order of exampleGroups(). The raw folder name is what the
        // link carries and what linkClicked() hands on with examples(), so it must stay
        // untranslated.
        ctemplate::TemplateDictionary* section = dict->AddSectionDictionary("EXAMPLE_SECTION");
        setTemplateValue(section, "EXAMPLE_GROUP", group);
        setTemplateValue(section, "EXAMPLE_GROUP_LABEL", ExamplesDialog::groupName(group));
    }

    setTemplateValue(dict, "RECENT_PROBLEMS_LABEL", tr("Recent Problems"));
    addRecent(dict, recentProblemFiles, "RECENT_PROBLEM_SECTION", "PROBLEM_FILENAME",
              "PROBLEM_FILENAME_LABEL", "PROBLEM_BASE");
    setTemplateValue(dict, "RECENT_SCRIPTS_LABEL", tr("Recent Python Scripts"));
    addRecent(dict, recentScriptFiles, "RECENT_SCRIPT_SECTION", "SCRIPT_FILENAME",
              "SCRIPT_FILENAME_LABEL", "SCRIPT_BASE");
    setTemplateValue(dict, "LINKS_LABEL", tr("Links"));
}

// The filter lets files through and isDir() drops them, along with the "." and ".." entries;
// linked folders are left out by the filter. Folders "Magnetic" and "acoustic" beside a file
// "readme.txt" give "acoustic", "Magnetic". A folder that does not exist gives an empty list.
QStringList InfoWidget::exampleGroups(const QString& folder)
{
    QDir examples(folder);
    examples.setFilter(QDir::Dirs | QDir::Files | QDir::NoSymLinks);
    examples.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList groups;
    for (const QFileInfo& entry : examples.entryInfoList())
        if (entry.fileName() != "." && entry.fileName() != ".." && entry.isDir())
            groups.append(entry.fileName());
    return groups;
}

// Sorts a click into three cases. A link ending in "/example?group=Heat" emits examples("Heat");
// one with "/open?" emits open() or openForm(); the rest goes to openExternalLink(). Nothing is
// opened here, the receivers of the signals do that.
void InfoWidget::linkClicked(const QUrl& url)
{
    const QString text = url.toString();
    const QUrlQuery query(url);
    if (text.contains("/example?")) {
        emit examples(query.queryItemValue("group", QUrl::FullyDecoded));
    } else if (text.contains("/open?")) {
        const QString fileName =
            QUrl(query.queryItemValue("filename", QUrl::FullyDecoded)).toLocalFile();
        const QString formName =
            QUrl(query.queryItemValue("form", QUrl::FullyDecoded)).toLocalFile();
        // A file that has gone is still handed on: opening it says why it cannot be opened
        // and takes it off the recent lists.
        if (fileName.isEmpty())
            return;
        // A missing file goes through open() even when a form was named, so the report about it
        // comes from one place. When the file exists but its named form does not, neither signal
        // is sent.
        if (!QFile::exists(fileName) || formName.isEmpty())
            emit open(fileName);
        else if (QFile::exists(formName))
            emit openForm(fileName, formName);
    } else {
        // Only web addresses leave the program; a link to a file or a program does nothing.
        openExternalLink(QUrl(text));
    }
}

// Points (0, 0.5) and (0.5, 0.25) give "[[0, 0.5], [0.5, 0.25], ]". The comma after the last point
// stays, as JavaScript ignores it in an array; no points give "[]".
QString InfoWidget::chartSeries(const QList<QPointF>& points)
{
    QString series = "[";
    for (const QPointF& point : points)
        series += QString("[%1, %2], ").arg(g6(point.x()), g6(point.y()));
    return series + "]";
}

// Each series is JavaScript array text, as chartSeries() makes it, and is inserted unchanged. The
// id must be that of an element in the template. The axis labels end up inside single-quoted
// JavaScript strings, so they must not contain an apostrophe.
QString InfoWidget::chartScript(const QString& id, const QStringList& series, const QString& labelX,
                                const QString& labelY)
{
    QStringList data;
    for (int i = 0; i < series.count(); ++i) {
        // The first series is the curve itself, blue with lines and point marks. Later ones are
        // red in the default style, as for the tolerance line in fillField(), so the order of the
        // list matters.
        if (i == 0)
            data.append(QString("{ data: %1, color: \"rgb(61, 61, 251)\", lines: { show: true }, "
                                "points: { show: true } }")
                            .arg(series[i]));
        else
            data.append(QString("{ data: %1, color: \"rgb(240, 0, 0)\" }").arg(series[i]));
    }
    // The four texts go in with a single arg() call, which replaces the markers in one pass: a
    // percent sign followed by a digit inside a label or the data is not taken for a marker. The
    // outer $(function) delays drawing until the document is ready, so the script may stand before
    // its element.
    return QString("<script type=\"text/javascript\">$(function () { $.plot($(\"#%1\"), [ %2 ], "
                   "{ grid: { hoverable : true }, xaxes: [ { axisLabel: '%3' } ], "
                   "yaxes: [ { axisLabel: '%4' } ] });});</script>")
        .arg(id, data.join(", "), labelX, labelY);
}

// Fills the summary from top to bottom: settings, geometry, fields, couplings, solution and
// details page. Many values are set even where they do not apply; whether they are seen depends on
// ShowSection(), since a template section stays hidden until it is shown.
void InfoWidget::fillProblemInfo(ctemplate::TemplateDictionary* dict) const
{
    const Problem* problem = Zarvo2D::problem();
    const ProblemConfig* config = problem->config();
    Scene* scene = Zarvo2D::scene();

    setCommonBrowsingKeys(dict, m_styleSheet);
    setTemplateValue(dict, "BASIC_INFORMATION_LABEL", tr("Basic information"));
    setTemplateValue(dict, "NAME_LABEL", tr("Name:"));
    // A copy of an installed problem has no file, but the name of what it copies.
    setTemplateValue(dict, "NAME",
                     config->fileName().isEmpty() && !m_copyOf.isEmpty()
                         ? tr("%1 (copy)").arg(QFileInfo(m_copyOf).completeBaseName())
                         : QFileInfo(config->fileName()).baseName());
    setTemplateValue(dict, "COORDINATE_TYPE_LABEL", tr("Coordinate type:"));
    setTemplateValue(dict, "COORDINATE_TYPE", coordinateTypeString(config->coordinateType()));
    setTemplateValue(dict, "MESH_TYPE_LABEL", tr("Mesh type:"));
    setTemplateValue(dict, "MESH_TYPE", meshTypeString(config->meshType()));

    // Shows the section alone; its values are set below for each problem, and without harmonic
    // analysis they stay out of sight.
    if (problem->isHarmonic())
        dict->ShowSection("HARMONIC");
    setTemplateValue(dict, "HARMONIC_LABEL", tr("Harmonic analysis"));
    setTemplateValue(dict, "HARMONIC_FREQUENCY_LABEL", tr("Frequency:"));
    setTemplateValue(dict, "HARMONIC_FREQUENCY",
                     g6(config->value(ProblemConfig::Frequency).toDouble()) + " Hz");

    // The sections are nested by condition: transient, then adaptive stepping, then the chart,
    // which needs the step lengths of a solved problem.
    if (problem->isTransient()) {
        dict->ShowSection("TRANSIENT");
        if (config->isTransientAdaptive()) {
            dict->ShowSection("TRANSIENT_ADAPTIVE");
            if (problem->isSolved()) {
                QList<QPointF> points;
                double time = 0.0;
                // Each point pairs the time at which a step starts with its length, so the time is
                // advanced after the point is added. Lengths 0.1, 0.2 and 0.4 give (0, 0.1), (0.1,
                // 0.2) and (0.3, 0.4).
                for (double length : problem->timeStepLengths()) {
                    points.append(QPointF(time, length));
                    time += length;
                }
                setTemplateValue(dict, "TIME_STEPS_CHART",
                                 chartScript("chart_time_step_length", {chartSeries(points)},
                                             tr("Time (s)"), tr("Time step (s)")));
            }
        }
    }
    // Set without asking for the analysis type, like the harmonic values above.
    setTemplateValue(dict, "TRANSIENT_LABEL", tr("Transient analysis"));
    setTemplateValue(dict, "TRANSIENT_STEP_METHOD_LABEL", tr("Method:"));
    setTemplateValue(dict, "TRANSIENT_STEP_METHOD",
                     timeStepMethodString(static_cast<TimeStepMethod>(
                         config->value(ProblemConfig::TimeMethod).toInt())));
    setTemplateValue(dict, "TRANSIENT_STEP_ORDER_LABEL", tr("Order:"));
    setTemplateValue(dict, "TRANSIENT_STEP_ORDER",
                     QString::number(config->value(ProblemConfig::TimeOrder).toInt()));
    setTemplateValue(dict, "TRANSIENT_TOLERANCE_LABEL", tr("Tolerance (%):"));
    setTemplateValue(dict, "TRANSIENT_TOLERANCE",
                     g6(config->value(ProblemConfig::TimeMethodTolerance).toDouble()));
    setTemplateValue(dict, "TRANSIENT_INITIALTIMESTEP_LABEL", tr("Initial step size:"));
    setTemplateValue(dict, "TRANSIENT_INITIALTIMESTEP",
                     g6(config->value(ProblemConfig::TimeInitialStepSize).toDouble()));
    setTemplateValue(dict, "TRANSIENT_CONSTANT_STEP_LABEL", tr("Constant time step:"));
    setTemplateValue(dict, "TRANSIENT_CONSTANT_STEP",
                     g6(config->constantTimeStepLength()) + " " + problem->timeUnit());
    setTemplateValue(dict, "TRANSIENT_CONSTANT_NUM_STEPS_LABEL",
                     tr("Number of const. time steps:"));
    setTemplateValue(dict, "TRANSIENT_CONSTANT_NUM_STEPS",
                     QString::number(config->value(ProblemConfig::TimeSteps).toInt()));
    setTemplateValue(dict, "TRANSIENT_TOTAL_LABEL", tr("Total time:"));
    setTemplateValue(dict, "TRANSIENT_TOTAL",
                     g6(config->value(ProblemConfig::TimeTotal).toDouble()) + " " +
                         problem->timeUnit());

    setTemplateValue(dict, "GEOMETRY_LABEL", tr("Geometry"));
    setTemplateValue(dict, "GEOMETRY_NODES_LABEL", tr("Nodes:"));
    setTemplateValue(dict, "GEOMETRY_NODES", QString::number(scene->nodes->count()));
    setTemplateValue(dict, "GEOMETRY_EDGES_LABEL", tr("Edges:"));
    setTemplateValue(dict, "GEOMETRY_EDGES", QString::number(scene->edges->count()));
    setTemplateValue(dict, "GEOMETRY_LABELS_LABEL", tr("Labels:"));
    setTemplateValue(dict, "GEOMETRY_LABELS", QString::number(scene->labels->count()));
    setTemplateValue(dict, "GEOMETRY_MATERIALS_LABEL", tr("Materials:"));
    // One entry of the container is left out of the number, here and for the boundaries: four
    // stored materials show as 3.
    setTemplateValue(dict, "GEOMETRY_MATERIALS", QString::number(scene->materials->count() - 1));
    setTemplateValue(dict, "GEOMETRY_BOUNDARIES_LABEL", tr("Boundaries:"));
    setTemplateValue(dict, "GEOMETRY_BOUNDARIES", QString::number(scene->boundaries->count() - 1));
    // The drawing is made from the edges alone, so nodes without an edge and labels are just
    // counted above.
    setTemplateValue(dict, "GEOMETRY_SVG", generateSvgGeometry(scene->edges->items()));

    if (!problem->fieldInfos().isEmpty()) {
        setTemplateValue(dict, "PHYSICAL_FIELD_MAIN_LABEL", tr("Physical fields"));
        // Each field writes into its own section dictionary. What fillField() shows there, such as
        // the initial condition of a transient field, therefore does not appear for the other
        // fields.
        for (FieldInfo* field : problem->fieldInfos())
            fillField(dict->AddSectionDictionary("FIELD_SECTION"), field);
        dict->ShowSection("FIELD");
    }

    if (!problem->couplingInfos().isEmpty()) {
        setTemplateValue(dict, "COUPLING_MAIN_LABEL", tr("Coupled fields"));
        // One section per coupling, as for the fields; the frame around them is shown once, after
        // the loop, and stays hidden without couplings.
        for (CouplingInfo* coupling : problem->couplingInfos()) {
            ctemplate::TemplateDictionary* section = dict->AddSectionDictionary("COUPLING_SECTION");
            setTemplateValue(section, "COUPLING_LABEL", coupling->name());
            setTemplateValue(section, "COUPLING_SOURCE_LABEL", tr("Source:"));
            setTemplateValue(section, "COUPLING_SOURCE", coupling->sourceField()->name());
            setTemplateValue(section, "COUPLING_TARGET_LABEL", tr("Target:"));
            setTemplateValue(section, "COUPLING_TARGET", coupling->targetField()->name());
            setTemplateValue(section, "COUPLING_TYPE_LABEL", tr("Coupling type:"));
            setTemplateValue(section, "COUPLING_TYPE",
                             QString("%1").arg(couplingTypeString(coupling->couplingType())));
        }
        dict->ShowSection("COUPLING");
    }

    if (problem->isSolved()) {
        setTemplateValue(dict, "SOLUTION_LABEL", tr("Solution"));
        setTemplateValue(dict, "SOLUTION_ELAPSED_TIME_LABEL", tr("Total elapsed time:"));
        // An elapsed time of 75.25 seconds shows as "01:15.250 s".
        setTemplateValue(dict, "SOLUTION_ELAPSED_TIME",
                         tr("%1 s").arg(problem->timeElapsed().toString("mm:ss.zzz")));
        dict->ShowSection("SOLUTION_PARAMETERS_SECTION");
    }

    // The details page of the problem's file, or of the example it is a copy of.
    if (!config->fileName().isEmpty())
        setProblemDetails(dict, QFileInfo(config->fileName()));
    else if (!m_copyOf.isEmpty())
        setProblemDetails(dict, QFileInfo(m_copyOf));
}

// Fills the section of one field in three stages: settings, which are there for each field; mesh
// numbers, which need a meshed problem; and solution numbers with their charts, which need a
// stored solution. The dictionary must be the field's own, because the sections are shown on it.
void InfoWidget::fillField(ctemplate::TemplateDictionary* dict, FieldInfo* field) const
{
    const Problem* problem = Zarvo2D::problem();
    SolutionStore* store = Zarvo2D::solutionStore();

    const bool transient = field->analysisType() == AnalysisType_Transient;
    const bool adaptivity = field->adaptivityType() != AdaptivityType_None;
    const bool newton = field->linearityType() == LinearityType_Newton;
    // Newton and Picard share the two convergence settings below; damping and the reuse of the
    // Jacobian are shown for Newton alone.
    const bool nonlinear = newton || field->linearityType() == LinearityType_Picard;
    const bool meshed = problem->isMeshed();
    const bool solved = problem->isSolved();

    setTemplateValue(dict, "PHYSICAL_FIELD_LABEL", field->name());
    setTemplateValue(dict, "PHYSICAL_FIELD_ID", field->fieldId());
    setTemplateValue(dict, "ANALYSIS_TYPE_LABEL", tr("Analysis:"));
    setTemplateValue(dict, "ANALYSIS_TYPE", analysisTypeString(field->analysisType()));
    if (transient) {
        setTemplateValue(dict, "INITIAL_CONDITION_LABEL", tr("Initial condition:"));
        setTemplateValue(dict, "INITIAL_CONDITION",
                         g6(field->value(FieldInfo::TransientInitialCondition).toDouble()));
        dict->ShowSection("INITIAL_CONDITION_SECTION");
    }
    setTemplateValue(dict, "REFINEMENS_NUMBER_LABEL", tr("Number of refinements:"));
    setTemplateValue(dict, "REFINEMENS_NUMBER",
                     QString::number(field->value(FieldInfo::SpaceNumberOfRefinements).toInt()));
    setTemplateValue(dict, "POLYNOMIAL_ORDER_LABEL", tr("Polynomial order:"));
    setTemplateValue(dict, "POLYNOMIAL_ORDER",
                     QString::number(field->value(FieldInfo::SpacePolynomialOrder).toInt()));
    setTemplateValue(dict, "ADAPTIVITY_TYPE_LABEL", tr("Adaptivity:"));
    setTemplateValue(dict, "ADAPTIVITY_TYPE", adaptivityTypeString(field->adaptivityType()));
    if (adaptivity) {
        setTemplateValue(dict, "ADAPTIVITY_STEPS_LABEL", tr("Steps:"));
        setTemplateValue(dict, "ADAPTIVITY_STEPS",
                         QString::number(field->value(FieldInfo::AdaptivitySteps).toInt()));
        setTemplateValue(dict, "ADAPTIVITY_TOLERANCE_LABEL", tr("Tolerance:"));
        setTemplateValue(dict, "ADAPTIVITY_TOLERANCE",
                         g6(field->value(FieldInfo::AdaptivityTolerance).toDouble()) + " %");
        dict->ShowSection("ADAPTIVITY_PARAMETERS_SECTION");
    }
    setTemplateValue(dict, "LINEARITY_TYPE_LABEL", tr("Solver:"));
    setTemplateValue(dict, "LINEARITY_TYPE", linearityTypeString(field->linearityType()));
    if (nonlinear) {
        setTemplateValue(dict, "NONLINEAR_RELATIVE_CHANGE_OF_SOLUTIONS_LABEL",
                         tr("Rel. change of solutions:"));
        setTemplateValue(
            dict, "NONLINEAR_RELATIVE_CHANGE_OF_SOLUTIONS",
            g6(field->value(FieldInfo::NonlinearRelativeChangeOfSolutions).toDouble()));
        setTemplateValue(dict, "NONLINEAR_RESIDUAL_LABEL", tr("Residual:"));
        setTemplateValue(dict, "NONLINEAR_RESIDUAL",
                         g6(field->value(FieldInfo::NonlinearResidualNorm).toDouble()));
        if (newton) {
            setTemplateValue(dict, "NONLINEAR_NEWTON_DAMPING_FACTOR_LABEL", tr("Damping factor:"));
            // Without damping the factor is not used: it is not shown.
            const auto damping =
                static_cast<DampingType>(field->value(FieldInfo::NonlinearDampingType).toInt());
            // A coefficient of 0.8 gives "0.8" followed by the name of the damping type in
            // brackets; with damping off the name stands alone.
            setTemplateValue(
                dict, "NONLINEAR_NEWTON_DAMPING_FACTOR",
                damping == DampingType_Off
                    ? dampingTypeString(damping)
                    : QString("%1 (%2)").arg(
                          g6(field->value(FieldInfo::NonlinearDampingCoeff).toDouble()),
                          dampingTypeString(damping)));
            setTemplateValue(dict, "NONLINEAR_NEWTON_REUSE_JACOBIAN_LABEL", tr("Reuse Jacobian:"));
            setTemplateValue(dict, "NONLINEAR_NEWTON_REUSE_JACOBIAN",
                             field->value(FieldInfo::NewtonReuseJacobian).toBool() ? tr("Yes")
                                                                                   : tr("No"));
        }
        dict->ShowSection("SOLVER_PARAMETERS_SECTION");
    }

    // Starts with the solver's name and gets a suffix. The method and the preconditioner are read
    // for each solver but used just for the iterative and AMG kinds; the others are called direct.
    QString solver = matrixSolverTypeString(field->matrixSolver());
    const auto method = static_cast<Vosmek::Solvers::IterSolverType>(
        field->value(FieldInfo::LinearSolverIterMethod).toInt());
    const auto preconditioner = static_cast<Vosmek::Preconditioners::PreconditionerType>(
        field->value(FieldInfo::LinearSolverIterPreconditioner).toInt());
    if (field->matrixSolver() == Vosmek::SolverParalutionIterative)
        solver += tr(" (%1, %2) - iterative")
                      .arg(iterLinearSolverMethodString(method),
                           iterLinearSolverPreconditionerTypeString(preconditioner));
    else if (field->matrixSolver() == Vosmek::SolverParalutionAMG)
        solver += tr(" (%1, %2) - AMG")
                      .arg(iterLinearSolverMethodString(method),
                           iterLinearSolverPreconditionerTypeString(preconditioner));
    else
        solver += tr(" - direct");
    setTemplateValue(dict, "LINEARSOLVER_TYPE_LABEL", tr("Linear solver:"));
    setTemplateValue(dict, "LINEARSOLVER_TYPE", solver);

    // The initial mesh is used from here on, so the problem must be meshed. Returning now also
    // leaves the mesh section hidden, as it is shown in the method's last line.
    if (!meshed)
        return;

    setTemplateValue(dict, "MESH_LABEL", tr("Mesh parameters"));
    setTemplateValue(dict, "INITIAL_MESH_LABEL", tr("Initial mesh:"));
    setTemplateValue(dict, "INITIAL_MESH_NODES",
                     tr("%1 nodes").arg(field->initialMesh()->get_num_vertex_nodes()));
    setTemplateValue(dict, "INITIAL_MESH_ELEMENTS",
                     tr("%1 elements").arg(field->initialMesh()->get_num_active_elements()));

    // The size of the last stored solution; a field that a problem solved in part has none.
    const int timeStep = store ? store->lastTimeStep(field, SolutionMode_Normal) : 0;
    // Without a store both steps are 0, which is no sign of a solution; the condition below asks
    // for the store again before using it.
    const int adaptivityStep = store ? store->lastAdaptiveStep(field, SolutionMode_Normal, -1) : 0;
    if (solved && store &&
        store->contains(FieldSolutionID(field, timeStep, adaptivityStep, SolutionMode_Normal))) {
        // Taken after contains() confirmed the same key, so the store is asked for a solution it
        // has.
        MultiArray<double> solution = store->multiArray(
            FieldSolutionID(field, timeStep, adaptivityStep, SolutionMode_Normal));
        QStringList nodes;
        QStringList elements;
        int dofs = 0;
        // Bounded by both counts, so a stored array shorter than the field's number of solutions
        // is not read past its end.
        for (int i = 0;
             i < field->numberOfSolutions() && i < static_cast<int>(solution.solutions().size());
             ++i) {
            const auto mesh = solution.solutions()[i]->get_mesh();
            nodes.append(QString::number(mesh->get_num_vertex_nodes()));
            elements.append(QString::number(mesh->get_num_active_elements()));
        }
        // The sum over the spaces of the solution: two spaces with 400 and 250 degrees of freedom
        // show as 650.
        for (const auto& space : solution.spaces())
            dofs += space->get_num_dofs();

        if (newton) {
            dict->ShowSection("MESH_SOLUTION_NEWTON_SECTION");
            const QVector<double> residuals =
                store
                    ->multiSolutionRunTimeDetail(
                        FieldSolutionID(field, timeStep, adaptivityStep, SolutionMode_Normal))
                    .newtonResidual();
            QList<QPointF> points;
            // Steps are counted from 1 on the axis: residuals 2 and 0.1 become (1, 2) and (2,
            // 0.1).
            for (int k = 0; k < residuals.count(); ++k)
                points.append(QPointF(k + 1, residuals[k]));
            // The field's id is part of the element id, since several fields share one page and
            // each chart must find its own element.
            setTemplateValue(dict, "NEWTON_RESIDUAL_CHART",
                             chartScript("chart_newton_residuals_" + field->fieldId(),
                                         {chartSeries(points)}, tr("steps (-)"),
                                         tr("Newton residual (-)")));
        }

        // Stays 0 for a field without adaptivity, and then no note about the tolerance is added
        // either.
        double error = 0.0;
        if (adaptivity) {
            // Levels are numbered from 0, so the last of five is 4. The error and both charts
            // belong to this last level.
            const int timeLevel = store->timeLevels(field).count() - 1;
            const int lastStep = store->lastAdaptiveStep(field, SolutionMode_Normal, -1);
            error = store
                        ->multiSolutionRunTimeDetail(
                            FieldSolutionID(field, timeLevel, lastStep, SolutionMode_Normal))
                        .adaptivityError();
            QList<QPointF> dofPoints;
            QList<QPointF> errorPoints;
            // The last step is included, so lastStep 3 gives four points, at 1 to 4. Each step's
            // run-time details are read from the store.
            for (int i = 0; i <= lastStep; ++i) {
                const SolutionStore::SolutionRunTimeDetails details =
                    store->multiSolutionRunTimeDetail(
                        FieldSolutionID(field, timeLevel, i, SolutionMode_Normal));
                dofPoints.append(QPointF(i + 1, details.DOFs()));
                errorPoints.append(QPointF(i + 1, details.adaptivityError()));
            }
            const QString tolerance = g6(field->value(FieldInfo::AdaptivityTolerance).toDouble());
            // A horizontal line over the same steps as the error curve, written in the form
            // chartSeries() uses: tolerance 0.5 and lastStep 3 give "[[1, 0.5], [4, 0.5]]".
            const QString toleranceLine =
                QString("[[1, %1], [%2, %3]]").arg(tolerance).arg(lastStep + 1).arg(tolerance);

            setTemplateValue(dict, "SOLUTION_MESH_LABEL", tr("Solution mesh:"));
            // Lists each solution's mesh: two solutions with 120 and 98 nodes show as "120, 98
            // nodes".
            setTemplateValue(dict, "SOLUTION_MESH_NODES", tr("%1 nodes").arg(nodes.join(", ")));
            setTemplateValue(dict, "SOLUTION_MESH_ELEMENTS",
                             tr("%1 elements").arg(elements.join(", ")));
            dict->ShowSection("MESH_SOLUTION_ADAPTIVITY_PARAMETERS_SECTION");
            // The error curve goes first to be drawn in blue with marks, the tolerance second to
            // be the red line.
            setTemplateValue(dict, "ERROR_STEPS_CHART",
                             chartScript("chart_error_steps_" + field->fieldId(),
                                         {chartSeries(errorPoints), toleranceLine}, tr("steps (-)"),
                                         tr("Rel. error (%)")));
            setTemplateValue(dict, "DOFS_STEPS_CHART",
                             chartScript("chart_dofs_steps_" + field->fieldId(),
                                         {chartSeries(dofPoints)}, tr("steps (-)"),
                                         tr("Num. of DOFs (-)")));
        }

        setTemplateValue(dict, "DOFS_LABEL", tr("Number of DOFs:"));
        setTemplateValue(dict, "DOFS", QString("%1").arg(dofs));
        setTemplateValue(dict, "ERROR_LABEL", tr("Error:"));
        // A run that stopped above its tolerance (at its step limit, or where nothing could be
        // refined further) says so beside its error.
        QString errorText = QString("%1 %").arg(g6(error));
        // An error of 1.5 with a tolerance of 1 reads "1.5 % (above the tolerance of 1 %)"; an
        // error equal to the tolerance gets the note too.
        if (adaptivity && error >= field->value(FieldInfo::AdaptivityTolerance).toDouble())
            errorText += tr(" (above the tolerance of %1 %)")
                             .arg(g6(field->value(FieldInfo::AdaptivityTolerance).toDouble()));
        setTemplateValue(dict, "ERROR", errorText);
        dict->ShowSection("MESH_SOLUTION_DOFS_PARAMETERS_SECTION");
    }

    // Reached for each meshed problem, solved or not; the solution parts were shown separately
    // above.
    dict->ShowSection("MESH_PARAMETERS_SECTION");
}
