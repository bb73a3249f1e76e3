/*
 * Shows the Python test classes in a tree, runs the checked ones and presents the results as an
 * HTML report. Data crosses from Python in one pattern: a statement binds a global name,
 * pythonRows() copies it into Qt values, and another statement deletes the name. Results of a run
 * gather in m_test, which is written to a dated XML file and is also what reportPage() renders.
 * Tree items carry the full module name, class name and method list as user data in columns 0, 1
 * and 2, and running, saving and menus rely on those rather than on the visible text.
 */
#include "codrel/unittestswidget.h"

#include "codrel/pythonengine_zarvo.h"
#include "gui/logwidget.h"
#include "pythoninclude.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/util.h"
#include "util/xml_document.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <charconv>
#include <ctemplate/template.h>
#include <iostream>

namespace
{

// Used for the date stored in a run, for its file name and for parsing it again. Dots replace the
// colons, which Windows forbids in file names. With the year first and fixed widths, sorting by
// name is sorting by time: "2024-03-05 14.07.09" comes before "2024-03-05 15.00.00".
const char dateFormat[] = "yyyy-MM-dd hh.mm.ss";

QString templateFolder()
{
    return datadir() + QDir::separator() + "resources" + QDir::separator() + "templates";
}

QString schemaFolder()
{
    return datadir() + QDir::separator() + "resources" + QDir::separator() + "xsd";
}

// Shared by saving and reading the check marks; changing the form would lose the stored ones.
// Passing both names in one arg() call keeps a percent sign in the first from being taken as a
// marker for the second.
QString testSettingsKey(const QString& module, const QString& cls)
{
    return QString("UnitTestsWidget/Tests/%1/%2").arg(module, cls);
}

// Has to give the same "module.class.method" form that doContextMenu() puts into its actions,
// because reportPage() selects a test's history by comparing the two texts.
QString testKey(const XMLTest::item& item)
{
    return QString("%1.%2.%3")
        .arg(QString::fromStdString(item.module()), QString::fromStdString(item.cls()),
             QString::fromStdString(item.name()));
}

void setValue(ctemplate::TemplateDictionary* dict, const char* key, const QString& value)
{
    dict->SetValue(key, value.toStdString());
}

QString expandTemplate(const QString& fileName, const ctemplate::TemplateDictionary& dict)
{
    // A template changed on disk is read again instead of served from the cache.
    ctemplate::mutable_default_template_cache()->ReloadAllIfChanged(
        ctemplate::TemplateCache::LAZY_RELOAD);
    std::string text;
    // DO_NOT_STRIP keeps the template's white space and line breaks as they are.
    ctemplate::ExpandTemplate(compatibleFilename(fileName).toStdString(), ctemplate::DO_NOT_STRIP,
                              &dict, &text);
    return QString::fromStdString(text);
}

// Python's value as a list of rows, each a list of values (text, numbers, lists of text), taken
// from the engine's dictionary under the interpreter lock; empty when the name is not set.
QList<QVariantList> pythonRows(const char* name)
{
    QList<QVariantList> rows;
    PythonEngine* engine = currentPythonEngine();
    if (!engine)
        return rows;

    // Everything up to the matching release runs under the lock, so this block must not return
    // early.
    const PyGILState_STATE state = PyGILState_Ensure();
    // A std::function rather than auto, because the conversion calls itself for nested lists and a
    // plain lambda cannot name itself.
    std::function<QVariant(PyObject*)> convert = [&](PyObject* object) -> QVariant {
        if (PyUnicode_Check(object)) {
            const char* text = PyUnicode_AsUTF8(object);
            return text ? QString::fromUtf8(text) : QString();
        }
        // Integers become doubles too. Python's bool is a subclass of int, so True arrives as 1.0.
        if (PyFloat_Check(object) || PyLong_Check(object))
            return PyFloat_AsDouble(object);
        if (PyList_Check(object) || PyTuple_Check(object)) {
            QVariantList list;
            for (Py_ssize_t i = 0; i < PySequence_Size(object); i++) {
                // PySequence_GetItem() returns a new reference, which is given back as soon as the
                // converted copy exists.
                PyObject* item = PySequence_GetItem(object, i);
                list.append(convert(item));
                Py_XDECREF(item);
            }
            return list;
        }
        // Anything else is represented by its str(), so None becomes the text "None". This is
        // again a new reference that has to be released.
        PyObject* text = PyObject_Str(object);
        const QString value = text ? QString::fromUtf8(PyUnicode_AsUTF8(text)) : QString();
        Py_XDECREF(text);
        return value;
    };
    // The dictionary lends its reference, so this object must not be released here.
    if (PyObject* list = PyDict_GetItemString(engine->dict(), name)) {
        const QVariant value = convert(list);
        // An entry that is not a list turns into an empty row; the callers drop it with their size
        // checks.
        for (const QVariant& row : value.toList())
            rows.append(row.toList());
    }
    // A failed conversion may leave a Python exception pending. It is cleared while the lock is
    // still held, so it cannot surface in an unrelated later call.
    PyErr_Clear();
    PyGILState_Release(state);
    return rows;
}

// The shortest text that reads back as the same single-precision number (61500.4, not the
// digits of its double).
QString shortestText(float value)
{
    // Ample room: the longest shortest form of a float, such as -1.17549435e-38, takes 15
    // characters.
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
    // std::to_chars() writes no terminating zero, so the length comes from the end pointer.
    return QString::fromLatin1(text, static_cast<int>(result.ptr - text));
}

void runStatement(const QString& statement)
{
    if (PythonEngine* engine = currentPythonEngine())
        engine->runExpression(statement);
}

} // namespace

