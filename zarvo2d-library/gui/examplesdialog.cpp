/*
 * Lets the user pick an example from a tree of folders and previews the current one as an HTML
 * page. showDialog() scans the example folders recursively, building a group item per folder and a
 * file item per problem, script or form, then runs the dialog. File items carry their path under
 * Qt::UserRole and groups do not, which is how the handlers tell them apart. Selecting a file
 * remembers its path, fills a template from its contents and enables OK. The choice can be
 * confirmed with OK, a double click or a link in the page.
 */
#include "gui/examplesdialog.h"

#include "fieldselectdialog.h"
#include "gui/htmlpanel.h"
#include "gui/modaldialog.h"
#include "problem_z2d_31_xml.h"
#include "scene_export.h"
#include "sceneedge.h"
#include "scenenode.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/problem_document.h"
#include "util/util.h"
#include "value.h"
#include "vosmek2d/module.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <ctemplate/template.h>
#include <memory>

namespace
{

const char pageFile[] = "/example.html";

} // namespace

namespace
{
// The groups of the shipped examples, named by their folders (the translation tools see the names
// here; the tree and the welcome page show them through ExamplesDialog::groupName).
[[maybe_unused]] const char* const shippedGroups[] = {
    QT_TRANSLATE_NOOP("ExamplesDialog", "Acoustics"),
    QT_TRANSLATE_NOOP("ExamplesDialog", "Current field"),
    QT_TRANSLATE_NOOP("ExamplesDialog", "Electrostatic field"),
    QT_TRANSLATE_NOOP("ExamplesDialog", "Heat transfer"),
    QT_TRANSLATE_NOOP("ExamplesDialog", "Incompressible flow"),
    QT_TRANSLATE_NOOP("ExamplesDialog", "Magnetic field"),
    QT_TRANSLATE_NOOP("ExamplesDialog", "Richard's equation"),
    QT_TRANSLATE_NOOP("ExamplesDialog", "Structural analysis"),
    QT_TRANSLATE_NOOP("ExamplesDialog", "TE waves"),
    QT_TRANSLATE_NOOP("ExamplesDialog", "TM waves"),
};

// The folder name a group item of the tree stands for (its text is the translated name).
constexpr int folderRole = Qt::UserRole + 1;

} // namespace

// The folder name itself is the source text of the translation. A folder without a translation,
// such as one a user adds, comes back under its own name.
QString ExamplesDialog::groupName(const QString& folder)
{
    return tr(folder.toUtf8().constData());
}

QIcon ExamplesDialog::problemIcon(const QList<QIcon>& fieldIcons)
{
    // A problem of one field shows that field; one of several fields (or none) the icon of
    // several fields.
    return fieldIcons.count() == 1 ? fieldIcons.first() : icon("fields/empty");
}

ExamplesDialog::ExamplesDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Examples"));
    setModal(true);

    m_webView = new WebPanel(/* localFilesOnly = */ true, /* delegateLinks = */ true,
                             /* copyShortcut = */ false, this);
    connect(m_webView, &WebPanel::linkClicked, this, &ExamplesDialog::linkClicked);

    m_styleSheet = panelStyleSheet("style_common.css", 4);

    m_trvExamples = new QTreeWidget(this);
    m_trvExamples->setMouseTracking(true);
    m_trvExamples->setColumnCount(1);
    m_trvExamples->setIndentation(15);
    m_trvExamples->setIconSize(QSize(24, 24));
    m_trvExamples->setHeaderHidden(true);
    m_trvExamples->setMinimumWidth(320);
    connect(m_trvExamples, &QTreeWidget::itemDoubleClicked, this,
            &ExamplesDialog::doItemDoubleClicked);
    connect(m_trvExamples, &QTreeWidget::currentItemChanged, this, &ExamplesDialog::doItemChanged);

    auto* layoutSurface = new QHBoxLayout();
    layoutSurface->addWidget(m_trvExamples);
    layoutSurface->addWidget(m_webView, 1);
    auto* widget = new QWidget();
    widget->setLayout(layoutSurface);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &ExamplesDialog::doAccept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &ExamplesDialog::doReject);
    // No file is selected yet; doItemChanged() enables the button once a file item becomes
    // current.
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);

    auto* layout = new QVBoxLayout();
    layout->addWidget(widget, 1);
    layout->addStretch();
    layout->addWidget(m_buttonBox);
    setLayout(layout);

    // Room for the tree's names and for a page with its picture.
    restoreWindowSize(this, "ExamplesDialog/Geometry", QSize(1000, 700));
}

