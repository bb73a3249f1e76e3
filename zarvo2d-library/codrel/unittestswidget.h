#pragma once

#include "gui/webpanel.h"
#include "test_xml.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class LogWidget;
class QAction;
class QDialogButtonBox;
class QMenu;
class QPoint;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QWebView;

/// The dialog that runs the application's own Python test suite, the package test_suite of the
/// data folder.
///
/// The tree lists the suite's test case classes by module; checked classes run one after another
/// through the scripting engine with Python's unittest. Every run is kept as a test result file
/// "<user data folder>/tests/<yyyy-MM-dd hh.mm.ss>.res"; the report shows the run under way or
/// the newest stored one, and the context menu of a class charts one test's time over all stored
/// runs. The check states are kept in the settings under "UnitTestsWidget/Tests/<module>/<class>".
class UnitTestsWidget : public QDialog
{
    Q_OBJECT

public:
    /// Lists the suite and shows the newest stored run.
    explicit UnitTestsWidget(QWidget* parent = nullptr);

    /// Asked once before a run (whether the tests may replace the problem, say); false stops the
    /// run before its first test. The second function is called when the run has ended.
    void setRunGuard(std::function<bool()> mayRun, std::function<void()> ended);
    /// Stores the dialog's and the splitter's geometry.
    ~UnitTestsWidget() override;

    /// The folder of the result files, "<user data folder>/tests".
    static QString resultsFolder();

    /// The class items (children of the module items) in tree order.
    QList<QTreeWidgetItem*> availableTests() const;
    /// Enables the tree, the buttons and the button box, and gives "Stop" the opposite state.
    void setEnabledControls(bool enabled);
    /// Stores the check state of every class item (checked: true; unchecked: key removed).
    void saveTestsSettings();

    /// Fills the tree from the suite's classes.
    void readTestsFromSuite();
    /// Builds the menu of "Scenarios..." from the suite's scenarios.
    void readScenariosFromSuite();
    /// Runs one class and appends a result item per test it reports.
    void runTestFromSuite(const QString& module, const QString& cls);
    /// Replaces the results by the stored run of the file and shows them; a missing or unreadable
    /// file changes nothing.
    void readTestFromDisk(const QString& fileName);
    /// Shows the report of the results, with the history chart of the test "module.class.name"
    /// when testKey is not empty.
    void showInfoTests(const QString& testKey);
    /// The page that showInfoTests shows.
    QString reportPage(const QString& testKey) const;

    /// The results of the run under way or of the file read last.
    const XMLTest::test& results() const { return *m_test; }
    QTreeWidget* testsTree() const { return m_trvTests; }
    QMenu* scenariosMenu() const { return m_mnuScenarios; }
    /// The web view (a QWebView), made now when it was not.
    template <typename View = QWebView> View* reportView() const
    {
        return m_webView->viewAs<View>();
    }

public slots:
    /// Runs the checked classes and writes the result file.
    void runTestsFromSuite();
    /// Ends the run after the class that is running.
    void stopTest();
    void uncheckTests();
    void doContextMenu(const QPoint& pos);
    void showInfoTest(QAction* action);
    /// Checks exactly the classes of the scenario named by the action's data.
    void readTestsSettingsFromScenario(QAction* action);
    void doAccept();
    void doReject();

private:
    void createControls();
    QString resultFileName() const;

    std::unique_ptr<XMLTest::test> m_test;
    QString m_styleSheet;
    bool m_isStopped = false;

    QTreeWidget* m_trvTests = nullptr;
    WebPanel* m_webView = nullptr;
    LogWidget* m_logWidget = nullptr;
    QPushButton* m_btnRunTests = nullptr;
    QPushButton* m_btnScenarios = nullptr;
    QPushButton* m_btnUncheckTests = nullptr;
    QPushButton* m_btnStopTest = nullptr;
    QMenu* m_mnuScenarios = nullptr;
    QSplitter* m_splitter = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    std::function<bool()> m_mayRun;
    std::function<void()> m_runEnded;
};