// Starts with an empty result, so the report functions have an object to read even if no earlier
// run is found.
UnitTestsWidget::UnitTestsWidget(QWidget* parent)
    : QDialog(parent), m_test(std::make_unique<XMLTest::test>(XMLTest::tests()))
{
    setWindowTitle(tr("Unit tests"));
    setModal(true);

    createControls();

    QSettings settings;
    restoreWindowSize(this, "UnitTestsWidget/Geometry", QSize());
    // The current geometry is the fallback, so the first start leaves the splitter as it was laid
    // out. The controls must already exist at this point.
    m_splitter->restoreGeometry(
        settings.value("UnitTestsWidget/SplitterGeometry", m_splitter->saveGeometry())
            .toByteArray());
    m_splitter->restoreState(
        settings.value("UnitTestsWidget/SplitterState", m_splitter->saveState()).toByteArray());

    ctemplate::TemplateDictionary style("style");
    setValue(&style, "FONTFAMILY", QApplication::font().family());
    // The report font is five points larger than the application's: 10 becomes 15.
    setValue(&style, "FONTSIZE", QString::number(QApplication::font().pointSize() + 5));
    m_styleSheet = expandTemplate(templateFolder() + "/panels/style_results.css", style);

    readTestsFromSuite();
    readScenariosFromSuite();

    QDir folder(resultsFolder());
    if (!folder.exists())
        folder.mkpath(".");
    // Thanks to the date format, the last name in this order is the newest run, and its report is
    // shown on opening.
    const QStringList files =
        folder.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    if (!files.isEmpty())
        readTestFromDisk(folder.absoluteFilePath(files.last()));
}

// The splitter is still alive here; Qt deletes child widgets in the base class destructor, after
// this body has finished.
UnitTestsWidget::~UnitTestsWidget()
{
    QSettings settings;
    settings.setValue("UnitTestsWidget/SplitterState", m_splitter->saveState());
    settings.setValue("UnitTestsWidget/SplitterGeometry", m_splitter->saveGeometry());
    settings.setValue("UnitTestsWidget/Geometry", saveGeometry());
}

QString UnitTestsWidget::resultsFolder()
{
    return QDir(userDataDir() + "/tests").absolutePath();
}