ExamplesDialog::~ExamplesDialog()
{
    QSettings settings;
    // The key has to stay the one the constructor gives to restoreWindowSize(), or the size would
    // not be found again.
    settings.setValue("ExamplesDialog/Geometry", saveGeometry());
}

// The group is stored before the scan because readExamples() consults it to decide which folders
// to expand. An empty name expands them all and selects nothing.
int ExamplesDialog::showDialog(const QString& expandedGroup)
{
    m_expandedGroup = expandedGroup;
    readExamples();

    // The group is a folder's name; the items show it in the window's language.
    QList<QTreeWidgetItem*> topLevel;
    for (int i = 0; i < m_trvExamples->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_trvExamples->topLevelItem(i);
        if (item->data(0, folderRole).toString() == m_expandedGroup)
            topLevel.append(item);
    }
    // Making the group current runs doItemChanged(), which finds no path on it and so leaves the
    // page empty and OK disabled.
    if (!m_expandedGroup.isEmpty() && topLevel.count() == 1)
        m_trvExamples->setCurrentItem(topLevel.first());

    return runModalDialog(this);
}

void ExamplesDialog::doAccept()
{
    accept();
}

void ExamplesDialog::doReject()
{
    reject();
}

void ExamplesDialog::readExamples()
{
    readExamples(QString("%1/resources/examples").arg(datadir()));
}

// Replaces the whole tree with the contents of the folder. The root passed on is the invisible
// item, which the recursion also uses to recognise top-level folders.
void ExamplesDialog::readExamples(const QString& folder)
{
    m_trvExamples->clear();
    QDir dir(folder);
    dir.setFilter(QDir::Dirs | QDir::Files | QDir::NoSymLinks);
    readExamples(dir, m_trvExamples->invisibleRootItem());
}

// Adds the folder's entries under the parent item and returns how many files were added,
// subfolders included: two problems beside a subfolder with three scripts give 5. The caller uses
// the count to drop groups with nothing to open.
int ExamplesDialog::readExamples(QDir dir, QTreeWidgetItem* parentItem)
{
    int count = 0;
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : dir.entryInfoList()) {
        // The listing includes both entries, and following "." would make the recursion endless.
        if (info.fileName() == "." || info.fileName() == "..")
            continue;

        if (info.isDir()) {
            auto* item = new QTreeWidgetItem(parentItem, 0);
            item->setText(0, groupName(info.fileName()));
            item->setData(0, folderRole, info.fileName());
            QFont font = m_trvExamples->font();
            font.setWeight(75);
            item->setFont(0, font);
            const bool topLevel = parentItem == m_trvExamples->invisibleRootItem();
            // With a group requested, the other top-level folders start collapsed. Deeper folders
            // are expanded in either case, so opening a group shows all it holds.
            item->setExpanded(
                !(!m_expandedGroup.isEmpty() && topLevel && info.fileName() != m_expandedGroup));

            const int found = readExamples(QDir(info.absoluteFilePath()), item);
            // Nothing in the folder or below it can be opened, as in one that holds only pictures.
            // removeChild() merely detaches the item, so it has to be deleted here.
            if (found == 0) {
                parentItem->removeChild(item);
                delete item;
            }
            count += found;
            continue;
        }

        QIcon fileIcon;
        if (info.suffix() == "z2d") {
            // A file that is no XML is listed all the same, with the icon of no single field.
            QList<QIcon> icons;
            try {
                icons = problemIcons(info.absoluteFilePath());
            } catch (const ZarvoException& e) {
                qDebug() << e.toString();
            }
            fileIcon = problemIcon(icons);
        } else if (info.suffix() == "py") {
            // A script with a form of the same name is left to the form's entry: "beam.py" beside
            // "beam.ui" gives one item, and the script is not counted.
            if (QFile::exists(QString("%1/%2.ui").arg(info.absolutePath(), info.baseName())))
                continue;
            fileIcon = icon("script-python");
        } else if (info.suffix() == "ui") {
            fileIcon = icon("options-main");
        } else {
            // Other files, such as pictures or data belonging to an example, are neither listed
            // nor counted.
            continue;
        }

        auto* item = new QTreeWidgetItem(parentItem, 0);
        item->setText(0, info.baseName());
        item->setIcon(0, fileIcon);
        // This path marks the item as one that can be opened; doItemChanged() and
        // doItemDoubleClicked() both test for it.
        item->setData(0, Qt::UserRole, info.absoluteFilePath());
        count++;
    }
    return count;
}