// The widgets get the dialog as parent and are deleted with it, so the members are plain pointers
// without ownership.
void UnitTestsWidget::createControls()
{
    m_webView = new WebPanel(/* localFilesOnly = */ false, /* delegateLinks = */ true,
                             /* copyShortcut = */ false, this);
    m_webView->setMinimumSize(200, 200);

    m_logWidget = new LogWidget(Zarvo2D::log(), nullptr, this);
    m_logWidget->setMemoryLabelVisible(false);

    m_trvTests = new QTreeWidget(this);
    m_trvTests->setMouseTracking(true);
    m_trvTests->setColumnCount(1);
    m_trvTests->setIndentation(15);
    m_trvTests->setIconSize(QSize(24, 24));
    m_trvTests->setHeaderHidden(true);
    m_trvTests->setMinimumWidth(360);
    m_trvTests->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_trvTests, &QTreeWidget::customContextMenuRequested, this,
            &UnitTestsWidget::doContextMenu);

    m_btnRunTests = new QPushButton(tr("Run tests"), this);
    connect(m_btnRunTests, &QPushButton::clicked, this, &UnitTestsWidget::runTestsFromSuite);
    // Has no click handler: its menu is attached later by readScenariosFromSuite().
    m_btnScenarios = new QPushButton(tr("Scenarios..."), this);
    m_btnUncheckTests = new QPushButton(tr("Uncheck tests"), this);
    connect(m_btnUncheckTests, &QPushButton::clicked, this, &UnitTestsWidget::uncheckTests);
    m_btnStopTest = new QPushButton(tr("Stop"), this);
    m_btnStopTest->setEnabled(false);
    connect(m_btnStopTest, &QPushButton::clicked, this, &UnitTestsWidget::stopTest);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &UnitTestsWidget::doAccept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &UnitTestsWidget::doReject);

    auto* layoutTests = new QGridLayout();
    layoutTests->setContentsMargins(0, 0, 0, 0);
    layoutTests->addWidget(m_trvTests, 0, 0, 1, 5);
    layoutTests->addWidget(m_btnScenarios, 1, 0);
    layoutTests->addWidget(m_btnUncheckTests, 1, 1);
    // The empty third column takes the spare width and pushes Stop and Run to the right edge.
    layoutTests->setColumnStretch(2, 1);
    layoutTests->addWidget(m_btnStopTest, 1, 3);
    layoutTests->addWidget(m_btnRunTests, 1, 4);
    auto* widgetTests = new QWidget(this);
    widgetTests->setLayout(layoutTests);

    auto* layoutReport = new QVBoxLayout();
    layoutReport->setContentsMargins(0, 0, 0, 0);
    layoutReport->addWidget(m_webView, 3);
    layoutReport->addWidget(m_logWidget, 1);
    auto* widgetReport = new QWidget(this);
    widgetReport->setLayout(layoutReport);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(widgetTests);
    m_splitter->addWidget(widgetReport);

    auto* layout = new QVBoxLayout();
    layout->addWidget(m_splitter, 1);
    layout->addStretch();
    layout->addWidget(m_buttonBox);
    setLayout(layout);
}

// Collects the second level only. Top-level items are modules, which have no check box and cannot
// be run by themselves.
QList<QTreeWidgetItem*> UnitTestsWidget::availableTests() const
{
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < m_trvTests->topLevelItemCount(); i++) {
        QTreeWidgetItem* module = m_trvTests->topLevelItem(i);
        for (int j = 0; j < module->childCount(); j++)
            items.append(module->child(j));
    }
    return items;
}

void UnitTestsWidget::setEnabledControls(bool enabled)
{
    m_trvTests->setEnabled(enabled);
    m_btnRunTests->setEnabled(enabled);
    m_btnScenarios->setEnabled(enabled);
    m_btnUncheckTests->setEnabled(enabled);
    m_buttonBox->setEnabled(enabled);
    // Stop is the inverse of the rest: it can be clicked only while a run has the other controls
    // disabled.
    m_btnStopTest->setEnabled(!enabled);
}

// Only checked classes leave an entry; unchecked ones are removed, and reading treats a missing
// key as unchecked.
void UnitTestsWidget::saveTestsSettings()
{
    QSettings settings;
    for (QTreeWidgetItem* item : availableTests()) {
        const QString key = testSettingsKey(item->data(0, Qt::UserRole).toString(),
                                            item->data(1, Qt::UserRole).toString());
        if (item->checkState(0) == Qt::Checked)
            settings.setValue(key, true);
        else
            settings.remove(key);
    }
}

void UnitTestsWidget::readTestsFromSuite()
{
    m_trvTests->clear();
    // Asks the suite itself for its tests. Each entry holds the class name, the module name and
    // the list of method names, in that order.
    runStatement("import test_suite; zarvo2d_tests = []; "
                 "test_suite.scenario.find_all_tests(test_suite, zarvo2d_tests)");

    QSettings settings;
    QTreeWidgetItem* moduleItem = nullptr;
    QString lastModule;
    for (const QVariantList& entry : pythonRows("zarvo2d_tests")) {
        if (entry.size() < 3)
            continue;
        const QString cls = entry.at(0).toString();
        const QString module = entry.at(1).toString();

        // A new branch starts whenever the module differs from the previous entry's, so classes of
        // one module share a branch only when they are adjacent: modules A, A, B give two
        // branches, A, B, A give three.
        if (!moduleItem || module != lastModule) {
            moduleItem = new QTreeWidgetItem(m_trvTests);
            const int dot = module.indexOf('.');
            // Drops everything up to the first dot for display: "suite.magnetic.planar" shows as
            // "magnetic.planar". A name without a dot is shown whole.
            moduleItem->setText(0, dot < 0 ? module : module.mid(dot + 1));
            QFont font = moduleItem->font(0);
            font.setBold(true);
            moduleItem->setFont(0, font);
            moduleItem->setData(0, Qt::UserRole, module);
            // An empty class name distinguishes a module item from a class item.
            moduleItem->setData(1, Qt::UserRole, QString());
            moduleItem->setExpanded(true);
            lastModule = module;
        }

        auto* classItem = new QTreeWidgetItem(moduleItem);
        classItem->setText(0, cls);
        classItem->setData(0, Qt::UserRole, module);
        classItem->setData(1, Qt::UserRole, cls);
        QStringList methods;
        for (const QVariant& method : entry.at(2).toList())
            methods.append(method.toString());
        // Kept for the context menu, which offers one entry for each method.
        classItem->setData(2, Qt::UserRole, methods);
        // Setting a state is also what makes the check box appear, so it is done for unchecked
        // classes as well.
        classItem->setCheckState(0, settings.value(testSettingsKey(module, cls), false).toBool()
                                        ? Qt::Checked
                                        : Qt::Unchecked);
    }

    runStatement("del zarvo2d_tests");
}

void UnitTestsWidget::readScenariosFromSuite()
{
    m_mnuScenarios = new QMenu(this);
    if (PythonEngineZarvo* engine = currentPythonEngineZarvo()) {
        for (const QString& name : engine->testSuiteScenarios()) {
            // remove() edits in place, so it works on a copy: "test_basic" is shown as "basic"
            // while the action keeps the full name needed to look the scenario up in Python.
            QAction* action = m_mnuScenarios->addAction(QString(name).remove("test_"));
            action->setData(name);
        }
    }
    connect(m_mnuScenarios, &QMenu::triggered, this,
            &UnitTestsWidget::readTestsSettingsFromScenario);
    m_btnScenarios->setMenu(m_mnuScenarios);
}

// Replaces the current selection by the classes of the scenario. Python turns the class objects
// into pairs of module and class name, which can be compared with the data of the tree items.
void UnitTestsWidget::readTestsSettingsFromScenario(QAction* action)
{
    runStatement(QString("import test_suite; zarvo2d_scenario = test_suite.%1")
                     .arg(action->data().toString()));

    // module and class of every listed class, as one row
    runStatement("zarvo2d_scenario_classes = [[c.__module__, c.__name__] for c in "
                 "zarvo2d_scenario]");
    QList<QVariantList> pairs = pythonRows("zarvo2d_scenario_classes");
    runStatement("del zarvo2d_scenario_classes");

    for (QTreeWidgetItem* item : availableTests()) {
        // Unchecks first, so classes outside the scenario do not stay selected.
        item->setCheckState(0, Qt::Unchecked);
        const QVariantList key = {item->data(0, Qt::UserRole), item->data(1, Qt::UserRole)};
        for (int i = 0; i < pairs.size(); i++) {
            if (pairs[i].size() == 2 && pairs[i][0].toString() == key[0].toString() &&
                pairs[i][1].toString() == key[1].toString()) {
                item->setCheckState(0, Qt::Checked);
                // A pair that has been matched is not needed again. The loop must end here, since
                // the removal shifts the remaining indexes.
                pairs.removeAt(i);
                break;
            }
        }
    }

    runStatement("del zarvo2d_scenario");
}