// Reads the identifiers straight from the XML tree, in file order, without building the problem. A
// missing file gives an empty list, while one that cannot be opened or parsed throws, which
// readExamples() catches so that a single bad file does not stop the scan.
QStringList ExamplesDialog::problemFieldIds(const QString& fileName)
{
    QStringList ids;
    if (!QFile::exists(fileName))
        return ids;

    QDomDocument doc;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file)) {
        file.close();
        throw ZarvoException(tr("File '%1' is not valid Zarvo2D file.").arg(fileName));
    }
    file.close();

    // Qt returns null nodes for elements that are not there, and calls on those give null again,
    // so a file without the fields element simply skips the loop.
    const QDomNode fields = doc.documentElement()
                                .elementsByTagName("problem")
                                .at(0)
                                .toElement()
                                .elementsByTagName("fields")
                                .at(0);
    for (QDomNode node = fields.firstChild(); !node.isNull(); node = node.nextSibling())
        ids.append(node.toElement().attribute("field_id"));
    return ids;
}

// One icon for each field, in the same order, so that problemIcon() can judge by the count. The
// exception of problemFieldIds() passes through to the caller.
QList<QIcon> ExamplesDialog::problemIcons(const QString& fileName)
{
    QList<QIcon> icons;
    for (const QString& id : problemFieldIds(fileName))
        icons.append(icon("fields/" + id));
    return icons;
}

// Clears the page first, so that a group, or no item at all, leaves no preview of the previous
// example. A group also empties the remembered file name and disables OK.
void ExamplesDialog::doItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    m_webView->setHtml("", QUrl());
    QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok);
    if (!current) {
        ok->setEnabled(false);
        return;
    }

    m_selectedFilename = current->data(0, Qt::UserRole).toString();
    if (!m_selectedFilename.isEmpty()) {
        problemInfo(m_selectedFilename);
        ok->setEnabled(true);
    } else {
        ok->setEnabled(false);
    }
}

// Tests the current item, which the first click has already selected, so doItemChanged() has
// stored its path by now. On a group nothing is accepted and the tree just folds or unfolds it.
void ExamplesDialog::doItemDoubleClicked(QTreeWidgetItem*, int)
{
    QTreeWidgetItem* current = m_trvExamples->currentItem();
    if (current && !current->data(0, Qt::UserRole).toString().isEmpty())
        accept();
}

void ExamplesDialog::linkClicked(const QUrl& url)
{
    if (!url.toString().contains("/open?"))
        return;
    const QUrlQuery query(url);
    m_selectedFilename = QUrl(query.queryItemValue("filename", QUrl::FullyDecoded)).toLocalFile();
    m_selectedFormFilename = QUrl(query.queryItemValue("form", QUrl::FullyDecoded)).toLocalFile();
    accept();
}