// mayRun is asked before a run and can refuse it; ended is called once the run is over. Either may
// be left empty.
void UnitTestsWidget::setRunGuard(std::function<bool()> mayRun, std::function<void()> ended)
{
    m_mayRun = std::move(mayRun);
    m_runEnded = std::move(ended);
}

void UnitTestsWidget::runTestsFromSuite()
{
    // A refusal leaves before anything is touched, and the end callback is not called for it.
    if (m_mayRun && !m_mayRun())
        return;
    m_isStopped = false;
    setEnabledControls(false);
    saveTestsSettings();

    // Each run starts from an empty result, so nothing from a report loaded from disk gets into
    // the new file.
    m_test = std::make_unique<XMLTest::test>(XMLTest::tests());
    m_webView->setHtml(QString());
    m_logWidget->clear();

    // The date has to be set before resultFileName(), which builds the name from it.
    m_test->date(QDateTime::currentDateTime().toString(dateFormat).toStdString());
    const QString fileName = resultFileName();

    for (QTreeWidgetItem* item : availableTests()) {
        if (item->checkState(0) == Qt::Checked) {
            runTestFromSuite(item->data(0, Qt::UserRole).toString(),
                             item->data(1, Qt::UserRole).toString());
            showInfoTests(QString());
            // Lets the window repaint and delivers a click on Stop while this loop occupies the
            // main thread. A second run cannot begin from here, as the Run button is disabled.
            QApplication::processEvents();
        }
        // The flag is looked at between classes, so the class that is running always finishes and
        // its results are kept.
        if (m_isStopped) {
            m_isStopped = false;
            break;
        }
    }

    // Also reached after a stop: the classes finished so far are saved like a complete run. A
    // write error is reported on the error stream, and the controls are still enabled again.
    try {
        const XmlDocument::NamespaceMap map = XmlDocument::namespaceMap(
            "test", "XMLTest", QString("%1/test_xml.xsd").arg(QDir(schemaFolder()).absolutePath()));
        if (!XmlDocument::write(&XMLTest::test_, fileName, *m_test, map))
            std::cerr << tr("File '%1' cannot be written.").arg(fileName).toStdString()
                      << std::endl;
    } catch (const xml_schema::exception& e) {
        std::cerr << e << std::endl;
    }

    setEnabledControls(true);
    if (m_runEnded)
        m_runEnded();
}

QString UnitTestsWidget::resultFileName() const
{
    return QString("%1/%2.res").arg(resultsFolder(), QString::fromStdString(*m_test->date()));
}

void UnitTestsWidget::runTestFromSuite(const QString& module, const QString& cls)
{
    PythonEngine* engine = currentPythonEngine();
    if (!engine)
        return;

    // Loads one class into a fresh suite and leaves the report in a global name. The marker %1
    // occurs several times and each occurrence is replaced by the module.
    engine->runScript(
        QString("import unittest as ut; zarvo2d_suite = ut.TestSuite(); import %1; "
                "zarvo2d_suite.addTest(ut.TestLoader().loadTestsFromTestCase(%1.%2)); "
                "zarvo2d_result = test_suite.scenario.Zarvo2DTestResult(); "
                "zarvo2d_suite.run(zarvo2d_result); "
                "zarvo2d_result_report = zarvo2d_result.report()")
            .arg(module, cls),
        QString());

    for (const QVariantList& row : pythonRows("zarvo2d_result_report")) {
        if (row.size() < 6)
            continue;
        // The columns do not follow the order of the constructor: column 2 comes first, then 0 and
        // 1. Column 3 is the time, and column 4 counts as success only if it is exactly "OK".
        m_test->tests().item().push_back(
            XMLTest::item(row[2].toString().toStdString(), row[0].toString().toStdString(),
                          row[1].toString().toStdString(), static_cast<float>(row[3].toDouble()),
                          row[4].toString() == "OK" ? 1 : 0, row[5].toString().toStdString()));
    }

    // Without this, a later class whose script breaks off early could have the old report counted
    // a second time.
    engine->runScript("del zarvo2d_suite; del zarvo2d_result; del zarvo2d_result_report",
                      QString());
}

void UnitTestsWidget::readTestFromDisk(const QString& fileName)
{
    if (!QFile::exists(fileName))
        return;

    // m_test is replaced only when reading succeeds; after an exception the previous result and
    // its page remain.
    try {
        m_test = XmlDocument::read(&XMLTest::test_, fileName);
    } catch (const xml_schema::exception& e) {
        std::cerr << e << std::endl;
        return;
    } catch (const ZarvoException& e) {
        std::cerr << e.toString().toStdString() << std::endl;
        return;
    }
    showInfoTests(QString());
}

// Only sets the flag; the loop in runTestsFromSuite() acts on it after the current class.
void UnitTestsWidget::stopTest()
{
    m_isStopped = true;
}

// Changes the tree only; the settings follow at the next run or with OK.
void UnitTestsWidget::uncheckTests()
{
    for (QTreeWidgetItem* item : availableTests())
        item->setCheckState(0, Qt::Unchecked);
}

void UnitTestsWidget::doContextMenu(const QPoint& pos)
{
    QTreeWidgetItem* item = m_trvTests->itemAt(pos);
    if (!item)
        return;

    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu has to live on the heap and delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString module = item->data(0, Qt::UserRole).toString();
    const QString cls = item->data(1, Qt::UserRole).toString();
    // Module items have no method list, so their menu gets no entries.
    for (const QString& method : item->data(2, Qt::UserRole).toStringList()) {
        QAction* action = menu->addAction(method);
        action->setData(QString("%1.%2.%3").arg(module, cls, method));
    }
    connect(menu, &QMenu::triggered, this, &UnitTestsWidget::showInfoTest);
    menu->popup(m_trvTests->viewport()->mapToGlobal(pos));
}

void UnitTestsWidget::showInfoTest(QAction* action)
{
    showInfoTests(action->data().toString());
}

// An empty key gives the report of the run alone, set directly in the view. With a key the page
// also holds the test's history chart and goes through a file in the temporary problem folder.
void UnitTestsWidget::showInfoTests(const QString& testKey)
{
    const QString page = reportPage(testKey);
    if (testKey.isEmpty()) {
        m_webView->setHtml(page, QUrl());
    } else {
        const QString fileName = tempProblemDir() + "/tests.html";
        writeStringContent(fileName, page);
        m_webView->load(QUrl::fromLocalFile(fileName));
    }
    m_webView->scrollToEnd();
}