// Fills the dictionary according to the suffix: a problem gets its geometry and fields, a script
// its source text, and a form just the entries common to all three.
void ExamplesDialog::fillProblemInfo(ctemplate::TemplateDictionary* dict,
                                     const QString& fileName) const
{
    const QFileInfo info(fileName);
    setCommonBrowsingKeys(dict, m_styleSheet);
    setTemplateValue(dict, "BASIC_INFORMATION_LABEL", tr("Basic information"));
    setTemplateValue(dict, "NAME_LABEL", tr("Name:"));
    setTemplateValue(dict, "NAME", info.baseName());

    if (info.suffix() == "z2d") {
        try {
            std::unique_ptr<XMLProblem::document> document =
                ProblemDocument::read(compatibleFilename(fileName));
            setTemplateValue(dict, "COORDINATE_TYPE_LABEL", tr("Coordinate type:"));
            setTemplateValue(dict, "COORDINATE_TYPE",
                             coordinateTypeString(coordinateTypeFromStringKey(
                                 QString::fromStdString(document->problem().coordinate_type()))));

            // A preview geometry of its own; edges whose nodes are not in the list are skipped.
            std::vector<std::unique_ptr<SceneNode>> nodes;
            for (const XMLProblem::node& node : document->geometry().nodes().node())
                nodes.push_back(std::make_unique<SceneNode>(Point(node.x(), node.y())));
            // The vectors own the preview's objects, while the edges take plain pointers to the
            // nodes and edgeList borrows the edges. The nodes are declared first and thus
            // destroyed last, and the picture has to be generated within this block.
            std::vector<std::unique_ptr<SceneEdge>> edges;
            QList<SceneEdge*> edgeList;
            const int nodeCount = static_cast<int>(nodes.size());
            for (const XMLProblem::edge& edge : document->geometry().edges().edge()) {
                // Node numbers count from 0: with 4 nodes, 0 to 3 are valid. Checking both ends
                // keeps a damaged file from indexing past the vector.
                if (edge.start() < 0 || edge.start() >= nodeCount || edge.end() < 0 ||
                    edge.end() >= nodeCount)
                    continue;
                edges.push_back(std::make_unique<SceneEdge>(nodes[edge.start()].get(),
                                                            nodes[edge.end()].get(),
                                                            Value(edge.angle()), 3, true));
                edgeList.append(edges.back().get());
            }

            setTemplateValue(dict, "GEOMETRY_LABEL", tr("Geometry"));
            setTemplateValue(dict, "GEOMETRY_NODES_LABEL", tr("Nodes:"));
            setTemplateValue(dict, "GEOMETRY_NODES", QString::number(nodeCount));
            setTemplateValue(dict, "GEOMETRY_EDGES_LABEL", tr("Edges:"));
            setTemplateValue(dict, "GEOMETRY_EDGES",
                             QString::number(document->geometry().edges().edge().size()));
            setTemplateValue(dict, "GEOMETRY_LABELS_LABEL", tr("Labels:"));
            setTemplateValue(dict, "GEOMETRY_LABELS",
                             QString::number(document->geometry().labels().label().size()));
            setTemplateValue(dict, "GEOMETRY_SVG", generateSvgGeometry(edgeList));

            setTemplateValue(dict, "PHYSICAL_FIELD_MAIN_LABEL", tr("Physical fields"));
            const QMap<QString, QString> modules = Module::availableModules();
            for (const XMLProblem::field& field : document->problem().fields().field()) {
                // Each field gets a section dictionary of its own, and the template repeats the
                // section once for each. FIELD is merely switched on, however often that is
                // called, and stays hidden for a problem without fields.
                ctemplate::TemplateDictionary* section =
                    dict->AddSectionDictionary("FIELD_SECTION");
                const QString fieldId = QString::fromStdString(field.field_id());
                setTemplateValue(section, "PHYSICAL_FIELD_LABEL",
                                 FieldSelectDialog::localeName(fieldId, modules.value(fieldId)));
                setTemplateValue(section, "ANALYSIS_TYPE_LABEL", tr("Analysis:"));
                setTemplateValue(section, "ANALYSIS_TYPE",
                                 analysisTypeString(analysisTypeFromStringKey(
                                     QString::fromStdString(field.analysis_type()))));
                setTemplateValue(section, "LINEARITY_TYPE_LABEL", tr("Solver:"));
                setTemplateValue(section, "LINEARITY_TYPE",
                                 linearityTypeString(linearityTypeFromStringKey(
                                     QString::fromStdString(field.linearity_type()))));
                dict->ShowSection("FIELD");
            }
        } catch (...) {
            // Whatever was set before the failure stays in the dictionary, so an unreadable
            // problem still gets a page with at least its name and the details below.
            qDebug() << "Unknown exception catched in ExampleDialog";
        }
    } else if (info.suffix() == "py") {
        setTemplateValue(dict, "PROBLEM_PYTHON", readFileContent(fileName));
    }

    setProblemDetails(dict, info);
}

// Builds the page for one file and shows it in the panel. A file that has vanished since the scan
// leaves the panel as doItemChanged() cleared it.
void ExamplesDialog::problemInfo(const QString& fileName)
{
    if (!QFile::exists(fileName))
        return;

    const QString suffix = QFileInfo(fileName).suffix();
    QString templateName;
    // The suffixes are the ones readExamples() lists. A new kind of example needs a branch in both
    // places, or its template name would stay empty here.
    if (suffix == "z2d")
        templateName = "example_problem.tpl";
    else if (suffix == "py")
        templateName = "example_python.tpl";
    else if (suffix == "ui")
        templateName = "example_form.tpl";

    ctemplate::TemplateDictionary info("info");
    fillProblemInfo(&info, fileName);
    showPageThroughFile(
        m_webView, expandTemplate(datadir() + templateRoot() + "/panels/" + templateName, info),
        pageFile);
}