QString UnitTestsWidget::reportPage(const QString& testKey) const
{
    ctemplate::TemplateDictionary tests("tests");
    setValue(&tests, "STYLESHEET", m_styleSheet);
    setValue(&tests, "PANELS_DIRECTORY",
             QUrl::fromLocalFile(QString("%1%2").arg(QFileInfo(datadir()).absoluteFilePath(),
                                                     "/resources/templates/panels"))
                 .toString());
    setValue(&tests, "LABEL_DATE", tr("Date"));
    // The date is optional in a result; dots become colons for display, "14.07.09" to "14:07:09".
    if (m_test->date().present())
        setValue(&tests, "DATE",
                 QString::fromStdString(*m_test->date()).replace(".", ":").toHtmlEscaped());
    setValue(&tests, "LABEL_TOTAL_TIME", tr("Total time"));
    setValue(&tests, "LABEL_TEST_PASSED", tr("Passed tests"));

    const auto& items = m_test->tests().item();
    setValue(&tests, "TEST_ALL", QString::number(items.size()));
    double totalTime = 0.0;
    int passed = 0;
    for (const XMLTest::item& item : items) {
        // Each call adds one more repetition of the ITEM block to the template. The returned
        // dictionary belongs to its parent and must not be deleted.
        ctemplate::TemplateDictionary* section = tests.AddSectionDictionary("ITEM");
        setValue(section, "MODULE", QString::fromStdString(item.module()).toHtmlEscaped());
        setValue(section, "CLS", QString::fromStdString(item.cls()).toHtmlEscaped());
        setValue(section, "NAME", QString::fromStdString(item.name()).toHtmlEscaped());
        setValue(section, "TIME",
                 milisecondsToTime(static_cast<int>(item.time())).toString("mm:ss.zzz"));
        if (item.successful()) {
            setValue(section, "STATUS", tr("OK"));
            passed++;
        } else {
            setValue(section, "STATUS", tr("<span style=\"color: red;\">ERROR</span>"));
            ctemplate::TemplateDictionary* error = section->AddSectionDictionary("ITEM_ERROR");
            setValue(error, "ERROR", QString::fromStdString(item.error()).toHtmlEscaped());
        }
        totalTime += item.time();
    }
    // With no items, the total and the number of passed tests are left unset instead of showing
    // zeros.
    if (!items.empty()) {
        setValue(&tests, "TOTAL_TIME",
                 milisecondsToTime(static_cast<int>(totalTime)).toString("mm:ss.zzz"));
        setValue(&tests, "TEST_PASSED", QString::number(passed));
    }

    // Builds the chart data by reading every stored run again, so the cost grows with the number
    // of files in the folder. A file that cannot be read is logged and skipped, and the others
    // still count.
    if (!testKey.isEmpty()) {
        QString data = "[";
        QDir folder(resultsFolder());
        const QStringList files = folder.entryList(
            QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QString& file : files) {
            std::unique_ptr<XMLTest::test> run;
            try {
                run = XmlDocument::read(&XMLTest::test_, folder.absoluteFilePath(file));
            } catch (const xml_schema::exception& e) {
                std::cerr << e << std::endl;
                continue;
            } catch (const ZarvoException& e) {
                std::cerr << e.toString().toStdString() << std::endl;
                continue;
            }
            // A run without a date cannot be placed in time.
            if (!run->date().present())
                continue;
            for (const XMLTest::item& item : run->tests().item()) {
                if (::testKey(item) != testKey)
                    continue;
                const QDateTime date =
                    QDateTime::fromString(QString::fromStdString(*run->date()), dateFormat);
                // Runs without a measured time or with a date that does not parse give no bar. The
                // rest become pairs such as "[1700000000*1000, 61500.4], ", where the browser
                // multiplies the seconds to the milliseconds that the time axis expects.
                if (item.time() > 0 && date.isValid())
                    data += QString("[%1*1000, %2], ")
                                .arg(date.toSecsSinceEpoch())
                                .arg(shortestText(item.time()));
                // One bar for each run at most: the first matching item decides.
                break;
            }
        }
        // JavaScript accepts the comma left after the last pair, and without any match the result
        // is a valid empty array.
        data += "]";

        tests.ShowSection("TEST_CHART_JS");
        ctemplate::TemplateDictionary* chart = tests.AddSectionDictionary("TEST_CHART_SECTION");
        setValue(chart, "TEST_CHART_LABEL", testKey.toHtmlEscaped());
        setValue(chart, "TEST_CHART",
                 QString("<script type=\"text/javascript\">$(function () { "
                         "$.plot($(\"#chart_test\"), [ { data: %1, color: \"rgb(61, 61, 251)\", "
                         "lines: { show: false }, points: { show: false }, bars: { show: true, "
                         "align: 'center' } } ], { grid: { "
                         "hoverable : true }, xaxes: [ { mode: 'time', timeBase: "
                         "'milliseconds', timeformat: '%d/%m/%y', axisLabel: 'Date' } ], "
                         "yaxes: [ { axisLabel: "
                         "'Elapsed time (ms)' } ] });});</script>")
                     .replace("%1", data));
    }

    return expandTemplate(templateFolder() + "/panels/tests.tpl", tests);
}

// Keeps the check marks for the next start.
void UnitTestsWidget::doAccept()
{
    saveTestsSettings();
    accept();
}

// Check marks changed since the last save are dropped; those already stored by a run remain.
void UnitTestsWidget::doReject()
{
    reject();
}
